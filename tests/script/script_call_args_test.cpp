/*
 * Checks how ScriptCallArgs reads the values a script passes, by running short scripts that call C
 * functions registered for the tests. One function leaves what it read in g_seen for the C++ side
 * to inspect; the others hand back a result that the script stores in a global. Registration needs
 * a live script state, so the fixture runs the base SetUp first.
 */
#include "tests/script/script_test_support.h"

#include <climits>

#include "game/script/script_call_args.h"

using scripttest::ScriptTest;

namespace {

// What the probe functions saw of their first value.
struct Seen {
    // The defaults mark a value that was not read. No accepted value in the test table equals its
    // default, so a reader that refuses and leaves its output alone can be told from one that
    // succeeds.
    int count = -1;
    bool isText = false, isNumber = false, isFlag = false;
    std::string text = "-";
    float number = -1.0f;
    int integer = -1;
    int flag = -1;  // -1 not a flag
};
Seen g_seen;

int probe(lua_State* L) {
    ScriptCallArgs args(L);
    // Without this reset a refused read would show the value left by the previous call.
    g_seen = Seen();
    g_seen.count = args.count();
    g_seen.isText = args.isText(1);
    g_seen.isNumber = args.isNumber(1);
    g_seen.isFlag = args.isFlag(1);
    const char* text = nullptr;
    // Copied into a std::string because the characters belong to Lua, which may free them once the
    // call has returned.
    if (args.text(1, &text)) g_seen.text = text;
    args.number(1, &g_seen.number);
    args.integer(1, &g_seen.integer);
    bool flag = false;
    if (args.flag(1, &flag)) g_seen.flag = flag ? 1 : 0;
    return ScriptCallArgs::returnNothing();
}

// Modelled on the game's functions: exact count, a text and a flag, a result back.
int exactTwo(lua_State* L) {
    ScriptCallArgs args(L);
    const char* name = nullptr;
    bool on = false;
    // The count is tested first, so the reads that follow run just when both positions are filled.
    // A wrong call ends here with no result and no Lua error.
    if (!args.countIs(2) || !args.text(1, &name) || !args.flag(2, &on)) return ScriptCallArgs::returnNothing();
    return ScriptCallArgs::returnText(L, on ? name : "off");
}

int atLeastOne(lua_State* L) {
    ScriptCallArgs args(L);
    if (!args.countAtLeast(1)) return 0;
    float sum = 0.0f;
    for (int i = 1; i <= args.count(); ++i) {
        float v = 0.0f;
        // A value that does not read as a number is passed over: 1, '2', 'x', 3 add up to 6.
        if (args.number(i, &v)) sum += v;
    }
    return ScriptCallArgs::returnNumber(L, sum);
}

int optionalPair(lua_State* L) {
    ScriptCallArgs args(L);
    if (!args.countBetween(1, 2)) return 0;
    // One value gives false and two give true, while none or three were refused above and give no
    // result at all.
    return ScriptCallArgs::returnFlag(L, args.count() == 2);
}

class ScriptCallArgsTest : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        const ScriptBinding rows[] = {{"Probe", probe},
                                      {"ExactTwo", exactTwo},
                                      {"AtLeastOne", atLeastOne},
                                      {"OptionalPair", optionalPair},
                                      {nullptr, nullptr}};
        CScriptSystem::RegisterFunctions(rows, 5);
    }
};

}  // namespace

// Numbers and numeric strings count as both text and number, and the text keeps its spaces: ' 7 '
// reads as " 7 " and as 7. Integers are cut towards zero, so -2.75 becomes -2, and values beyond
// the int range stop at INT_MAX or INT_MIN. Refused kinds leave the defaults of Seen.
TEST_F(ScriptCallArgsTest, ValuesAreReadByKind) {
    struct Case {
        const char* value;
        bool isText, isNumber, isFlag;
        const char* text;
        float number;
        int integer;
        int flag;
    } cases[] = {
        {"'loc01'", true, false, false, "loc01", -1.0f, -1, -1},
        {"'0.5'", true, true, false, "0.5", 0.5f, 0, -1},
        {"' 7 '", true, true, false, " 7 ", 7.0f, 7, -1},
        {"5", true, true, false, "5", 5.0f, 5, -1},
        {"2.75", true, true, false, "2.75", 2.75f, 2, -1},
        {"-2.75", true, true, false, "-2.75", -2.75f, -2, -1},
        {"1e20", true, true, false, "1e+20", 1e20f, INT_MAX, -1},
        {"-1e20", true, true, false, "-1e+20", -1e20f, INT_MIN, -1},
        {"true", false, false, true, "-", -1.0f, -1, 1},
        {"false", false, false, true, "-", -1.0f, -1, 0},
        {"nil", false, false, false, "-", -1.0f, -1, -1},
        {"{}", false, false, false, "-", -1.0f, -1, -1},
    };
    for (const Case& c : cases) {
        std::string script = std::string("Probe(") + c.value + ")";
        run(script.c_str());
        EXPECT_EQ(g_seen.count, 1) << c.value;
        EXPECT_EQ(g_seen.isText, c.isText) << c.value;
        EXPECT_EQ(g_seen.isNumber, c.isNumber) << c.value;
        EXPECT_EQ(g_seen.isFlag, c.isFlag) << c.value;
        EXPECT_EQ(g_seen.text, c.text) << c.value;
        EXPECT_EQ(g_seen.number, c.number) << c.value;
        EXPECT_EQ(g_seen.integer, c.integer) << c.value;
        EXPECT_EQ(g_seen.flag, c.flag) << c.value;
    }
    run("Probe(0/0)");  // NaN truncates to 0 rather than to whatever the hardware gives
    EXPECT_EQ(g_seen.integer, 0);
    run("Probe()");
    EXPECT_EQ(g_seen.count, 0);
    EXPECT_EQ(g_seen.text, "-");
}

TEST_F(ScriptCallArgsTest, WrongCallsReturnNothingAndRaiseNoError) {
    struct Case {
        const char* expression;
        const char* result;
    } cases[] = {
        {"ExactTwo('lamp', true)", "lamp"},
        {"ExactTwo(12, true)", "12"},
        {"ExactTwo('lamp', false)", "off"},
        {"ExactTwo('lamp', 1)", "nil"},
        {"ExactTwo('lamp', nil)", "nil"},
        {"ExactTwo('lamp')", "nil"},
        {"ExactTwo('lamp', true, 3)", "nil"},
        {"ExactTwo({}, true)", "nil"},
        {"AtLeastOne(1, '2', 'x', 3)", "6"},
        {"AtLeastOne()", "nil"},
        {"OptionalPair('a')", "false"},
        {"OptionalPair('a', 'b')", "true"},
        {"OptionalPair('a', 'b', 'c')", "nil"},
        {"OptionalPair()", "nil"},
    };
    for (const Case& c : cases) {
        const int before = top();
        // The inner parentheses make Lua adjust the call to exactly one value, so a function that
        // returns nothing yields nil. Without them tostring would get no argument and raise an
        // error itself.
        std::string script = std::string("result = tostring((") + c.expression + "))";
        run(script.c_str());
        EXPECT_EQ(global("result"), c.result) << c.expression;
        EXPECT_EQ(top(), before) << c.expression;
    }
    EXPECT_TRUE(scripttest::reports().empty());
}
