// The main menu through the frame driver: real window files, real mouse and keyboard events,
// the game's own profiles and message box.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/gui/check_box_ctrl.h"
#include "engine/gui/dialog_box.h"
#include "engine/gui/text_ctrl.h"
#include "engine/sound/sound_manager.h"
#include "engine/video/sprite.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/app/player_profiles.h"
#include "game/app/player_record.h"
#include "game/ui/interface_sound.h"
#include "game/ui/menu_pages.h"
#include "game/ui/menu_system.h"
#include "engine/video/light.h"
#include "tests/fixtures/game_driver.h"
#include "tests/fixtures/recording_device.h"
#include "tests/game/menu_fixture.h"

using menutest::Point;

namespace {

// Gives an empty string for a null window, a missing text control or a control without text, so a
// comparison with an expected text fails with a message instead of crashing the run.
std::u16string textOf(const CGuiWindow* window, const char* control) {
    const CTextCtrl* text = window ? nl::FindTextControl(*window, control) : nullptr;
    const char16_t* value = text ? text->getText() : nullptr;
    return value ? value : u"";
}

// The window must not be null here. A control the window doesn't have reads as not disabled, so a
// false result alone doesn't prove that the control exists.
bool disabled(const CGuiWindow* window, const char* control) {
    const CCtrl* c = window->findControl(control);
    return c && c->isDisabled();
}

class MainMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The window and text files have to be on disk before the driver starts on data.path().
        // withPictures is read here, so a derived fixture must set it in its constructor; changing
        // it after SetUp has no effect.
        menutest::writeMenuData(data, withPictures);
        game = std::make_unique<fixtures::GameDriver>(data.path(), fixtures::GameDriver::Options::recording());
        ASSERT_TRUE(game->ok());
        game->tick();
        ASSERT_EQ(GameGlobals::state, GameState::MainMenu);
        ASSERT_TRUE(menu().titlePage && menu().titlePage->visible);
    }

    MenuSystem& menu() { return *GameGlobals::menuSystem; }

    void players(std::initializer_list<const char16_t*> names) { menutest::namePlayers(names); }

    // The pointer's place is taken at the end of a frame, so the GUI sees a move in the
    // frame after it: the move first, then the press and release.
    void click(Point p) {
        // One click takes two frames: one for the move, one for the press and release together.
        // Tests that count frames have to allow for both.
        game->moveTo(p.x, p.y);
        game->tick();
        game->press();
        game->release();
        game->tick();
    }
    void key(SDL_Keycode k) {
        // The key gets a single frame. An answer to the message box is acted on a frame later, so
        // tests that answer it tick once more.
        game->key(k);
        game->tick();
    }
    void type(const char* text) {
        game->text(text);
        game->tick();
    }

    // Looks for an event that begins with "game_started"; rfind with position 0 is a starts-with
    // test, so what follows the name doesn't matter. Tests that need a fresh start clear the
    // events first, or one from an earlier step would count.
    bool started() const {
        std::vector<std::string> events = game->events();
        return std::any_of(events.begin(), events.end(),
                           [](const std::string& e) { return e.rfind("game_started", 0) == 0; });
    }
    // A running total, not the clicks of one step: read it before and after the action and compare
    // the difference.
    static uint32_t clicks() { return nl::InterfaceSoundsRequested(); }
    void openPlayers() {
        // Works only while the title page is up, since the click has to land on its change-player
        // button.
        click(menutest::kChangePlayer);
        ASSERT_TRUE(menu().playersPage->visible);
    }
    std::u16string currentName() const { return CGameApp::GetCurrentPlayer()->name; }

    bool withPictures = false;
    fixtures::GameDataFolder data;
    // Declared after data, so it is destroyed first, while the folder object still exists.
    std::unique_ptr<fixtures::GameDriver> game;
};

// The menu draws its world under its own camera, ambient colour and light.
TEST_F(MainMenuTest, TheMenuDrawsUnderItsOwnLightAndAmbientColour) {
    fixtures::RecordingDevice* device = game->recordingDevice();
    ASSERT_NE(device, nullptr);
    // Empties the slot first, so a light found there after the tick was set during that frame and
    // isn't left over from SetUp.
    device->lights[0] = nullptr;
    game->tick();
    // The cast also checks the kind: a light of another type gives null and stops the test before
    // its fields are read.
    const auto* light = dynamic_cast<const zephra::video::DirectionalLight*>(device->lights[0]);
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->colour, 0xFFFFFAE9u);
    // The device is expected to hold a direction of length one. The vector is about 2017.93 long,
    // so the three parts come to about -0.090, -0.811 and 0.577.
    const float length = std::sqrt(182.0509f * 182.0509f + 1637.5f * 1637.5f + 1165.1221f * 1165.1221f);
    EXPECT_NEAR(light->direction.x, -182.0509f / length, 1e-3f);
    EXPECT_NEAR(light->direction.y, -1637.5f / length, 1e-3f);
    EXPECT_NEAR(light->direction.z, 1165.1221f / length, 1e-3f);
    // The mask drops the top byte, so only the three colour bytes are compared.
    EXPECT_EQ(device->renderStates[17] & 0xFFFFFFu, 0x5F5D53u);
}

TEST_F(MainMenuTest, TheTitleWelcomesTheCurrentPlayer) {
    players({u"anna", u"ben"});
    CGameApp::SetCurrentPlayer(1);
    // SetUp has already shown the title, before these names were set. Hiding and showing it again
    // comes before the text is read, so the greeting is checked for ben and not for whoever was
    // current at the start.
    menu().titlePage->setVisible(false);
    menu().titlePage->setVisible(true);
    EXPECT_EQ(textOf(menu().titlePage, "$(MENU_WELCOME)"), u"welcome, ben!");
}

// Play starts a game whose difficulty is chosen at once, without the click; without one it
// asks for the difficulty first.
TEST_F(MainMenuTest, PlayStartsTheGameOnlyOnceADifficultyIsChosen) {
    struct Row {
        int32_t difficulty;
        bool starts;
    };
    for (const Row row : {Row{kDifficultyNone, false}, Row{kDifficultyEasy, true}, Row{kDifficultyHard, true}}) {
        SCOPED_TRACE(row.difficulty);
        players({u"anna"});
        CGameApp::GetCurrentPlayer()->difficulty = row.difficulty;
        // The pages are built anew for each row, so page pointers are fetched through menu() each
        // time and not kept across this call.
        menu().BuildPages();
        menu().titlePage->setVisible(true);
        // The rows for easy and hard both expect a start; without clearing, the event from easy
        // would also satisfy hard.
        game->clearEvents();
        const uint32_t before = clicks();
        click(menutest::kPlay);
        EXPECT_EQ(started(), row.starts);
        // Exactly one of two outcomes is accepted: the difficulty page replaces the title, or the
        // game starts and the title keeps its visible flag.
        EXPECT_EQ(menu().difficultyPage->visible != 0, !row.starts);
        EXPECT_EQ(menu().titlePage->visible != 0, row.starts);
        EXPECT_EQ(clicks() - before, row.starts ? 0u : 1u);
        // Takes away the record whose difficulty was set above, so the next row doesn't build on
        // it.
        CGameApp::DeletePlayer();
    }
}

TEST_F(MainMenuTest, ExitAsksAndYesSavesAndQuits) {
    players({u"anna"});
    click(menutest::kExit);
    CDialogBox* box = GameGlobals::messageBox;
    ASSERT_TRUE(box->visible);
    EXPECT_EQ(std::u16string(box->getText()), u"Do you really want to quit?");

    // Escape must leave the game running and the title in place, so the same box can be asked for
    // again below.
    key(SDLK_ESCAPE);  // no
    game->tick();
    EXPECT_FALSE(box->visible);
    EXPECT_TRUE(menu().titlePage->visible);

    click(menutest::kExit);
    ASSERT_TRUE(box->visible);
    // The profile has to be marked changed before the answer; otherwise the 0 expected afterwards
    // would say nothing about saving.
    ASSERT_EQ(CGameApp::GetPlayers()[0].changed, 1);
    key(SDLK_RETURN);  // yes, acted on in the next frame
    game->tick();
    EXPECT_EQ(CGameApp::GetPlayers()[0].changed, 0) << "saved";
    // From here on menu() must not be called, because it dereferences this pointer.
    EXPECT_EQ(GameGlobals::menuSystem, nullptr) << "the game has shut down";
}

TEST_F(MainMenuTest, CreditsShowTheirTextsAndCloseByButtonOrKey) {
    // SDLK_UNKNOWN stands for the mouse click on the OK button; the other two are sent as keys.
    // Each round has to end on the title page, where the next one clicks Credits again.
    for (SDL_Keycode closing : {SDLK_UNKNOWN, SDLK_RETURN, SDLK_ESCAPE}) {
        click(menutest::kCredits);
        ASSERT_TRUE(menu().creditsPage->visible);
        EXPECT_FALSE(menu().titlePage->visible);
        EXPECT_EQ(textOf(menu().creditsPage, "$(CREDITS_1)"), u"made by code");
        if (closing == SDLK_UNKNOWN) click(menutest::kCreditsOk);
        else key(closing);
        EXPECT_FALSE(menu().creditsPage->visible) << closing;
        EXPECT_TRUE(menu().titlePage->visible) << closing;
    }
}

// Starts each test on the difficulty page, with one player who hasn't chosen a difficulty; that is
// what makes Play open the page instead of starting the game.
class DifficultyPageTest : public MainMenuTest {
protected:
    void SetUp() override {
        MainMenuTest::SetUp();
        players({u"anna"});
        // Naming the player marks the record changed. Reset to 0, the flag tells whether the page
        // itself has written to the profile.
        CGameApp::GetPlayers()[0].changed = 0;
        click(menutest::kPlay);
        ASSERT_TRUE(menu().difficultyPage->visible);
        game->clearEvents();
    }
    const PlayerRecord& player() const { return CGameApp::GetPlayers()[0]; }
};

TEST_F(DifficultyPageTest, HardThenCloseChangesNothing) {
    click(menutest::kHard);
    // The click changes only the page's own choice and its hint text. The profile still reads
    // kDifficultyNone at the end, because closing throws the choice away.
    EXPECT_EQ(menu().difficultyPage->chosen, kDifficultyHard);
    EXPECT_EQ(textOf(menu().difficultyPage, "$(TEXT)"), u"hints come slow");
    click(menutest::kDifficultyClose);
    EXPECT_FALSE(menu().difficultyPage->visible);
    EXPECT_TRUE(menu().titlePage->visible);
    EXPECT_EQ(player().difficulty, kDifficultyNone);
    EXPECT_EQ(player().changed, 0);
    EXPECT_FALSE(started());
}

// The choice reaches the profile, marked changed so that the save file keeps it.
TEST_F(DifficultyPageTest, OkStoresTheChoiceAndStartsTheGame) {
    click(menutest::kHard);
    click(menutest::kDifficultyOk);
    EXPECT_EQ(player().difficulty, kDifficultyHard);
    EXPECT_EQ(player().changed, 1);
    EXPECT_TRUE(started());
    EXPECT_FALSE(menu().difficultyPage->visible);
}

// The boxes act as a pair: the chosen one shows checked, also after a second click on it.
TEST_F(DifficultyPageTest, TheChosenBoxAloneShowsChecked) {
    auto checked = [&](const char* name) {
        return dynamic_cast<CCheckBoxCtrl*>(menu().difficultyPage->findControl(name))->checked;
    };
    // For a player with no stored difficulty the page opens with easy checked, so confirming
    // without touching a box stores easy.
    EXPECT_EQ(checked("easy"), 1);
    EXPECT_EQ(checked("hard"), 0);
    click(menutest::kHard);
    EXPECT_EQ(checked("easy"), 0);
    EXPECT_EQ(checked("hard"), 1);
    // A check box on its own would toggle off at the second click; here it has to stay on, or
    // neither difficulty would show as chosen.
    click(menutest::kHard);
    EXPECT_EQ(checked("hard"), 1);
    EXPECT_EQ(menu().difficultyPage->chosen, kDifficultyHard);
    // Both markers sit on the chosen box.
    const zephra::video::Sprite* marker = menu().difficultyPage->markerA;
    // The marker may be absent, as this fixture runs without the menu pictures; its place is then
    // not checked.
    if (marker) {
        EXPECT_EQ(marker->x, menutest::kHard.x);
        EXPECT_EQ(marker->y, menutest::kHard.y);
    }
}

TEST_F(DifficultyPageTest, EnterTakesTheChoiceOnlyWhileOkIsEnabled) {
    CCtrl* ok = menu().difficultyPage->findControl("btn_ok");
    // Sets just the disabled bit and leaves the control's other flags as they are.
    ok->flags |= kCtrlDisabled;
    key(SDLK_RETURN);
    EXPECT_TRUE(menu().difficultyPage->visible);
    EXPECT_EQ(player().difficulty, kDifficultyNone);
    EXPECT_FALSE(started());

    // The complement is computed as an int, so it is cast back to the width of the flags; the AND
    // then clears the disabled bit alone.
    ok->flags &= static_cast<uint8_t>(~kCtrlDisabled);
    key(SDLK_RETURN);
    // No box was clicked, so Enter confirms the page's initial choice, easy.
    EXPECT_EQ(player().difficulty, kDifficultyEasy);
    EXPECT_TRUE(started());
}

// Escape acts like the close button: back to the title with nothing stored in the profile.
TEST_F(DifficultyPageTest, EscapeClosesThePage) {
    key(SDLK_ESCAPE);
    EXPECT_FALSE(menu().difficultyPage->visible);
    EXPECT_TRUE(menu().titlePage->visible);
    EXPECT_EQ(player().difficulty, kDifficultyNone);
}

// A button disabled by the page does nothing when its window file still lets it fire.
TEST_F(DifficultyPageTest, ADisabledOkButtonDoesNothingWhenClicked) {
    // Same rule as for Enter, but reached through the mouse: the click arrives at the button's
    // place and the page still has to refuse it.
    menu().difficultyPage->findControl("btn_ok")->flags |= kCtrlDisabled;
    click(menutest::kDifficultyOk);
    EXPECT_TRUE(menu().difficultyPage->visible);
    EXPECT_FALSE(started());
}

TEST_F(MainMenuTest, ThePlayerListShowsTheProfilesWithTheCurrentOneMarked) {
    players({u"anna", u"ben", u"cleo"});
    CGameApp::SetCurrentPlayer(1);
    openPlayers();
    nl::ChangeUserMenu* page = menu().playersPage;
    // A line is the number, a colour code and the name. The current player's line has ^999^ and
    // the others ^566^, so moving the mark means rewriting the text of two lines.
    EXPECT_EQ(textOf(page, "player1"), u"1. ^566^Ianna");
    EXPECT_EQ(textOf(page, "player2"), u"2. ^999^Iben");
    EXPECT_EQ(textOf(page, "player3"), u"3. ^566^Icleo");
    // A line without a profile keeps its number and colour code, has no name and is disabled.
    EXPECT_EQ(textOf(page, "player4"), u"4. ^566^I");
    EXPECT_FALSE(disabled(page, "player3"));
    EXPECT_TRUE(disabled(page, "player4"));
    EXPECT_EQ(textOf(page, "$(PLAYERS)"), u"players");
}

// One profile can't be deleted and a seventh can't be added, by the buttons' look and by a
// click that the window file's text buttons would still let through.
TEST_F(MainMenuTest, TheLastProfileStaysAndASeventhIsRefused) {
    struct Row {
        int count;
        bool deleteEnabled, newEnabled;
    };
    const char16_t* names[] = {u"a", u"b", u"c", u"d", u"e", u"f"};
    // The counts are the edges of the rules: 1 is the last profile, 2 the first count that allows
    // deleting, 6 a full list.
    for (const Row row : {Row{1, false, true}, Row{2, true, true}, Row{6, true, false}}) {
        SCOPED_TRACE(row.count);
        while (CGameApp::GetPlayerCount() > 0) CGameApp::DeletePlayer();
        for (int i = 0; i < row.count; ++i) CGameApp::AddPlayer(names[i]);
        CGameApp::SetCurrentPlayer(0);
        openPlayers();
        nl::ChangeUserMenu* page = menu().playersPage;
        EXPECT_EQ(!disabled(page, "btn_delete_user"), row.deleteEnabled);
        EXPECT_EQ(!disabled(page, "btn_new_user"), row.newEnabled);

        click(menutest::kDeleteUser);
        EXPECT_EQ(GameGlobals::messageBox->visible != 0, row.deleteEnabled);
        // The box has to be answered with no before the next click, which is meant for the page
        // beneath it. No also keeps the count at row.count for the check below.
        if (GameGlobals::messageBox->visible) {
            key(SDLK_ESCAPE);
            game->tick();
        }
        click(menutest::kNewUser);
        EXPECT_EQ(page->newUserDialog.visible != 0, row.newEnabled);
        // Escape cancels the dialog without adding a player, so the count still holds.
        if (page->newUserDialog.visible) key(SDLK_ESCAPE);
        EXPECT_EQ(CGameApp::GetPlayerCount(), row.count);
        // Back to the title page, where openPlayers in the next row expects to click.
        click(menutest::kPlayersClose);
        ASSERT_TRUE(menu().titlePage->visible);
    }
}

TEST_F(MainMenuTest, ClickingALineMakesThatPlayerCurrentAndTheCurrentOneCloses) {
    players({u"anna", u"ben"});
    openPlayers();
    // The same line does two things: the first click makes ben current and leaves the page open,
    // the later one finds him already current and closes it.
    click(menutest::playerLine(2));
    EXPECT_EQ(currentName(), u"ben");
    EXPECT_EQ(textOf(menu().playersPage, "player2"), u"2. ^999^Iben");
    EXPECT_TRUE(menu().playersPage->visible);
    click(menutest::playerLine(3));  // an empty line
    EXPECT_EQ(currentName(), u"ben");
    click(menutest::playerLine(2));
    EXPECT_FALSE(menu().playersPage->visible);
    EXPECT_TRUE(menu().titlePage->visible);
    EXPECT_EQ(textOf(menu().titlePage, "$(MENU_WELCOME)"), u"welcome, ben!");
}

TEST_F(MainMenuTest, ArrowKeysPickThePreviousAndNextPlayer) {
    players({u"anna", u"ben"});
    openPlayers();
    // The selection stops at both ends instead of wrapping: Up on the first of two players stays
    // on anna, and the second Down stays on ben.
    key(SDLK_UP);
    EXPECT_EQ(currentName(), u"anna");
    key(SDLK_DOWN);
    EXPECT_EQ(currentName(), u"ben");
    key(SDLK_DOWN);
    EXPECT_EQ(currentName(), u"ben");
    EXPECT_EQ(textOf(menu().playersPage, "player2"), u"2. ^999^Iben");
}

// The close button, the Enter key and the current player's line each sound one click.
TEST_F(MainMenuTest, ClosingThePlayerListClicksOnce) {
    players({u"anna"});
    for (int way = 0; way < 3; ++way) {
        openPlayers();
        // Counted only after the list is open, so the click that opened it isn't included in the
        // difference.
        const uint32_t before = clicks();
        if (way == 0) click(menutest::kPlayersClose);
        else if (way == 1) key(SDLK_RETURN);
        else click(menutest::playerLine(1));
        EXPECT_FALSE(menu().playersPage->visible) << way;
        EXPECT_EQ(clicks() - before, 1u) << way;
    }
}

TEST_F(MainMenuTest, DeletingAProfileAsksAndRefreshesTheList) {
    players({u"anna", u"ben", u"cleo"});
    CGameApp::SetCurrentPlayer(1);
    openPlayers();
    click(menutest::kDeleteUser);
    ASSERT_TRUE(GameGlobals::messageBox->visible);
    EXPECT_EQ(std::u16string(GameGlobals::messageBox->getText()), u"delete ben?");
    key(SDLK_ESCAPE);  // no
    game->tick();
    EXPECT_FALSE(GameGlobals::messageBox->visible);
    EXPECT_EQ(CGameApp::GetPlayerCount(), 3);

    click(menutest::kDeleteUser);
    key(SDLK_RETURN);
    game->tick();
    EXPECT_FALSE(GameGlobals::messageBox->visible);
    EXPECT_EQ(CGameApp::GetPlayerCount(), 2);
    EXPECT_EQ(currentName(), u"cleo");
    EXPECT_TRUE(menu().playersPage->visible);
    EXPECT_EQ(textOf(menu().playersPage, "player2"), u"2. ^999^Icleo");
    EXPECT_EQ(textOf(menu().playersPage, "player3"), u"3. ^566^I");
}

// Starts each test with the name dialog open over the player list and anna as the only profile, so
// one added player makes the count 2.
class NewPlayerTest : public MainMenuTest {
protected:
    void SetUp() override {
        MainMenuTest::SetUp();
        players({u"anna"});
        openPlayers();
        click(menutest::kNewUser);
        ASSERT_TRUE(dialog().visible);
    }
    // The dialog is a member of the players page, so the reference is good only as long as that
    // page lives.
    nl::NewUserName& dialog() { return menu().playersPage->newUserDialog; }
    std::u16string shown() { return textOf(&dialog(), "user_name"); }
};

TEST_F(NewPlayerTest, TypedNameIsShownOverUnderscoresAndAddedWithEnter) {
    // Twelve underscores, one for each character a name may have. Typed characters replace them
    // from the left: "bex" leaves nine.
    EXPECT_EQ(shown(), u"____________");
    EXPECT_EQ(textOf(&dialog(), "$(TEXT)"), u"your name?");
    type("bex");
    EXPECT_EQ(shown(), u"bex_________");
    // Backspace takes the last character, so "bex" becomes "be" and the following "n" makes "ben".
    key(SDLK_BACKSPACE);
    type("n");
    EXPECT_EQ(shown(), u"ben_________");
    key(SDLK_RETURN);
    EXPECT_FALSE(dialog().visible);
    EXPECT_EQ(CGameApp::GetPlayerCount(), 2);
    EXPECT_EQ(currentName(), u"ben");
    EXPECT_EQ(textOf(menu().playersPage, "player2"), u"2. ^999^Iben");
}

TEST_F(NewPlayerTest, TwelveCharactersAreKeptAndControlCharactersDropped) {
    type("abcdefghij");
    // Ten characters are already in. The tab is dropped and takes no place, k and l fill places 11
    // and 12, and m, n and o no longer fit.
    type("k\tlmno");
    EXPECT_EQ(shown(), u"abcdefghijkl");
    EXPECT_EQ(std::u16string(dialog().name), u"abcdefghijkl");
    // Deleting from a full name frees one place: l goes and z takes it, which shows that the
    // dropped m, n and o weren't queued.
    key(SDLK_BACKSPACE);
    type("z");
    EXPECT_EQ(std::u16string(dialog().name), u"abcdefghijkz");
}

TEST_F(NewPlayerTest, BackspaceOnAnEmptyNameAndEscapeCancelling) {
    key(SDLK_BACKSPACE);
    EXPECT_EQ(shown(), u"____________");
    type("cleo");
    // Escape closes only the dialog; the player list beneath stays open and the typed name is
    // lost.
    key(SDLK_ESCAPE);
    EXPECT_FALSE(dialog().visible);
    EXPECT_TRUE(menu().playersPage->visible);
    EXPECT_EQ(CGameApp::GetPlayerCount(), 1);
}

// An empty name or one a player has is refused, by the OK button as by Enter.
TEST_F(NewPlayerTest, AnEmptyOrTakenNameIsRefused) {
    struct Row {
        const char* typed;
        bool byMouse;
    };
    for (const Row row : {Row{"", false}, Row{"", true}, Row{"anna", false}, Row{"anna", true}}) {
        SCOPED_TRACE(std::string(row.typed) + (row.byMouse ? " by mouse" : " by Enter"));
        // The rows with an empty name send no text event at all, so they test the dialog just as
        // it stands.
        if (row.typed[0]) type(row.typed);
        EXPECT_TRUE(disabled(&dialog(), "btn_ok"));
        if (row.byMouse) click(menutest::kNewUserOk);
        else key(SDLK_RETURN);
        EXPECT_TRUE(dialog().visible);
        EXPECT_EQ(CGameApp::GetPlayerCount(), 1);
        // The dialog stays open after a refusal, so the name is erased one character at a time;
        // otherwise the second "anna" row would type onto the first and make "annaanna", a name
        // nobody has.
        for (size_t i = 0; row.typed[i]; ++i) key(SDLK_BACKSPACE);
    }
    // An allowed name enables the same button again, so the refusals above leave no lasting
    // effect.
    type("ben");
    EXPECT_FALSE(disabled(&dialog(), "btn_ok"));
    click(menutest::kNewUserOk);
    EXPECT_FALSE(dialog().visible);
    EXPECT_EQ(currentName(), u"ben");
}

TEST_F(NewPlayerTest, CancelClosesWithoutAdding) {
    type("dora");
    click(menutest::kNewUserCancel);
    EXPECT_FALSE(dialog().visible);
    EXPECT_EQ(CGameApp::GetPlayerCount(), 1);
}

class MenuPicturesTest : public MainMenuTest {
protected:
    MenuPicturesTest() {
        // Set in the constructor because SetUp writes the files and starts the game. The seed is
        // also set before the game starts, so each run draws the same pictures and places.
        withPictures = true;
        setRandomSeed(7);
    }
    // The alpha is the top byte of the colour: 0 is invisible, 255 fully shown.
    static uint32_t alpha(const EffectSprite* sprite) { return sprite->colour >> 24; }
    // Ticks until the next cross-fade has begun; their number.
    int untilNextFade() {
        for (int n = 1; n < 1000; ++n) {
            // The timer counts down and is refilled when a fade begins, so the tick in which it
            // rises is the start of the fade. If that doesn't happen in 999 ticks, the result is
            // -1.
            const float before = menu().pictureTimer;
            game->tick();
            if (menu().pictureTimer > before) return n;
        }
        return -1;
    }
};

// Every 8 s another picture fades in over 2 s as the one before fades out; never the same
// twice in a row.
TEST_F(MenuPicturesTest, PicturesCrossFadeEveryEightSeconds) {
    MenuSystem& m = menu();
    ASSERT_EQ(m.pictureCount, MenuSystem::kPictureCount);
    // The first picture comes in faster than the later ones: it is expected at full alpha after
    // these 55 ticks, when a later one would be little more than half way.
    game->ticks(55);
    for (uint32_t i = 0; i < m.pictureCount; ++i)
        EXPECT_EQ(alpha(m.pictures[i]), i == m.currentPicture ? 255u : 0u) << i;
    int fades = 0;
    for (int round = 0; round < 6; ++round) {
        const uint32_t before = m.currentPicture;
        const int ticks = untilNextFade();
        // The first round starts at no fixed distance from a fade, so its length isn't checked.
        // Later rounds begin 101 ticks after the last fade began (50 + 51 below), so about 299
        // more make 400 ticks, 8 s at 50 ticks a second.
        if (round > 0) {
            EXPECT_NEAR(ticks + 101, 400, 1) << round;
        }
        // Stops the test if the picture is the same, since the checks below need one sprite fading
        // out and another fading in.
        ASSERT_NE(m.currentPicture, before) << round;
        EXPECT_GE(m.pictures[m.currentPicture]->x, 150);
        EXPECT_LT(m.pictures[m.currentPicture]->x, 450);
        EXPECT_GE(m.pictures[m.currentPicture]->y, 140);
        EXPECT_LT(m.pictures[m.currentPicture]->y, 608);
        // At most an eighth of pi, 22.5 degrees, to either side.
        EXPECT_LE(std::abs(m.pictures[m.currentPicture]->rotation), 3.1416f / 8.0f);
        // 50 ticks are 1 s of the 2 s fade, so both alphas are near 128. One tick changes alpha by
        // about 2.5, so the tolerance of 8 allows for roughly three ticks.
        game->ticks(50);
        EXPECT_NEAR(static_cast<int>(alpha(m.pictures[before])), 128, 8) << "half way out";
        EXPECT_NEAR(static_cast<int>(alpha(m.pictures[m.currentPicture])), 128, 8) << "half way in";
        // One tick more than the second half needs, so the fade has surely reached its end values.
        game->ticks(51);
        EXPECT_EQ(alpha(m.pictures[before]), 0u);
        EXPECT_EQ(alpha(m.pictures[m.currentPicture]), 255u);
        ++fades;
    }
    EXPECT_EQ(fades, 6);
}

// With a single picture there is no other to change to: it fades out and in again.
TEST_F(MenuPicturesTest, OnePictureFadesOutAndInAgain) {
    MenuSystem& m = menu();
    ASSERT_EQ(m.pictureCount, MenuSystem::kPictureCount);
    // Kept before the array is cleared, as currentPicture may point to any slot.
    EffectSprite* kept = m.pictures[m.currentPicture];
    for (uint32_t i = 0; i < m.pictureCount; ++i) {
        if (m.pictures[i] == kept) continue;
        // Each sprite has its own atlas, which is reached through the sprite and so has to be
        // deleted before it.
        delete m.pictures[i]->atlas;
        delete m.pictures[i];
    }
    // Clears every slot so that no pointer to a deleted sprite remains; the kept one then goes to
    // slot 0, because the pictures in use fill the slots below pictureCount.
    for (EffectSprite*& picture : m.pictures) picture = nullptr;
    m.pictures[0] = kept;
    m.pictureCount = 1;
    m.currentPicture = 0;
    // A result of -1 would mean that the timer was never refilled, so the fade has to start even
    // with nothing to change to.
    ASSERT_GT(untilNextFade(), 0);
    EXPECT_EQ(m.currentPicture, 0u);
    // Fading out and coming back both fit into the time of one ordinary fade: after 101 ticks the
    // picture is at full alpha again.
    game->ticks(101);
    EXPECT_EQ(alpha(kept), 255u);
}

TEST_F(MenuPicturesTest, TheSpritesComeFromTheirFramesOfTheMenuAtlas) {
    MenuSystem& m = menu();
    ASSERT_NE(m.backdrop, nullptr);
    ASSERT_NE(m.ornament, nullptr);
    EXPECT_EQ(m.backdrop->frame, 0u);
    EXPECT_EQ(m.backdrop->width, 1024);
    EXPECT_EQ(m.ornament->frame, 39u);
    EXPECT_EQ(m.ornament->x, 127);
    EXPECT_EQ(m.ornament->y, 0);
    for (uint32_t i = 0; i < m.pictureCount; ++i) {
        // Frame 0 is the backdrop, so picture i comes from frame i + 1.
        EXPECT_EQ(m.pictures[i]->frame, i + 1);
        EXPECT_EQ(m.pictures[i]->width, 512);
        // Half the width of 512, so horizontally the picture turns about its middle.
        EXPECT_EQ(m.pictures[i]->pivotX, 256);
        // Each sprite has an atlas of its own.
        for (uint32_t j = 0; j < i; ++j) EXPECT_NE(m.pictures[i]->atlas, m.pictures[j]->atlas);
    }
    // Releasing must also reset the count and the pointers, so nothing that runs later reaches a
    // sprite or page that is gone.
    m.ReleasePages();
    EXPECT_EQ(m.pictureCount, 0u);
    EXPECT_EQ(m.backdrop, nullptr);
    EXPECT_EQ(m.titlePage, nullptr);
}

}  // namespace
