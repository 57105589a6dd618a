#pragma once
// Set-up shared by the story tests: every file name the loaders ask for, in order, over
// files kept in memory; a script state; the inventory model and panel the scenes fill;
// and the reports seen while a test runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/report_error.h"
#include "game/app/game_globals.h"
#include "game/script/script_system.h"
#include "game/ui/inventory.h"
#include "game/ui/inventory_presenter.h"
#include "tests/fixtures/memory_provider.h"

namespace storytest {

// Asked before every other provider; answers from its own files.
class RequestLog : public zephra::filesystem::IProvider {
public:
    RequestLog() { zephra::filesystem::registerProvider(this); }
    ~RequestLog() override { zephra::filesystem::unregisterProvider(this); }
    RequestLog(const RequestLog&) = delete;
    RequestLog& operator=(const RequestLog&) = delete;

    zephra::filesystem::File* open(const char* fileName) override {
        names.emplace_back(fileName);
        return store.open(fileName);
    }
    zephra::filesystem::File* first() override { return store.first(); }
    zephra::filesystem::File* next(zephra::filesystem::File* file) override { return store.next(file); }
    void add(const std::string& name, std::string bytes) { store.add(name, std::move(bytes)); }

    fixtures::MemoryProvider store;
    std::vector<std::string> names;
};

inline std::vector<std::string>& Reports() {
    static std::vector<std::string> reports;
    return reports;
}

class StoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reports().clear();
        SetReportObserver([](const char* operation, const char* detail1, const char*) {
            Reports().push_back(std::string(operation) + " " + (detail1 ? detail1 : ""));
        });
        CScriptSystem::Init();
        GameGlobals::inventory = new CInventory;
        GameGlobals::inventoryPresenter = new nl::InventoryPresenter;
        files.names.clear();
    }
    void TearDown() override {
        GameGlobals::currentScene = nullptr;
        GameGlobals::inventoryPresenter->release();
        GameGlobals::inventoryPresenter = nullptr;
        GameGlobals::inventory->release();
        GameGlobals::inventory = nullptr;
        CScriptSystem::Close();
        SetReportObserver(nullptr);
    }
    void run(const std::string& lua) { ASSERT_TRUE(CScriptSystem::RunBuffer(lua.c_str())) << lua; }

    RequestLog files;
};

}  // namespace storytest
