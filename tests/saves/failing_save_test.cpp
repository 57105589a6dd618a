// A save that keeps failing, as on a full disk (here the process may not write files past
// 1024 bytes, so the new "nl.sav" can't be written): the game tries again every frame but
// reports the failure once, until a save succeeds.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <string>

#include "game/app/player_record.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/story_player.h"
#include "tests/playthrough/play_state.h"
#include "tests/saves/save_test_support.h"

namespace {

using fixtures::StoryPlayer;
using playthrough::Landed;

// Files of this process may not grow past 1024 bytes while it lives (and the signal that
// says so is ignored, the write fails instead).
class FullDisk {
public:
    FullDisk() {
        getrlimit(RLIMIT_FSIZE, &before_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = before_;
        small.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit before_{};
    void (*previous_)(int) = SIG_DFL;
};

long failedSaves(const StoryPlayer& player) {
    const std::vector<std::string>& all = player.allReports();
    return std::count(all.begin(), all.end(), std::string("CGameApp::SavePlayers nl.sav"));
}

TEST(FailingSave, IsTriedAgainEveryFrameAndReportedOnceUntilASaveSucceeds) {
    const std::string home = StoryPlayer::partSaveHome("failing-save", kDifficultyEasy, "scene01");
    ASSERT_FALSE(home.empty());
    StoryPlayer player(home);
    ASSERT_TRUE(player.continueInto("scene01", "loc01"));
    ASSERT_TRUE(player.clickThroughDialog());
    const std::string path = savetest::savePath(home);

    for (const char* find : {"lamp", "book"}) {
        SCOPED_TRACE(find);
        const std::string before = fixtures::readFile(path);
        const long reportsBefore = failedSaves(player);
        {
            FullDisk full;
            ASSERT_TRUE(player.clickHiddenObject(find));
            ASSERT_TRUE(Landed(player));
            player.driver().ticks(250);
        }
        EXPECT_EQ(failedSaves(player), reportsBefore + 1);
        EXPECT_EQ(fixtures::readFile(path), before);
        // Room again: the next frame's try succeeds, with nothing new to save but the find.
        player.driver().tick();
        EXPECT_NE(fixtures::readFile(path), before);
        EXPECT_EQ(fixtures::readFile(path).size(), savetest::kFileBytes);
    }
    ASSERT_TRUE(player.quit());
}

}  // namespace
