// The sample data's actors and dialogue as the game reads them: the guide and the dream
// catcher over the arm mesh and its clips, the dialogue window, its table, voice and avatars.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/gui/text_ctrl.h"
#include "engine/scene3d/animation_track.h"
#include "engine/scene3d/mesh_collector.h"
#include "engine/scene3d/mesh_instance.h"
#include "engine/scene3d/mesh_reader.h"
#include "engine/sound/sound_manager.h"
#include "engine/video/sprite.h"
#include "game/app/game_globals.h"
#include "game/ui/dialog_system.h"
#include "game/world/actor.h"
#include "tests/app/sample_data_fixture.h"

namespace {

class SampleDialogTest : public SampleDataFixture {
protected:
    void SetUp() override {
        SampleDataFixture::SetUp();
        MeshReaderTable::add(&meshReader_);
    }
    void TearDown() override {
        CMeshCollector::Clear();
        MeshReaderTable::remove(&meshReader_);
        SampleDataFixture::TearDown();
    }

    ReportLog reports;

private:
    CMshReader meshReader_;
};

std::vector<std::string> TrackNames(const CActor& actor) {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < actor.trackCount(); ++i) names.push_back(actor.track(i)->name());
    return names;
}

TEST_F(SampleDialogTest, ActorFilesLoadTheirClips) {
    struct Case {
        const char* file;
        const char* name;
        std::vector<std::string> tracks;
        int idle, talk;
    };
    const Case cases[] = {
        {"sample_guide.act", "guide",
         {"arm_idle_a.mea", "arm_idle_b.mea", "arm_talk_a.mea", "arm_talk_b.mea", "arm_wave.mea", "arm_bend.mea"}, 2, 2},
        {"dream_catcher_small.act", "dream_catcher", {"dream_catsher_small_come.mea", "dream_catsher_small_idle.mea"}, 1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<CActor> actor(CActor::loadFromFile(c.file, c.name, nullptr));
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(TrackNames(*actor), c.tracks);
        EXPECT_EQ(actor->sets[CActor::kIdleSet].count(), c.idle);
        EXPECT_EQ(actor->sets[CActor::kTalkSet].count(), c.talk);
        EXPECT_NE(actor->player(), nullptr) << "the arm is skinned";
        EXPECT_FALSE(actor->pickBox.min.x > actor->pickBox.max.x) << "the file gives a picking box";
    }
    EXPECT_FALSE(reports.contains("CActor")) << reports.lines().front();
}

TEST_F(SampleDialogTest, TheGuidePicksTalksAndTags) {
    std::unique_ptr<CActor> guide(CActor::loadFromFile("sample_guide.act", "guide", nullptr));
    ASSERT_NE(guide, nullptr);
    EXPECT_NE(guide->headLook(), nullptr);

    // Idle weights 1 and 3: the first clip below a draw of 0.25.
    for (uint32_t seed : {3u, 17u, 101u, 4242u}) {
        setRandomSeed(seed);
        const float r = randomFloat();
        setRandomSeed(seed);
        ASSERT_TRUE(guide->playRandom(CActor::kIdleSet, false, true));
        EXPECT_STREQ(guide->currentAnimationName(), r < 0.25f ? "arm_idle_a.mea" : "arm_idle_b.mea") << r;
    }

    // Talking renews itself: no end reaches the caller and a talk clip always plays.
    guide->setState(kActorTalk);
    for (int i = 0; i < 100; ++i) {
        for (const AnimationEvent& e : guide->update(0.05f)) EXPECT_NE(e.kind, AnimationEvent::kEnd);
        ASSERT_NE(guide->currentAnimationName(), nullptr);
        EXPECT_EQ(std::strncmp(guide->currentAnimationName(), "arm_talk_", 9), 0);
    }

    // The wave's tags at frames 5 and 15 (30 frames a second), then its end. The steps land
    // between frames: an update that ends on a tag's frame and the next one both count it.
    ASSERT_TRUE(guide->playAnimation("arm_wave", false, false));
    std::vector<std::pair<uint32_t, uint32_t>> events;
    for (int i = 0; i < 20; ++i)
        for (const AnimationEvent& e : guide->update(0.045f)) {
            EXPECT_STREQ(e.trackName, "arm_wave.mea");
            events.push_back({e.kind, e.value});
        }
    const std::vector<std::pair<uint32_t, uint32_t>> want = {
        {AnimationEvent::kTag, 1}, {AnimationEvent::kTag, 2}, {AnimationEvent::kEnd, 0}};
    EXPECT_EQ(events, want);

    // Hidden, the guide leaves its mesh as it was.
    ASSERT_TRUE(guide->playAnimation("arm_bend", false, false));
    const BoundingBox before = guide->meshInstance()->box();
    guide->visible = 0;
    guide->world(3, 1) = 5.0f;
    guide->update(0.5f);
    EXPECT_EQ(guide->meshInstance()->box().min, before.min);
    EXPECT_EQ(guide->meshInstance()->box().max, before.max);
}

TEST_F(SampleDialogTest, TheSampleChainWithItsVoiceAvatarAndWindow) {
    CSoundManager sounds;
    GameGlobals::soundManager = &sounds;
    {
        nl::DialogSystem dialog;
        // The sample's own chain, among the story scenes' lines joined after it.
        EXPECT_GE(dialog.lineCount(), 2);
        EXPECT_NE(dialog.findLine("sample_greeting"), nullptr);
        EXPECT_NE(dialog.findLine("sample_answer"), nullptr);
        for (const char* name : {"screen", "close", "text", "back"}) EXPECT_NE(dialog.findControl(name), nullptr) << name;
        for (const char* avatar : {"victor", "victor_in_shirt", "eric", "guide"}) {
            EffectSprite* sprite = dialog.findAvatar(avatar);
            ASSERT_NE(sprite, nullptr) << avatar;
            EXPECT_EQ(sprite->width, 150);
            EXPECT_EQ(sprite->height, 200);
        }

        dialog.startLine("sample_greeting");
        ASSERT_NE(dialog.voice(), nullptr) << "the greeting has a voice";
        EXPECT_EQ(dialog.voice()->CountPlaying(), 1u);
        EXPECT_EQ(std::u16string(dynamic_cast<CTextCtrl*>(dialog.findControl("text"))->getText()).substr(0, 7),
                  u"Welcome");
        dialog.onButton("screen");
        ASSERT_NE(dialog.currentLine(), nullptr);
        EXPECT_STREQ(dialog.currentLine()->speaker, "maya");
        EXPECT_EQ(dialog.voice(), nullptr) << "the answer has none";
        EXPECT_FLOAT_EQ(dialog.timer(), 10.0f);
        dialog.update(10.0f);
        EXPECT_FALSE(dialog.isActive());
    }
    GameGlobals::soundManager = nullptr;
}

}  // namespace
