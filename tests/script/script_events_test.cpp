// Event names formatted with the view's name: called when the name fits its buffer,
// reported and not called when it would be cut (a cut name would call another function).
#include <gtest/gtest.h>

#include <string>

#include "game/app/game_globals.h"
#include "game/script/script_events.h"
#include "tests/script/script_test_support.h"

using scripttest::ScriptTest;

namespace {

std::string lastEvent() {
    lua_State* L = CScriptSystem::State();
    lua_getglobal(L, "last");
    std::string out = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_pop(L, 1);
    return out;
}

}  // namespace

TEST_F(ScriptTest, EventNamesThatFitAreCalledAndLongerOnesReported) {
    // "%s_objectFind" with a view of n characters is n + 11 characters and a terminator.
    const std::string fits(52, 'v'), cut(53, 'v');
    ASSERT_TRUE(CScriptSystem::RunBuffer(("function room_objectFind(a) last = 'room ' .. a end\n"
                                          "function " + fits + "_objectFind(a) last = 'long ' .. a end\n"
                                          "function " + cut + "_objectFin(a) last = 'cut' end\n")
                                             .c_str()));
    struct Case {
        std::string view;
        bool called;
        std::string last;
        size_t reports;
    };
    const Case cases[] = {
        {"room", true, "room apple", 0},
        {fits, true, "long apple", 0},
        {cut, false, "", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view.size());
        scripttest::reports().clear();
        CScriptSystem::RunBuffer("last = nil");
        ScriptArg arg = ScriptArg::String("apple");
        EXPECT_EQ(RaiseViewEvent("%s_objectFind", c.view.c_str(), &arg, 1, 64), c.called);
        EXPECT_EQ(lastEvent(), c.last);
        EXPECT_EQ(scripttest::reports().size(), c.reports);
    }
    EXPECT_FALSE(RaiseViewEvent("%s_objectFind", nullptr, nullptr, 0));
    EXPECT_FALSE(RaiseViewEvent(nullptr, "room", nullptr, 0));
}

TEST_F(ScriptTest, NoViewIsCurrentWithoutASceneOrASource) {
    SetCurrentViewNameSource([]() -> const char* { return "room"; });
    EXPECT_EQ(CurrentViewName(), nullptr) << "no scene";
    int scene = 0;
    GameGlobals::currentScene = reinterpret_cast<nl::Scene*>(&scene);
    EXPECT_STREQ(CurrentViewName(), "room");
    SetCurrentViewNameSource(nullptr);
    EXPECT_EQ(CurrentViewName(), nullptr);
    GameGlobals::currentScene = nullptr;
}
