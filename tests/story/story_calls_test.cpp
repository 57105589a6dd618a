// The story's scripts, read as text, call every function the game registers for them: a
// function the story never calls is a function the playthrough never tries.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/app/script_functions.h"

namespace {

const std::filesystem::path kStory = std::filesystem::path(NL_SOURCE_DIR) / "sample" / "story";

bool IsNameCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// The length of a long bracket's opening ("[[", "[=[", ...) at `at`, 0 when there is none;
// `level` gets its number of '='.
size_t LongBracketOpening(const std::string& text, size_t at, size_t* level) {
    if (at >= text.size() || text[at] != '[') return 0;
    size_t i = at + 1;
    while (i < text.size() && text[i] == '=') ++i;
    if (i >= text.size() || text[i] != '[') return 0;
    *level = i - at - 1;
    return i - at + 1;
}

// The script with its comments and string literals blanked out, so that a name inside
// either is not taken for a call.
std::string CodeOnly(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    auto skipLong = [&](size_t level) {
        const std::string close = "]" + std::string(level, '=') + "]";
        const size_t end = text.find(close, i);
        i = end == std::string::npos ? text.size() : end + close.size();
        out += ' ';
    };
    while (i < text.size()) {
        size_t level = 0;
        if (text.compare(i, 2, "--") == 0) {
            i += 2;
            if (const size_t n = LongBracketOpening(text, i, &level)) {
                i += n;
                skipLong(level);
            } else {
                while (i < text.size() && text[i] != '\n') ++i;
            }
        } else if (const size_t n = LongBracketOpening(text, i, &level)) {
            i += n;
            skipLong(level);
        } else if (text[i] == '"' || text[i] == '\'') {
            const char quote = text[i++];
            while (i < text.size() && text[i] != quote && text[i] != '\n') i += text[i] == '\\' ? 2 : 1;
            ++i;
            out += "\"\"";
        } else {
            out += text[i++];
        }
    }
    return out;
}

// A call of the global: its name standing alone (not a field, a method or part of a longer
// name, nor the name of a function being defined), then an opening parenthesis.
bool Calls(const std::string& code, const std::string& name) {
    for (size_t at = code.find(name); at != std::string::npos; at = code.find(name, at + 1)) {
        if (at > 0) {
            const char before = code[at - 1];
            if (IsNameCharacter(before) || before == '.' || before == ':') continue;
        }
        size_t after = at + name.size();
        if (after < code.size() && IsNameCharacter(code[after])) continue;
        while (after < code.size() && std::isspace(static_cast<unsigned char>(code[after]))) ++after;
        if (after >= code.size() || code[after] != '(') continue;
        size_t word = at;
        while (word > 0 && std::isspace(static_cast<unsigned char>(code[word - 1]))) --word;
        if (word >= 8 && code.compare(word - 8, 8, "function") == 0) continue;
        return true;
    }
    return false;
}

std::string StoryCode() {
    std::string code;
    for (const auto& entry : std::filesystem::directory_iterator(kStory)) {
        if (entry.path().extension() != ".lua") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        code += CodeOnly(text.str()) + "\n";
    }
    return code;
}

TEST(StoryScripts, TheReaderTellsACallFromAMention) {
    struct Case {
        const char* script;
        bool call;
    };
    const Case cases[] = {
        {"SoundPlay('x')", true},
        {"if a then SoundPlay ('x') end", true},
        {"local f = SoundPlay", false},
        {"-- SoundPlay('x')", false},
        {"--[[ SoundPlay('x') ]] x = 1", false},
        {"--[==[ ]] SoundPlay('x') ]==]", false},
        {"Log(\"SoundPlay('x')\")", false},
        {"t.SoundPlay('x')", false},
        {"t:SoundPlay('x')", false},
        {"MySoundPlay('x')", false},
        {"SoundPlayer('x')", false},
        {"function SoundPlay(file) end", false},
        {"x = [[ SoundPlay('x') ]]", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Calls(CodeOnly(c.script), "SoundPlay"), c.call) << c.script;
}

// The functions that act on a scene's overlay documents: no scene of the game has any, so a
// call could only report the document missing, and a story that made one would be at fault.
const std::vector<std::string> kNeverCalled = {"OverlayDocumentAppear", "OverlayDocumentDisappear"};

TEST(StoryScripts, CallEveryRegisteredFunctionThatCanAct) {
    ASSERT_TRUE(std::filesystem::is_directory(kStory)) << kStory;
    const std::string code = StoryCode();
    ASSERT_FALSE(code.empty());
    std::vector<std::string> uncalled;
    int registered = 0;
    for (const ScriptBinding* row = kScriptBindings; row->name && row->function; ++row) {
        ++registered;
        if (!Calls(code, row->name)) uncalled.push_back(row->name);
    }
    EXPECT_EQ(registered, kScriptFunctionCount);
    std::ostringstream list;
    for (const std::string& name : uncalled) list << " " << name;
    EXPECT_EQ(uncalled, kNeverCalled) << uncalled.size() << " functions no story script calls:" << list.str();
}

}  // namespace
