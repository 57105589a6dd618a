#include "game/app/game_globals.h"
#include "tests/script/script_test_support.h"

using scripttest::ScriptTest;

namespace {

// Each named function appends "name(args)" to a log the test reads back.
const char kLogger[] = R"(
log = {}
local function describe(...)
  local parts = {}
  for i = 1, select('#', ...) do
    local v = select(i, ...)
    parts[#parts + 1] = type(v) .. ':' .. tostring(v)
  end
  return table.concat(parts, ',')
end
function logger(name)
  return function(...) log[#log + 1] = name .. '(' .. describe(...) .. ')' end
end
for _, n in ipairs({'a', 'b', 'c', 'd', 'e'}) do _G[n] = logger(n) end
function readLog() local s = table.concat(log, ' ') log = {} return s end
)";

class DelayedCallTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        run(kLogger);
        const ScriptBinding rows[] = {{"ClearQueue", &clearQueue}, {nullptr, nullptr}};
        CScriptSystem::RegisterFunctions(rows, 2);
    }

    static int clearQueue(lua_State*) {
        CScriptSystem::ClearDelayedCalls();
        return 0;
    }

    // What every scene unload and start does to the scene generation.
    static int switchScene(lua_State*) {
        ++GameGlobals::sceneGeneration;
        return 0;
    }

    std::string takeLog() {
        lua_State* L = CScriptSystem::State();
        const int before = lua_gettop(L);
        lua_getglobal(L, "readLog");
        EXPECT_EQ(lua_pcall(L, 0, 1, 0), 0);
        std::string out = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_settop(L, before);
        return out;
    }

    // Steps one frame and checks that the script stack came through it unchanged.
    void frame(float dt) {
        const int before = top();
        CScriptSystem::UpdateDelayedCalls(dt);
        EXPECT_EQ(top(), before);
    }

    std::vector<std::string> queuedNames() {
        std::vector<std::string> names;
        for (int i = 0; i < CScriptSystem::DelayedCallCount(); ++i)
            names.push_back(CScriptSystem::DelayedCallAt(i)->functionName.c_str());
        return names;
    }
};

}  // namespace

TEST_F(DelayedCallTest, CallsFireWhenTheirAccumulatedTimeRunsOut) {
    run("DelayedCall(1.0, 'a') DelayedCall('0.5', 'b')");
    EXPECT_EQ(CScriptSystem::DelayedCallCount(), 2);
    frame(0.25f);
    frame(0.25f);
    EXPECT_EQ(takeLog(), "b()");  // 0.5 - 0.25 - 0.25 reaches 0.0, which is due
    frame(0.25f);
    EXPECT_EQ(takeLog(), "");
    frame(0.25f);
    EXPECT_EQ(takeLog(), "a()");
    EXPECT_EQ(CScriptSystem::DelayedCallCount(), 0);
    frame(10.0f);
    EXPECT_EQ(takeLog(), "");
}

TEST_F(DelayedCallTest, DueCallsRunInPositionOrderAndTheLastEntryFillsTheGap) {
    run("DelayedCall(0.1, 'a') DelayedCall(0.3, 'b') DelayedCall(0.2, 'c')");
    frame(0.5f);
    EXPECT_EQ(takeLog(), "a() b() c()");  // positions, not delays, order one frame's calls

    run("DelayedCall(0.1, 'a') DelayedCall(1, 'b') DelayedCall(1, 'c') DelayedCall(1, 'd')");
    frame(0.2f);
    EXPECT_EQ(takeLog(), "a()");
    EXPECT_EQ(queuedNames(), (std::vector<std::string>{"d", "b", "c"}));
    EXPECT_FLOAT_EQ(CScriptSystem::DelayedCallAt(0)->delay, 0.8f);  // the moved entry counted down once
    frame(1.0f);
    EXPECT_EQ(takeLog(), "d() b() c()");
}

TEST_F(DelayedCallTest, ACallQueuedWhileCallsRunWaitsForTheNextFrame) {
    run("function chain() log[#log + 1] = 'chain' DelayedCall(0, 'b') end\n"
        "function starter() DelayedCall(0, 'chain') end");
    EXPECT_TRUE(CScriptSystem::Call("starter", nullptr, 0));
    EXPECT_EQ(takeLog(), "");  // never in the frame that queued it
    frame(0.016f);
    EXPECT_EQ(takeLog(), "chain");
    EXPECT_EQ(CScriptSystem::DelayedCallCount(), 1);
    frame(0.016f);
    EXPECT_EQ(takeLog(), "b()");
}

TEST_F(DelayedCallTest, TheQueueHoldsThirtyTwoCalls) {
    run("for i = 1, 33 do DelayedCall(i, 'a', i) end");
    ASSERT_EQ(CScriptSystem::DelayedCallCount(), 32);
    EXPECT_EQ(CScriptSystem::DelayedCallAt(31)->args[0].value.number, 32.0f);  // the 33rd was dropped
    run("DelayedCall(0, 'b')");
    EXPECT_EQ(CScriptSystem::DelayedCallCount(), 32);
    frame(1.0f);
    EXPECT_EQ(takeLog(), "a(number:1)");
    run("DelayedCall(0, 'b')");
    EXPECT_EQ(CScriptSystem::DelayedCallCount(), 32);
    frame(1.0f);
    EXPECT_EQ(takeLog(), "a(number:2) b()");
    EXPECT_TRUE(scripttest::reports().empty());  // a full queue is not reported
}

TEST_F(DelayedCallTest, ArgumentsAreConvertedSkippedAndClosedUp) {
    run("_G['5'] = logger('five')");
    struct Case {
        const char* script;
        const char* log;  // after the frame that runs it
    } cases[] = {
        {"DelayedCall(0, 'a', nil, 'text')", "a(string:text)"},
        {"DelayedCall(0, 'a', '12')", "a(number:12)"},
        {"DelayedCall(0, 'a', true, false, 2.5, 'x')", "a(boolean:true,boolean:false,number:2.5,string:x)"},
        {"DelayedCall(0, 'a', {}, print, 'k', nil)", "a(string:k)"},
        {"DelayedCall(0, 5)", "five()"},
        {"DelayedCall('0', 'a', '0x10')", "a(number:16)"},
        // Refused: too few or too many values, a delay or name of the wrong kind.
        {"DelayedCall(0)", ""},
        {"DelayedCall()", ""},
        {"DelayedCall(0, 'a', 1, 2, 3, 4, 5)", ""},
        {"DelayedCall('soon', 'a')", ""},
        {"DelayedCall(nil, 'a')", ""},
        {"DelayedCall(0, {})", ""},
        {"DelayedCall(0, true)", ""},
        // A name must fit its 31 characters.
        {"_G[string.rep('n', 31)] = logger('n31') DelayedCall(0, string.rep('n', 31))", "n31()"},
        {"_G[string.rep('n', 32)] = logger('n32') DelayedCall(0, string.rep('n', 32))", ""},
    };
    for (const Case& c : cases) {
        const int before = top();
        run(c.script);
        EXPECT_EQ(top(), before) << c.script;
        frame(0.0f);
        EXPECT_EQ(takeLog(), c.log) << c.script;
        EXPECT_EQ(CScriptSystem::DelayedCallCount(), 0) << c.script;
    }
    run("r = select('#', DelayedCall(1, 'a'))");
    EXPECT_EQ(global("r"), "0");
    EXPECT_TRUE(scripttest::reports().empty());
}

TEST_F(DelayedCallTest, QueuedTextsAreTheQueuesOwnCopies) {
    run("do local t = {} for i = 1, 40 do t[i] = string.char(96 + (i % 26) + 1) end "
        "DelayedCall(0.5, 'a', table.concat(t)) end collectgarbage('collect') collectgarbage('collect')");
    run("for i = 1, 1000 do local junk = tostring(i) .. string.rep('z', i % 50) end collectgarbage('collect')");
    frame(1.0f);
    EXPECT_EQ(takeLog(), "a(string:bcdefghijklmnopqrstuvwxyzabcdefghijklmno)");
}

TEST_F(DelayedCallTest, ACallThatClearsTheQueueLeavesTheOthersDueThisFrameIntact) {
    // Due entries leave the queue before they run: a clear from inside one of them only
    // drops what is still pending, and the texts of the due ones stay valid.
    run("function clearer(x) log[#log + 1] = 'clear(' .. x .. ')' ClearQueue() DelayedCall(0, 'e', 'fresh') end\n"
        "DelayedCall(0, 'clearer', 'one') DelayedCall(0, 'a', 'two') DelayedCall(5, 'b', 'pending')"
        " DelayedCall(0, 'c', 'three')");
    frame(0.1f);
    EXPECT_EQ(takeLog(), "clear(one) a(string:two) c(string:three)");
    EXPECT_EQ(queuedNames(), (std::vector<std::string>{"e"}));
    frame(0.1f);
    EXPECT_EQ(takeLog(), "e(string:fresh)");

    run("DelayedCall(1, 'a', 'gone') DelayedCall(2, 'b')");
    CScriptSystem::ClearDelayedCalls();
    EXPECT_EQ(CScriptSystem::DelayedCallCount(), 0);
    frame(5.0f);
    EXPECT_EQ(takeLog(), "");
}

TEST_F(DelayedCallTest, ErrorsInDelayedCallsAreReportedAndTheRestRun) {
    run("function bad(x) error('broken ' .. x) end");
    run("DelayedCall(0, 'bad', 'one') DelayedCall(0, 'undefinedFunction') DelayedCall(0, 'a', 'after')");
    frame(0.1f);
    EXPECT_EQ(takeLog(), "a(string:after)");
    EXPECT_TRUE(reported("CScriptSystem::Call", "bad"));
    EXPECT_TRUE(reported("CScriptSystem::Call", "undefinedFunction"));
}

TEST_F(DelayedCallTest, CloseDropsPendingCalls) {
    run("DelayedCall(1, 'a', 'held')");
    CScriptSystem::Close();
    EXPECT_EQ(CScriptSystem::DelayedCallCount(), 0);
    CScriptSystem::UpdateDelayedCalls(2.0f);  // no state: nothing
    CScriptSystem::Init();
    ASSERT_NE(CScriptSystem::State(), nullptr);
    run(kLogger);
    frame(2.0f);
    EXPECT_EQ(takeLog(), "");
}

// A due call that switches the scene takes the scene of the calls due with it along: they
// are dropped unrun, while calls queued by the new scene wait for their own time.
TEST_F(DelayedCallTest, ASceneSwitchStopsTheRunOfDueCalls) {
    const ScriptBinding rows[] = {{"SwitchScene", &switchScene}, {nullptr, nullptr}};
    CScriptSystem::RegisterFunctions(rows, 2);
    run("function switcher() a() SwitchScene() DelayedCall(0.5, 'c') end");
    run("DelayedCall(0.1, 'b') DelayedCall(0.1, 'switcher') DelayedCall(0.1, 'd') DelayedCall(2, 'e')");
    frame(0.2f);
    EXPECT_EQ(takeLog(), "b() a()");
    EXPECT_EQ(queuedNames(), (std::vector<std::string>{"e", "c"}));
    frame(0.5f);
    EXPECT_EQ(takeLog(), "c()");
}
