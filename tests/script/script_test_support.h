/*
 * Gives script tests a freshly started script state and a record of the errors reported while they
 * run. SetUp empties the shared list and installs the observer before Init, so reports made during
 * start-up are kept too. A test then runs script text, reads globals back as strings and searches
 * the reports, and may put its folder behind the file providers.
 */
#pragma once
#include <gtest/gtest.h>
#include <lua.hpp>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/report_error.h"
#include "engine/filesystem/file.h"
#include "engine/filesystem/pak_provider.h"
#include "engine/filesystem/storage_provider.h"
#include "game/script/script_system.h"
#include "tests/fixtures/fixture_files.h"

namespace scripttest {

struct Report {
    std::string operation, detail1, detail2;
};

inline std::vector<Report>& reports() {
    static std::vector<Report> list;
    return list;
}

inline void collectReport(const char* op, const char* d1, const char* d2) {
    reports().push_back({op ? op : "", d1 ? d1 : "", d2 ? d2 : ""});
}

// A fresh script state per test, the reports collected, and the loose-file and package
// providers over a temporary folder once files() has been called.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        reports().clear();
        SetReportObserver(&collectReport);
        CScriptSystem::Init();
        ASSERT_NE(CScriptSystem::State(), nullptr);
    }

    void TearDown() override {
        CScriptSystem::ClearDelayedCalls();
        CScriptSystem::Close();
        SetReportObserver(nullptr);
        // The registry was given raw pointers, so it is emptied here, before the fixture's
        // destructor frees both providers.
        zephra::filesystem::resetProviders();
    }

    // Registers both providers over the folder as it is now.
    void mountFolder() {
        // Must come first: the assignments below delete the providers of an earlier call.
        zephra::filesystem::resetProviders();
        pak_ = std::make_unique<CCorvexPakProvider>(EngineString(dir_.path().c_str()));
        loose_ = std::make_unique<CCorvexStorageProvider>(EngineString(dir_.path().c_str()));
        zephra::filesystem::registerProvider(loose_.get());
        zephra::filesystem::registerProvider(pak_.get());
    }

    int top() const { return lua_gettop(CScriptSystem::State()); }

    void run(const char* text) { ASSERT_TRUE(CScriptSystem::RunBuffer(text)) << text; }

    // A global of the scripts as text ("nil" when absent).
    std::string global(const char* name) {
        lua_State* L = CScriptSystem::State();
        lua_getglobal(L, name);
        // lua_isstring also accepts numbers, so a global 5 reads as "5"; the conversion touches
        // only the stack copy.
        std::string out = lua_isnil(L, -1) ? "nil" : lua_isstring(L, -1) ? lua_tostring(L, -1)
                          : lua_isboolean(L, -1)                         ? (lua_toboolean(L, -1) ? "true" : "false")
                                                                         : luaL_typename(L, -1);
        lua_pop(L, 1);
        return out;
    }

    bool reported(const char* operation, const char* detail1 = nullptr) const {
        for (const Report& r : reports())
            if (r.operation == operation && (!detail1 || r.detail1 == detail1)) return true;
        return false;
    }

    // Declared before the providers, so it is destroyed after them.
    fixtures::TempDir dir_;
    std::unique_ptr<CCorvexPakProvider> pak_;
    std::unique_ptr<CCorvexStorageProvider> loose_;
};

}  // namespace scripttest
