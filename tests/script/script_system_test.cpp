/*
 * Drives CScriptSystem against a real Lua state and checks what the scripts saw, what the C++
 * caller got back and what was reported. Script snippets leave their findings in Lua globals,
 * which the tests then read back as text, and a recorder function defined in Lua notes the type
 * and value of each argument it receives. The script state and the report list are shared, static
 * data, so a test that compares counts or positions in that list depends on what ran before it.
 * Many of the tests also compare the height of the Lua stack before and after a call, since a slot
 * left behind by an event would add up over a session.
 */
#include "tests/script/script_test_support.h"

#include "tests/fixtures/pak_fixture.h"

using scripttest::ScriptTest;
using scripttest::reports;

namespace {

// Records every argument's type and value, so a test sees exactly what a call passed.
const char kRecorder[] = R"(
function record(...)
  local parts = {}
  for i = 1, select('#', ...) do
    local v = select(i, ...)
    parts[#parts + 1] = type(v) .. ':' .. tostring(v)
  end
  seen = table.concat(parts, ',')
  last = {...}
  calls = (calls or 0) + 1
  return 99
end
)";

}  // namespace

TEST_F(ScriptTest, StandardLibrariesAndOwnFunctionsAreThere) {
    run("libs = type(string) .. type(table) .. type(math) .. type(io) .. type(os) .. type(debug) .. type(package)"
        " .. type(coroutine) .. type(Log) .. type(DelayedCall)");
    // Eight library tables, then the game's own two functions. A missing name would not raise an
    // error here, because type(nil) gives "nil", which would stand in the text at that name's
    // place.
    EXPECT_EQ(global("libs"), "tabletabletabletabletabletabletabletablefunctionfunction");
}

TEST_F(ScriptTest, ScriptFilesLoadFromLooseFilesAndArchives) {
    // The file lies under "scripts/" but is asked for below by its bare name, as are the archived
    // ones. Its CR LF line end must not trouble the Lua compiler.
    ASSERT_TRUE(fixtures::writeFile(dir_.file("scripts/global.lua"), "fromLoose = 'loose'\r\nfunction shared() return 1 end"));
    // The last entry passes its length because a string built from the bare literal would end at
    // the NUL: 18 characters before it, the NUL itself and 17 after it make 36.
    ASSERT_TRUE(fixtures::writePak(dir_.file("data/scripts.pak"),
                                   {{"scripts/scene01.lua", "fromPlain = 'plain'", false, false},
                                    {"scripts/scene02.lua", std::string("fromPacked = 'packed' -- ") + std::string(400, 'x'), true,
                                     true},
                                    {"scripts/scene03.lua", std::string("fromNul = 'before'\0fromNul = 'after'", 36), false,
                                     false}}));
    mountFolder();
    const int before = top();
    EXPECT_TRUE(CScriptSystem::AddScriptFile("global.lua"));
    EXPECT_TRUE(CScriptSystem::AddScriptFile("scene01.lua"));
    EXPECT_TRUE(CScriptSystem::AddScriptFile("scene02.lua"));
    EXPECT_TRUE(CScriptSystem::AddScriptFile("scene03.lua"));  // runs up to its first NUL
    EXPECT_EQ(top(), before);
    EXPECT_EQ(global("fromLoose"), "loose");
    EXPECT_EQ(global("fromPlain"), "plain");
    EXPECT_EQ(global("fromPacked"), "packed");
    // Had the text after the NUL been run as well, this would read "after".
    EXPECT_EQ(global("fromNul"), "before");
    EXPECT_TRUE(reports().empty());
}

TEST_F(ScriptTest, BrokenScriptFilesAreReportedAndDefineNothing) {
    ASSERT_TRUE(fixtures::writeFile(dir_.file("empty.lua"), ""));
    // The first line is valid by itself, so a loader that ran the file line by line would define
    // early before it met the error.
    ASSERT_TRUE(fixtures::writeFile(dir_.file("syntax.lua"), "function early() end\nx = = 1"));
    ASSERT_TRUE(fixtures::writeFile(dir_.file("raises.lua"), "partly = 1\nerror('stop here')\npartly = 2"));
    // The three returned values have to be dropped by the loader, which the stack check in the
    // loop shows.
    ASSERT_TRUE(fixtures::writeFile(dir_.file("returns.lua"), "return 1, 2, 3"));
    mountFolder();
    const int before = top();
    struct Case {
        const char* file;
        bool result;
    } cases[] = {{"missing.lua", false}, {"empty.lua", false}, {"syntax.lua", false}, {"raises.lua", false},
                 {"returns.lua", true}};
    for (const Case& c : cases) {
        reports().clear();
        EXPECT_EQ(CScriptSystem::AddScriptFile(c.file), c.result) << c.file;
        EXPECT_EQ(top(), before) << c.file;
        // The comparison works both ways: a failed load must be reported, and a successful one
        // must not be.
        EXPECT_EQ(reported("CScriptSystem::AddScriptFile"), !c.result) << c.file;
    }
    EXPECT_EQ(global("early"), "nil");  // a chunk that does not compile runs none of itself
    EXPECT_EQ(global("partly"), "1");   // a runtime error stops the chunk where it stands
}

TEST_F(ScriptTest, RunBufferKeepsTheStackAsFound) {
    lua_pushinteger(CScriptSystem::State(), 7);  // something of the caller's own
    const int before = top();
    EXPECT_TRUE(CScriptSystem::RunBuffer("return 1, 'two', {}"));
    EXPECT_FALSE(CScriptSystem::RunBuffer("this is not lua"));
    // lua_tostring gives null for a table, so the error text can't be taken from the error value
    // without a check.
    EXPECT_FALSE(CScriptSystem::RunBuffer("error({})"));  // an error value that is no text
    EXPECT_FALSE(CScriptSystem::RunBuffer(nullptr));
    EXPECT_EQ(top(), before);
    // The height alone would not show that the caller's value had been popped and another pushed
    // in its place.
    EXPECT_EQ(lua_tointeger(CScriptSystem::State(), -1), 7);
    EXPECT_TRUE(reported("CScriptSystem::RunBuffer"));
}

TEST_F(ScriptTest, EventsPassEachArgumentKind) {
    run(kRecorder);
    const int before = top();
    ScriptArg odd;
    // A kind that matches none of the three makers used below. It reaches the script as nil, like
    // a null string, and both keep their position: the number after them is still the third
    // argument. DelayedCall differs, as it leaves nil out and closes the gap.
    odd.kind = 7;
    struct Case {
        std::vector<ScriptArg> args;
        const char* seen;
    } cases[] = {
        {{}, ""},
        {{ScriptArg::Boolean(true), ScriptArg::Boolean(false)}, "boolean:true,boolean:false"},
        {{ScriptArg::Number(2.5f), ScriptArg::Number(-3.0f)}, "number:2.5,number:-3"},
        {{ScriptArg::String("loc01"), ScriptArg::String("")}, "string:loc01,string:"},
        {{ScriptArg::String(nullptr), odd, ScriptArg::Number(1.0f)}, "nil:nil,nil:nil,number:1"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(CScriptSystem::Call("record", c.args.data(), static_cast<int>(c.args.size())));
        EXPECT_EQ(global("seen"), c.seen);
        // The recorder returns 99 on each call, so Call has to discard a result nobody asked for.
        EXPECT_EQ(top(), before);
    }
    // A float reaches the scripts widened, not rounded to a short decimal.
    ScriptArg tenth = ScriptArg::Number(0.1f);
    EXPECT_TRUE(CScriptSystem::Call("record", &tenth, 1));
    // 0.1f widened to a double is about 0.1000000015: not equal to Lua's 0.1, yet only some 1.5e-9
    // away, well inside the 1e-7 allowed.
    run("widened = last[1] ~= 0.1 and math.abs(last[1] - 0.1) < 1e-7");
    EXPECT_EQ(global("widened"), "true");

    EXPECT_TRUE(CScriptSystem::CallStr("record", "a"));
    EXPECT_EQ(global("seen"), "string:a");
    EXPECT_TRUE(CScriptSystem::CallBool("record", true));
    EXPECT_EQ(global("seen"), "boolean:true");
    EXPECT_TRUE(CScriptSystem::CallStrStr("record", "first", "second"));
    EXPECT_EQ(global("seen"), "string:first,string:second");
    EXPECT_TRUE(CScriptSystem::CallBoolStr("record", false, "mg01"));
    EXPECT_EQ(global("seen"), "boolean:false,string:mg01");
    EXPECT_EQ(top(), before);

    float result = 0.0f;
    EXPECT_TRUE(CScriptSystem::CallGetNumber("record", &result));
    EXPECT_EQ(result, 99.0f);
    // CallGetNumber passes no arguments, so the recorder has nothing to list.
    EXPECT_EQ(global("seen"), "");
    EXPECT_EQ(top(), before);
    EXPECT_TRUE(reports().empty());
}

TEST_F(ScriptTest, FailedCallsReturnFalseAndLeaveTheStackAlone) {
    run(kRecorder);
    run("notAFunction = 5\nfunction raises(x) error('bad ' .. tostring(x)) end\nfunction raisesTable() error({}) end\n"
        "function adds(x) return x + 1 end");
    lua_pushstring(CScriptSystem::State(), "caller's own");
    const int before = top();
    for (int i = 0; i < 100; ++i) {
        // Nothing defines this function, so the look-up gives nil, which can't be called.
        ASSERT_FALSE(CScriptSystem::CallStr("loc01_start", "x"));
        ASSERT_FALSE(CScriptSystem::CallStr("raises", "x"));
        ASSERT_FALSE(CScriptSystem::Call("notAFunction", nullptr, 0));
        ASSERT_FALSE(CScriptSystem::Call("raisesTable", nullptr, 0));
        // Lua does no arithmetic on a boolean, so true + 1 raises an error inside the function.
        ASSERT_FALSE(CScriptSystem::CallBool("adds", true));  // an argument the function can't use
        ASSERT_EQ(top(), before);
    }
    EXPECT_FALSE(CScriptSystem::Call(nullptr, nullptr, 0));
    EXPECT_EQ(top(), before);
    EXPECT_STREQ(lua_tostring(CScriptSystem::State(), -1), "caller's own");
    ASSERT_FALSE(reports().empty());
    // Reports stand in the order of the calls in the loop: the undefined function first, then the
    // one that raises. The first detail is the function's name, the second the error message.
    EXPECT_EQ(reports()[0].operation, "CScriptSystem::Call");
    EXPECT_EQ(reports()[0].detail1, "loc01_start");
    EXPECT_EQ(reports()[1].detail1, "raises");
    // Lua puts the chunk and line in front of the text given to error, so the message is searched
    // and not compared whole.
    EXPECT_NE(reports()[1].detail2.find("bad x"), std::string::npos);
    // The next event still works.
    EXPECT_TRUE(CScriptSystem::CallStr("record", "after"));
    EXPECT_EQ(global("seen"), "string:after");
}

TEST_F(ScriptTest, GlobalsWithAStrictMetatableDoNotBringTheGameDown) {
    // A common script guard: reading an undefined global raises an error. The look-up of
    // an event nobody defines must be caught like any other script error.
    run(kRecorder);
    // The recorder reads calls before it first sets it. Under the guard installed next, that read
    // would itself raise an error, so the global has to exist beforehand.
    run("calls = 0");
    run("setmetatable(_G, {__index = function(_, k) error('undefined global ' .. k, 2) end})");
    const int before = top();
    float out = 1.0f;
    EXPECT_FALSE(CScriptSystem::CallStr("loc01_start", "x"));
    EXPECT_FALSE(CScriptSystem::CallGetNumber("scene01_nextStep", &out));
    // A failed call leaves the caller's number as it was, so a default set before the call
    // survives.
    EXPECT_EQ(out, 1.0f);
    EXPECT_EQ(top(), before);
    EXPECT_TRUE(reported("CScriptSystem::Call", "loc01_start"));
    EXPECT_TRUE(CScriptSystem::CallStr("record", "still"));
    EXPECT_EQ(global("seen"), "string:still");
    // An __index that supplies the function is honoured.
    run("setmetatable(_G, {__index = function(_, k) if k == 'provided' then return record end end})");
    // "provided" is never stored in the globals table, so a raw look-up would miss it; the look-up
    // has to go through __index.
    EXPECT_TRUE(CScriptSystem::CallStr("provided", "via index"));
    EXPECT_EQ(global("seen"), "string:via index");
    EXPECT_EQ(top(), before);
}

// Every way the game runs script code is bounded by its count of instructions: a script
// that never returns fails like one that raised an error, with the stack as it was, and
// the state takes the next call as usual.
TEST_F(ScriptTest, EveryWayIntoTheScriptsStopsAScriptThatNeverReturns) {
    run(kRecorder);
    // The loop calls nothing and never ends by itself, so only a check made between its
    // instructions can stop it.
    run("function forever() while true do end end");
    const int before = top();
    float out = 3.0f;
    EXPECT_FALSE(CScriptSystem::Call("forever", nullptr, 0));
    EXPECT_FALSE(CScriptSystem::CallGetNumber("forever", &out));
    EXPECT_FALSE(CScriptSystem::RunBuffer("while true do end"));
    EXPECT_EQ(out, 3.0f);
    EXPECT_EQ(top(), before);
    ASSERT_EQ(reports().size(), 3u);
    EXPECT_EQ(reports()[0].operation, "CScriptSystem::Call");
    EXPECT_EQ(reports()[0].detail1, "forever");
    EXPECT_NE(reports()[0].detail2.find("stopped after"), std::string::npos);
    // Unlike the reports of Call, this one carries the name of the operation the caller used.
    EXPECT_EQ(reports()[1].operation, "CScriptSystem::CallGetNumber");
    EXPECT_EQ(reports()[1].detail1, "forever");
    EXPECT_NE(reports()[1].detail2.find("stopped after"), std::string::npos);
    // A script run is named by its chunk, in the message that says where it stood.
    EXPECT_EQ(reports()[2].operation, "CScriptSystem::RunBuffer");
    // A buffer has no function name to report, so the message itself is the first detail. Lua
    // names a chunk loaded from text after that text, which is why the script's source is found in
    // it.
    EXPECT_NE(reports()[2].detail1.find("while true do end"), std::string::npos) << reports()[2].detail1;
    EXPECT_NE(reports()[0].detail2.find(":1: stopped after"), std::string::npos) << "where it stood";
    EXPECT_NE(reports()[2].detail1.find("stopped after"), std::string::npos);
    EXPECT_EQ(lua_gethook(CScriptSystem::State()), nullptr) << "no count runs between calls";
    EXPECT_TRUE(CScriptSystem::CallStr("record", "after"));
    EXPECT_EQ(global("seen"), "string:after");
}

TEST_F(ScriptTest, CallGetNumberReadsOneNumericResult) {
    // A numeric string counts as a number and "soon" does not. Of the results 7 and 8 the first is
    // taken; reading whatever was left on top would give 8.
    run("function num() return 4 end\nfunction text() return '2.5' end\nfunction word() return 'soon' end\n"
        "function none() end\nfunction tab() return {} end\nfunction two() return 7, 8 end\n"
        "function raises() error('no') end");
    const int before = top();
    struct Case {
        const char* name;
        bool ok;
        float value;
    } cases[] = {{"num", true, 4.0f},   {"text", true, 2.5f},    {"two", true, 7.0f},    {"word", false, -1.0f},
                 {"none", false, -1.0f}, {"tab", false, -1.0f}, {"raises", false, -1.0f}, {"missing", false, -1.0f}};
    for (const Case& c : cases) {
        // No function here returns -1, so finding it afterwards proves that a failed call wrote
        // nothing.
        float out = -1.0f;
        EXPECT_EQ(CScriptSystem::CallGetNumber(c.name, &out), c.ok) << c.name;
        EXPECT_EQ(out, c.value) << c.name;
        EXPECT_EQ(top(), before) << c.name;
    }
}

TEST_F(ScriptTest, RegistrationStopsAtTheEndRowOrTheRowLimit) {
    static int hits = 0;
    auto hit = [](lua_State*) -> int {
        ++hits;
        return 0;
    };
    // The end row is recognised by its null name even though it has a function, and the row behind
    // it is not reached.
    const ScriptBinding rows[] = {{"RowOne", hit}, {"RowTwo", hit}, {nullptr, hit}, {"AfterEnd", hit}};
    EXPECT_TRUE(CScriptSystem::RegisterFunctions(rows, 4));
    EXPECT_EQ(global("RowOne"), "function");
    EXPECT_EQ(global("RowTwo"), "function");
    EXPECT_EQ(global("AfterEnd"), "nil");

    // A null function ends the table just as a null name does, and this still counts as success.
    const ScriptBinding noFunction[] = {{"Lonely", nullptr}, {"Behind", hit}};
    EXPECT_TRUE(CScriptSystem::RegisterFunctions(noFunction, 2));
    EXPECT_EQ(global("Lonely"), "nil");
    EXPECT_EQ(global("Behind"), "nil");

    // There is no end row here, so only the row count passed in stops the walk, after LimitA.
    const ScriptBinding limited[] = {{"LimitA", hit}, {"LimitB", hit}};
    EXPECT_TRUE(CScriptSystem::RegisterFunctions(limited, 1));
    EXPECT_EQ(global("LimitA"), "function");
    EXPECT_EQ(global("LimitB"), "nil");

    // The game's own table is walked by Init up to its end row.
    int rows_ = 0;
    const ScriptBinding* table = ScriptBindings();
    while (rows_ < kScriptBindingRowLimit && table[rows_].name) ++rows_;
    // The end row must come before the limit; otherwise the last functions of a grown table would
    // be left out without any failure.
    EXPECT_LT(rows_, kScriptBindingRowLimit);
    for (int i = 0; i < rows_; ++i) EXPECT_EQ(global(table[i].name), "function") << table[i].name;

    run("RowOne() RowTwo()");
    EXPECT_EQ(hits, 2);
}

TEST_F(ScriptTest, LogHandsItsTextToTheReports) {
    // Only a call with exactly one text or number is logged. The number 5 arrives as the text "5";
    // no value, two values, a table and nil are dropped.
    run("Log('hello') Log(5) Log() Log('a', 'b') Log({}) Log(nil)");
    std::vector<std::string> logged;
    for (const auto& r : scripttest::reports())
        if (r.operation == "CScriptSystem::LuaLog") logged.push_back(r.detail1);
    EXPECT_EQ(logged, (std::vector<std::string>{"hello", "5"}));
}

TEST(ScriptSystemWithoutState, EveryOperationDoesNothing) {
    // A plain TEST, without the fixture. The state is static, so this holds only when no earlier
    // test has left one open.
    ASSERT_EQ(CScriptSystem::State(), nullptr);
    float out = 3.0f;
    EXPECT_FALSE(CScriptSystem::RunBuffer("x = 1"));
    EXPECT_FALSE(CScriptSystem::AddScriptFile("global.lua"));
    EXPECT_FALSE(CScriptSystem::CallStr("anything", "x"));
    EXPECT_FALSE(CScriptSystem::CallGetNumber("anything", &out));
    EXPECT_EQ(out, 3.0f);
    // The row itself is valid, so the refusal below can only come from the missing state.
    const ScriptBinding rows[] = {{"X", CScriptSystem::LuaLog}, {nullptr, nullptr}};
    EXPECT_FALSE(CScriptSystem::RegisterFunctions(rows, 2));
    CScriptSystem::UpdateDelayedCalls(1.0f);
    CScriptSystem::ClearDelayedCalls();
    CScriptSystem::Close();
    // A state closed and made again starts clean.
    CScriptSystem::Init();
    ASSERT_NE(CScriptSystem::State(), nullptr);
    EXPECT_TRUE(CScriptSystem::RunBuffer("x = 1"));
    // Closing again leaves the process without a state, as this test found it.
    CScriptSystem::Close();
    EXPECT_EQ(CScriptSystem::State(), nullptr);
}
