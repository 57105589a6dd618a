// The bound on every call from the game into the scripts, through the real game layer: a
// script that never returns is stopped with a report naming what the game called, and the
// game goes on; a long but finite one runs to its end. Only instructions are counted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/report_error.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/script/script_system.h"
#include "tests/fixtures/game_data_folder.h"
#include "tests/fixtures/game_driver.h"

namespace {

std::vector<std::string>& reports() {
    static std::vector<std::string> lines;
    return lines;
}

void collect(const char* operation, const char* detail1, const char* detail2) {
    reports().push_back(std::string(operation ? operation : "") + "|" + (detail1 ? detail1 : "") + "|" +
                        (detail2 ? detail2 : ""));
}

// The calls the game stopped, by the name it called them under.
std::vector<std::string> stoppedCalls() {
    std::vector<std::string> names;
    for (const std::string& line : reports()) {
        if (line.rfind("CScriptSystem::Call|", 0) != 0 || line.find("stopped after") == std::string::npos) continue;
        const size_t from = line.find('|') + 1;
        names.push_back(line.substr(from, line.find('|', from) - from));
    }
    return names;
}

struct Case {
    const char* what;
    // "begin" runs as a delayed call in the first frame, "story_later" a little later
    const char* script;
    std::vector<std::string> stopped;
    std::vector<std::string> events;  // what the game raised from the first frame on
};

TEST(ScriptBoundTest, AScriptThatNeverReturnsIsStoppedAndTheGameGoesOn) {
    const Case cases[] = {
        {"an event", "function scene00_init() while true do end end\n"
                     "function begin() StartScene('scene00') end",
         {"scene00_init"}, {"scene00_init", "scene00_start", "story_later"}},
        {"an event that catches the error it is stopped with",
         "function scene00_init() while true do pcall(function() while true do end end) end end\n"
         "function begin() StartScene('scene00') end",
         {"scene00_init"}, {"scene00_init", "scene00_start", "story_later"}},
        // An event raised from inside a call has a bound of its own, and so has the call.
        {"a call that loops after an event it raised was stopped",
         "function scene00_init() while true do end end\n"
         "function begin() StartScene('scene00') while true do end end",
         {"scene00_init", "begin"}, {"scene00_init", "scene00_start", "story_later"}},
        {"a delayed call", "function begin() while true do end end", {"begin"}, {"story_later"}},
        // Millions of instructions, far beyond any event of the story, run to their end.
        {"a long but finite call",
         "function begin() local n = 0 for i = 1, 1000000 do n = n + i end story_sum(n) end",
         {}, {"story_sum 500000500000", "story_later"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reports().clear();
        fixtures::GameDataFolder data;
        // A scene start empties the queue of delayed calls: the scene's start queues the
        // next one again.
        data.writeScript(std::string(c.script) + "\nfunction scene00_start() DelayedCall(0.05, 'story_later') end\n");
        fixtures::GameDriver game(data.path(), fixtures::GameDriver::Options::recording());
        ASSERT_TRUE(game.ok());
        game.tick();  // into the main menu, which empties the queue of delayed calls
        ASSERT_TRUE(game.runScript("DelayedCall(0, 'begin') DelayedCall(0.05, 'story_later')"));
        SetReportObserver(&collect);
        game.clearEvents();
        game.ticks(5);
        SetReportObserver(nullptr);
        EXPECT_EQ(stoppedCalls(), c.stopped);
        std::vector<std::string> events;
        for (const std::string& event : game.events())
            if (event.rfind("scene00_init", 0) == 0 || event.rfind("scene00_start", 0) == 0 ||
                event.rfind("story_", 0) == 0)
                events.push_back(event);
        EXPECT_EQ(events, c.events);
    }
}

}  // namespace
