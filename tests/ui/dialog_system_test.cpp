// The dialogue window: its table, the walk along a chain by voice, timer and buttons, the
// stop event, the text box and avatar by speaker, and the speakers' actors.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/gui/text_ctrl.h"
#include "engine/scene3d/animation_player.h"
#include "engine/video/sprite.h"
#include "engine/platform/mouse.h"
#include "game/script/script_bindings.h"
#include "tests/ui/dialog_fixture.h"

using dialogtest::DialogFixture;
using dialogtest::Row;

namespace {

// a -> b -> c; b has no voice, "maya" speaks it.
const std::vector<Row> kChain = {
    {"a", "guide", "first words", "b"},
    {"b", "maya", "second words", "c"},
    {"c", "guide", "last words", ""},
};

// Drives the dialogue in the three ways the player's time can move it: by plain update steps, by
// button names, and by mouse clicks that update picks up. The expected results are then read from
// the current line, the speakers' states and the log the scripts write when the stop event reaches
// them.
class DialogSystemTest : public DialogFixture {
protected:
    // "b" is left out of the second list, so it alone has no voice and must end by its timer.
    void openChain() { open(kChain, {"a", "c"}); }
    // The chain opened at its first line, whose voice plays in the fake buffer given back.
    CSound* speakFirstLine(fixtures::FakeSoundBuffer** buffer) {
        // The buffer is null when the line got no voice, so a caller checks the returned voice
        // before it reads the buffer. The cast holds because the sound fixture makes the buffers.
        openChain();
        dialog->startLine("a");
        CSound* voice = dialog->voice();
        *buffer = voice ? static_cast<fixtures::FakeSoundBuffer*>(voice->instances[0]->buffer()) : nullptr;
        return voice;
    }

    // A click at a pixel of the 1024 x 768 screen over two frames: the press, then the release.
    void click(int x, int y, float dt = 0.02f) {
        // The position is set before the press, so that the button is looked for under the right
        // pixel. The frame in between keeps press and release apart.
        zephra::input::mouse::updatePosition({x, y});
        zephra::input::mouse::pushEvent(0, 0x10);
        zephra::input::mouse::setButtonHeld(0, 1);
        frame(dt);
        zephra::input::mouse::pushEvent(0, 0x00);
        zephra::input::mouse::setButtonHeld(0, 0);
        frame(dt);
    }
    void frame(float dt) {
        // The dialogue updates before endFrame closes the frame; the other way round it would look
        // for input that is already over.
        dialog->update(dt);
        zephra::input::mouse::endFrame(dt);
    }

    // Steps of dt until the current line changes or the time runs out; the seconds spent.
    float runWhile(const char* id, float dt, float most) {
        // The id is compared before each step, so the step that changes the line is still counted.
        // A dialogue that ends also leaves the loop, as its current id becomes "".
        float spent = 0.0f;
        while (spent < most && std::strcmp(currentId(), id) == 0) {
            dialog->update(dt);
            spent += dt;
        }
        return spent;
    }
};

TEST_F(DialogSystemTest, ChainEndsLinesByVoiceAndByTimerThenTellsTheView) {
    openChain();
    ASSERT_EQ(dialog->lineCount(), 3);
    EXPECT_FALSE(dialog->visible);
    dialog->startLine("a");
    EXPECT_TRUE(dialog->visible);
    ASSERT_NE(dialog->voice(), nullptr);
    CSound* voiceA = dialog->voice();
    EXPECT_EQ(voiceA->CountPlaying(), 1u);

    // A voice holds its line however long it takes.
    for (int i = 0; i < 1000; ++i) dialog->update(0.02f);
    // 1000 steps of 0.02 make 20 seconds, twice the time a line without a voice gets, so no timer
    // runs beside the voice.
    EXPECT_STREQ(currentId(), "a");
    // The end of a voice is noticed by the next update and not at the moment it falls silent,
    // hence the step after endVoice.
    ASSERT_TRUE(endVoice());
    dialog->update(0.02f);
    EXPECT_STREQ(currentId(), "b");
    EXPECT_EQ(dialog->voice(), nullptr);

    // Without a voice the line shows for ten seconds.
    EXPECT_FLOAT_EQ(runWhile("b", 0.5f, 9.5f), 9.5f);
    // 19 steps of 0.5 make 9.5 seconds, and 0.5 adds up without rounding. The twentieth step
    // reaches 10.0 exactly, and that is already enough to move on.
    EXPECT_STREQ(currentId(), "b");
    dialog->update(0.5f);
    EXPECT_STREQ(currentId(), "c");
    ASSERT_NE(dialog->voice(), nullptr);
    // Going from line to line raises no stop event; only the end of the whole dialogue does, with
    // the id of its last line.
    EXPECT_EQ(stopLog(), "");

    ASSERT_TRUE(endVoice());
    dialog->update(0.02f);
    EXPECT_FALSE(dialog->isActive());
    EXPECT_FALSE(dialog->visible);
    EXPECT_EQ(stopLog(), "c;");
    // Nothing more happens once it stopped.
    dialog->update(20.0f);
    // 20 seconds would run out any timer left behind, and a second "c;" would show it.
    EXPECT_EQ(stopLog(), "c;");
}

TEST_F(DialogSystemTest, ButtonsAndBrokenChains) {
    struct Case {
        const char* what;
        std::vector<Row> rows;
        const char* start;
        const char* button;
        int presses;
        const char* log;      // the stop events raised
        const char* showing;  // the line current afterwards, "" for none
    };
    // "close" walks along next until a line has none, names a missing one, or would lead back to a
    // line already passed: from x over y, whose next is x again, it ends at y. "screen" takes one
    // step a press and remembers nothing, so three presses on the same cycle go x, y, x, y.
    const Case cases[] = {
        {"close on the first line ends at the chain's last", kChain, "a", "close", 1, "c;", ""},
        {"close on the last line", kChain, "c", "close", 1, "c;", ""},
        {"screen steps one line", kChain, "a", "screen", 1, "", "b"},
        {"screen past the end stops there", kChain, "b", "screen", 2, "c;", ""},
        {"other names do nothing", kChain, "a", "text", 1, "", "a"},
        {"close on a chain that comes back stops before it repeats",
         {{"x", "guide", "one", "y"}, {"y", "maya", "two", "x"}}, "x", "close", 1, "y;", ""},
        {"close on a line that names itself", {{"s", "guide", "again", "s"}}, "s", "close", 1, "s;", ""},
        {"screen goes round a cycle as far as it is pressed",
         {{"x", "guide", "one", "y"}, {"y", "maya", "two", "x"}}, "x", "screen", 3, "", "y"},
        {"screen on a line whose next is missing ends the dialogue there",
         {{"x", "guide", "one", "gone"}}, "x", "screen", 1, "x;", ""},
        {"close stops at the line that names a missing next",
         {{"x", "guide", "one", "y"}, {"y", "maya", "two", "gone"}}, "x", "close", 1, "y;", ""},
        {"a button without a dialogue does nothing", kChain, nullptr, "close", 1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // open puts a new window in the pointer, so the old one is deleted first.
        delete dialog;
        // The script state outlives the window. Clearing after the delete also drops whatever the
        // old window's end might have logged.
        CScriptSystem::RunBuffer("log = ''");
        open(c.rows, {"a", "c", "x"});
        // A null start leaves the new window without a line, for the case of a button pressed
        // while nothing runs.
        if (c.start) dialog->startLine(c.start);
        for (int i = 0; i < c.presses; ++i) dialog->onButton(c.button);
        EXPECT_EQ(stopLog(), c.log);
        EXPECT_STREQ(currentId(), c.showing);
        // The window shows exactly while a line is current.
        EXPECT_EQ(dialog->visible != 0, c.showing[0] != 0);
    }
}

TEST_F(DialogSystemTest, ClicksReachTheButtonsOfTheWindowFile) {
    struct Case {
        const char* what;
        int x, y;
        const char* log;
        const char* showing;
    };
    // The two buttons overlap, so the results tell which one took the click: had "screen" taken
    // the second, the log would be empty and "b" would show.
    const Case cases[] = {
        {"anywhere: the next line", 500, 300, "", "b"},
        {"on close, which lies over the screen", 1000, 730, "c;", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Mouse state is global; a press or position left by the case before would count in this
        // one.
        zephra::input::mouse::reset();
        delete dialog;
        CScriptSystem::RunBuffer("log = ''");
        openChain();
        dialog->startLine("a");
        // The two short frames cannot end "a" by themselves, since its voice is still playing. Any
        // change comes from the click.
        click(c.x, c.y);
        EXPECT_EQ(stopLog(), c.log);
        EXPECT_STREQ(currentId(), c.showing);
    }
    zephra::input::mouse::reset();
}

TEST_F(DialogSystemTest, CloseSilencesTheVoiceAndRestsTheSpeaker) {
    fixtures::FakeSoundBuffer* buffer = nullptr;
    // Voice and buffer are fetched before the close, because afterwards the dialogue no longer
    // gives them out.
    CSound* voiceA = speakFirstLine(&buffer);
    ASSERT_NE(voiceA, nullptr);
    ASSERT_EQ(actor("guide")->state, kActorTalk);
    dialog->onButton("close");
    EXPECT_EQ(voiceA->CountPlaying(), 0u);
    EXPECT_FALSE(buffer->playing);
    // The event names the chain's last line and not "a", the one that was showing when the button
    // was pressed.
    EXPECT_EQ(stopLog(), "c;");
    EXPECT_EQ(actor("guide")->state, kActorIdle);
    EXPECT_EQ(dialog->voice(), nullptr);
    EXPECT_EQ(dialog->timer(), 0.0f);
}

// Leaving the scene ends its dialogue before its sounds go: the voice is silenced and
// forgotten at once, and no script is told, since the scene that would hear it is going.
TEST_F(DialogSystemTest, ALeftSceneEndsItsDialogueSilentlyAndLetsGoOfTheVoice) {
    fixtures::FakeSoundBuffer* buffer = nullptr;
    CSound* voiceA = speakFirstLine(&buffer);
    ASSERT_NE(voiceA, nullptr);
    // Unlike StopRunningDialogue, this ends the line without raising the stop event, which the
    // empty log below confirms.
    AbandonRunningDialogue();
    EXPECT_EQ(voiceA->CountPlaying(), 0u);
    EXPECT_FALSE(buffer->playing);
    EXPECT_EQ(dialog->voice(), nullptr);
    EXPECT_FALSE(dialog->isActive());
    EXPECT_FALSE(dialog->visible);
    EXPECT_EQ(stopLog(), "");
    // The scene's unload finds nothing left to stop.
    StopRunningDialogue();
    EXPECT_EQ(stopLog(), "");
    // Abandoning again with nothing active must change nothing, as an unload may come after a
    // scene was already left.
    AbandonRunningDialogue();
    EXPECT_FALSE(dialog->isActive());
}

TEST_F(DialogSystemTest, StartingALineOverAnotherReplacesItOnlyWhenTheIdIsKnown) {
    openChain();
    dialog->startLine("a");
    CSound* voiceA = dialog->voice();
    ASSERT_NE(voiceA, nullptr);
    dialog->startLine("b");
    EXPECT_STREQ(currentId(), "b");
    // Replacing a line has to undo all of the old one: its voice stops and its speaker rests
    // before the new speaker talks.
    EXPECT_EQ(voiceA->CountPlaying(), 0u) << "the old voice talks over the new line";
    EXPECT_EQ(actor("guide")->state, kActorIdle);
    EXPECT_EQ(actor("maya")->state, kActorTalk);
    // "b" has no voice, so it gets the full ten seconds.
    EXPECT_FLOAT_EQ(dialog->timer(), 10.0f);

    dialog->startLine("c");
    CSound* voiceC = dialog->voice();
    ASSERT_NE(voiceC, nullptr);
    dialog->update(3.0f);
    // An unknown id must be found out before anything of the running line is taken down. Otherwise
    // "c" would lose its voice, its speaker's pose or the window.
    dialog->startLine("nobody");
    EXPECT_STREQ(currentId(), "c");
    EXPECT_EQ(dialog->voice(), voiceC);
    EXPECT_EQ(voiceC->CountPlaying(), 1u);
    EXPECT_TRUE(dialog->visible);
    EXPECT_EQ(actor("guide")->state, kActorTalk);
    EXPECT_EQ(stopLog(), "");
}

TEST_F(DialogSystemTest, StopTellsTheViewOnlyWhenThereIsOne) {
    struct Case {
        const char* what;
        bool scene;
        const char* view;
        const char* log;
    };
    const Case cases[] = {
        {"a view", true, "room", "a;"},
        {"a scene without a view", true, nullptr, ""},
        {"no scene", false, "room", ""},
        // "%s_dialogStop" with this name needs 128 characters: one too many.
        {"a view name too long for the event", true,
         "vvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvvv",
         ""},
    };
    // One window serves all the cases, so each stop has to leave it ready for the next startLine,
    // also when no event could be raised.
    openChain();
    // Only the address of this int is used, as a scene pointer that is not null. Nothing may read
    // through it; the view's name comes from viewName.
    int sceneStandIn = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CScriptSystem::RunBuffer("log = ''");
        viewName = c.view;
        GameGlobals::currentScene = c.scene ? reinterpret_cast<nl::Scene*>(&sceneStandIn) : nullptr;
        dialog->startLine("a");
        dialog->stop();
        EXPECT_EQ(stopLog(), c.log);
        // The dialogue ends in every case, whether or not a script could be told.
        EXPECT_FALSE(dialog->isActive());
        EXPECT_FALSE(dialog->visible);
        // A second stop has nothing to report.
        dialog->stop();
        EXPECT_EQ(stopLog(), c.log);
    }
}

TEST_F(DialogSystemTest, TextBoxAndAvatarFollowTheSpeaker) {
    struct Case {
        const char* speaker;
        int x, y, width, height;
        bool avatar;
    };
    // Both boxes end at x 1020: 4 + 1016 for "maya", 154 + 866 for the others. The narrow box does
    // not depend on an avatar being found, since "stranger" has none and still leaves the 150
    // pixels free.
    const Case cases[] = {
        {"maya", 4, 597, 1016, 86, false},
        {"guide", 154, 597, 866, 86, true},
        {"stranger", 154, 597, 866, 86, false},
    };
    open({{"m", "maya", "hello", ""}, {"g", "guide", "hello", ""}, {"s", "stranger", "hello", ""}}, {});
    auto* text = dynamic_cast<CTextCtrl*>(dialog->findControl("text"));
    ASSERT_NE(text, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speaker);
        // The ids are the first letters of the speakers, so "maya" starts line "m".
        dialog->startLine(std::string(1, c.speaker[0]).c_str());
        Vec2 p = text->getAbsolutePosition();
        // Controls keep their place and size as fractions of the screen, so they are scaled to
        // 1024 x 768 for the comparison.
        EXPECT_FLOAT_EQ(p.x * 1024.0f, float(c.x));
        EXPECT_FLOAT_EQ(p.y * 768.0f, float(c.y));
        EXPECT_NEAR(text->w * 1024.0f, float(c.width), 1e-3);
        EXPECT_NEAR(text->h * 768.0f, float(c.height), 1e-3);
        EXPECT_EQ(std::u16string(text->getText()), u"hello");
        EffectSprite* avatar = dialog->findAvatar(c.speaker);
        EXPECT_EQ(avatar != nullptr, c.avatar);
        if (avatar) {
            // Its appear effect starts afresh with the line and runs with the window.
            EXPECT_EQ(avatar->effectMode, uint32_t(EffectSprite::kAppear));
            // The test measures from the time found here, so it does not depend on the value at
            // which the effect begins.
            const float started = avatar->effectTime;
            dialog->update(0.1f);
            EXPECT_NEAR(avatar->effectTime - started, 0.1f, 1e-5);
            EXPECT_EQ(avatar->y, 496);
        }
    }
}

TEST_F(DialogSystemTest, AvatarsAreMadeFromTheirFrames) {
    open(kChain, {});
    // The order is that of the frames in the avatar image: the index of a name is the frame its
    // sprite must show, 0 for "victor" up to 3 for "guide".
    const char* names[4] = {"victor", "victor_in_shirt", "eric", "guide"};
    for (uint32_t i = 0; i < 4; ++i) {
        EffectSprite* avatar = dialog->findAvatar(names[i]);
        ASSERT_NE(avatar, nullptr) << names[i];
        EXPECT_EQ(avatar->frame, i);
        EXPECT_EQ(avatar->x, 0);
        EXPECT_EQ(avatar->y, 496);
        EXPECT_EQ(avatar->depth, 0.0f);
    }
    EXPECT_EQ(dialog->findAvatar("maya"), nullptr);
    EXPECT_EQ(dialog->findAvatar(nullptr), nullptr);
}

TEST_F(DialogSystemTest, SpeakersTalkWhileTheirLineShowsThenRest) {
    openChain();
    CActor* guide = actor("guide");
    CActor* maya = actor("maya");
    dialog->startLine("a");
    EXPECT_EQ(guide->state, kActorTalk);
    EXPECT_STREQ(guide->currentAnimationName(), "chat.mea");
    EXPECT_TRUE(guide->player()->looping());
    EXPECT_EQ(maya->state, kActorIdle);
    // An actor that has not spoken yet has no animation at all. The rest animation comes only once
    // a line of its own has ended, as for the guide below.
    EXPECT_EQ(maya->currentAnimationName(), nullptr);

    ASSERT_TRUE(endVoice());
    dialog->update(0.02f);
    // One update does the whole handover: the old speaker rests and the next one talks, with no
    // frame where both or neither do.
    EXPECT_EQ(guide->state, kActorIdle);
    EXPECT_STREQ(guide->currentAnimationName(), "rest.mea");
    EXPECT_FALSE(guide->player()->looping());
    EXPECT_EQ(maya->state, kActorTalk);

    // An actor that is not visible is no speaker.
    dialog->update(10.0f);
    ASSERT_STREQ(currentId(), "c");
    EXPECT_EQ(guide->state, kActorTalk);
    EXPECT_EQ(maya->state, kActorIdle);
    // Hidden while its line shows, the guide is passed over when the line ends and so keeps its
    // talking state.
    guide->visible = 0;
    dialog->onButton("close");
    EXPECT_EQ(guide->state, kActorTalk) << "a hidden actor is left as it is";
}

TEST_F(DialogSystemTest, TableRowsAndTheirLimits) {
    const std::string longName(40, 'n');
    open({{"#note", "guide", "not a line", ""},
          {"", "guide", "no id", ""},
          {"same", "guide", "first", ""},
          {"same", "maya", "second", ""},
          {"long", longName, "caf\xC3\xA9", longName},
          {"short", "guide", "ok", ""}},
         {});
    // Six rows give three lines. The "#" row and the one without an id are skipped, and of the two
    // named "same" only the first is kept.
    EXPECT_EQ(dialog->lineCount(), 3);
    EXPECT_EQ(dialog->findLine("#note"), nullptr);
    const DialogLine* same = dialog->findLine("same");
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(std::u16string(same->text.get()), u"first");
    EXPECT_STREQ(same->speaker, "guide");
    const DialogLine* line = dialog->findLine("long");
    ASSERT_NE(line, nullptr);
    // Speaker and next keep 31 of the 40 letters; the report below still carries the whole name,
    // so the row can be found in the table.
    EXPECT_EQ(std::string(line->speaker), longName.substr(0, 31));
    EXPECT_EQ(std::string(line->next), longName.substr(0, 31));
    // The two bytes C3 A9 are UTF-8 for one character and must come out as the single unit U+00E9.
    EXPECT_EQ(std::u16string(line->text.get()), u"caf\u00E9");
    EXPECT_TRUE(reports.contains("nl::DialogSystem::loadFromCSV dialogs.csv " + longName));
}

TEST_F(DialogSystemTest, TablesThatGiveNoLines) {
    struct Case {
        const char* what;
        const char* bytes;  // null: no file
    };
    const Case cases[] = {
        {"no file", nullptr},
        {"two columns", "a;guide\r\nb;maya\r\n"},
        {"empty", ""},
    };
    // "no file" comes first: nothing has added the table yet.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        delete dialog;
        if (c.bytes) files.add("dialogs.csv", c.bytes);
        // Without this, the report of an earlier case would satisfy the check below.
        reports.lines().clear();
        // The window is built by hand, because the table here is raw bytes or missing and not a
        // list of rows. Its constructor reads the table.
        dialog = new nl::DialogSystem;
        EXPECT_EQ(dialog->lineCount(), 0);
        EXPECT_TRUE(reports.contains("nl::DialogSystem::loadFromCSV dialogs.csv"));
        dialog->startLine("a");
        EXPECT_FALSE(dialog->isActive());
        EXPECT_FALSE(dialog->visible);
    }
}

TEST_F(DialogSystemTest, AVoiceThatCannotPlayEndsItsLineAtTheNextUpdate) {
    openChain();
    // Set after the window is open and before the line starts, so that it is the voice's buffer
    // that fails.
    sound.device()->failBuffers = true;
    dialog->startLine("a");
    ASSERT_NE(dialog->voice(), nullptr);
    EXPECT_EQ(dialog->voice()->CountPlaying(), 0u);
    // The voice exists but nothing of it plays, which counts as ended, so even a step of 0 seconds
    // moves on. The ten-second timer is only for lines without a voice.
    dialog->update(0.0f);
    EXPECT_STREQ(currentId(), "b");
}

TEST_F(DialogSystemTest, ALongIdHasNoVoice) {
    const std::string id(60, 'v');
    // A voice is listed for this id, yet with 60 letters the line goes without one and falls back
    // to the timer.
    open({{id, "guide", "long", ""}}, {id});
    dialog->startLine(id.c_str());
    EXPECT_EQ(dialog->voice(), nullptr);
    EXPECT_FLOAT_EQ(dialog->timer(), 10.0f);
}

// The scripts answer the stop event: with the next dialogue, or with a scene switch that
// unloads the speakers and stops the dialogue once more.
int g_switches = 0;
// Borrowed from the running test's fixture and not owned. It must be null again before that
// fixture goes.
std::vector<std::unique_ptr<CActor>>* g_sceneActors = nullptr;

int LuaStartDialog(lua_State* L) {
    if (GameGlobals::dialogSystem) GameGlobals::dialogSystem->startLine(lua_tostring(L, 1));
    return 0;
}

int LuaSwitchScene(lua_State*) {
    ++g_switches;
    // The switch happens inside the stop event, so code that carries on after the event can tell
    // from this count that its scene has changed.
    ++GameGlobals::sceneGeneration;
    // The dialogue must already be inactive when it raises its event; otherwise this stop would
    // raise the event again from within itself.
    if (GameGlobals::dialogSystem && GameGlobals::dialogSystem->isActive()) GameGlobals::dialogSystem->stop();
    // Destroys the speakers while the stop is still on the stack, so an actor pointer held across
    // the event would dangle.
    if (g_sceneActors) g_sceneActors->clear();
    return 0;
}

TEST_F(DialogSystemTest, StopEventAnsweredWithADialogueOrASceneSwitch) {
    const ScriptBinding bindings[] = {{"StartDialog", &LuaStartDialog}, {"SwitchScene", &LuaSwitchScene}, {nullptr, nullptr}};
    // The count of 3 includes the closing row of nulls.
    ASSERT_TRUE(CScriptSystem::RegisterFunctions(bindings, 3));
    g_sceneActors = &actors;
    g_switches = 0;
    openChain();

    // The answer starts "b" from inside the stop of "c". The stop must therefore have finished its
    // own clearing before it raises the event, or it would wipe out the new line.
    ASSERT_TRUE(CScriptSystem::RunBuffer(
        "function room_dialogStop(id) log = log .. id .. ';' if id == 'c' then StartDialog('b') end end"));
    dialog->startLine("c");
    dialog->onButton("screen");
    EXPECT_EQ(stopLog(), "c;");
    EXPECT_STREQ(currentId(), "b") << "the answer's dialogue was cut off";
    EXPECT_TRUE(dialog->visible);
    EXPECT_EQ(actor("maya")->state, kActorTalk);

    ASSERT_TRUE(CScriptSystem::RunBuffer(
        "log = ''\n"
        "function room_dialogStop(id) log = log .. id .. ';' SwitchScene() end"));
    // "b" is showing, so close walks on to "c" and the log gets "c;" once.
    dialog->onButton("close");
    EXPECT_EQ(g_switches, 1);
    EXPECT_EQ(stopLog(), "c;") << "the scene's own stop raised the event again";
    EXPECT_TRUE(actors.empty());
    EXPECT_FALSE(dialog->isActive());
    // The next frame finds nothing of the old scene.
    dialog->update(0.02f);
    EXPECT_EQ(stopLog(), "c;");

    // A line that runs out while a click is on its way: the answer switches the scene, whose
    // start shows a line of its own, and the click was meant for the scene that is gone.
    ASSERT_TRUE(CScriptSystem::RunBuffer(
        "log = ''\n"
        "function room_dialogStop(id) log = log .. id .. ';' SwitchScene() StartDialog('a') end"));
    zephra::input::mouse::reset();
    dialog->startLine("c");
    zephra::input::mouse::updatePosition({500, 300});
    zephra::input::mouse::pushEvent(0, 0x10);
    zephra::input::mouse::setButtonHeld(0, 1);
    dialog->update(0.02f);
    zephra::input::mouse::endFrame(0.02f);
    // The voice ends between press and release, so the next update meets both the end of the line
    // and a finished click. The line ends first and its answer starts "a"; a click still honoured
    // after that would step on to "b".
    ASSERT_TRUE(endVoice());
    zephra::input::mouse::pushEvent(0, 0x00);
    zephra::input::mouse::setButtonHeld(0, 0);
    dialog->update(0.02f);
    EXPECT_EQ(g_switches, 2);
    EXPECT_EQ(stopLog(), "c;");
    EXPECT_STREQ(currentId(), "a") << "the old scene's click skipped the new scene's line";
    zephra::input::mouse::reset();
    g_sceneActors = nullptr;
}

TEST_F(DialogSystemTest, AnUnloadingLocationStopsTheRunningDialogue) {
    openChain();
    // With no line started there is nothing to stop, and no event is raised.
    StopRunningDialogue();
    EXPECT_EQ(stopLog(), "");
    dialog->startLine("b");
    EXPECT_TRUE(IsDialogueRunning());
    StopRunningDialogue();
    EXPECT_EQ(stopLog(), "b;");
    EXPECT_FALSE(IsDialogueRunning());
    // Both helpers must also cope with there being no dialogue window at all.
    GameGlobals::dialogSystem = nullptr;
    EXPECT_FALSE(IsDialogueRunning());
    StopRunningDialogue();
}

}  // namespace
