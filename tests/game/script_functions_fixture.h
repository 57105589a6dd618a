#pragma once
// The game started on a small data folder with scene00 current and two real locations in
// it, "room" (every kind of object, from the location fixture) and "hall" (empty), the
// item table "items" (cup, key, coin, item0 .. item23, then 7), a sound "a.wav" and an actor
// "guide", all served from memory. Scripts
// run in the game's own state through the frame driver, whose recorder logs every event.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/report_error.h"
#include "engine/scene3d/mesh_collector.h"
#include "engine/scene3d/mesh_reader.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/script/script_system.h"
#include "game/ui/inventory.h"
#include "game/ui/inventory_presenter.h"
#include "game/world/actor.h"
#include "content/story/tutorial_scenes.h"
#include "game/world/location.h"
#include "content/minigames/mini_game.h"
#include "game/world/scene.h"
#include "tests/fixtures/actor_writer.h"
#include "tests/fixtures/emitter_writer.h"
#include "tests/fixtures/game_data_folder.h"
#include "tests/fixtures/game_driver.h"
#include "tests/fixtures/location_fixture.h"
#include "tests/fixtures/mesh_writer.h"
#include "tests/fixtures/registered_files.h"
#include "tests/fixtures/wave_writer.h"

namespace scripttest {

// A script run on a fresh scene, then an expression whose results are compared.
struct ScriptCase {
    const char* what;
    const char* script;
    const char* probe;
    const char* expected;  // as eval gives it
};

inline std::vector<std::string>& reports() {
    static std::vector<std::string> lines;
    return lines;
}

inline void collect(const char* op, const char* d1, const char* d2) {
    reports().push_back(std::string(op ? op : "") + "|" + (d1 ? d1 : "") + "|" + (d2 ? d2 : ""));
}

class ScriptFunctionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        reports().clear();
        game = std::make_unique<fixtures::GameDriver>(data.path(), fixtures::GameDriver::Options::recording());
        ASSERT_TRUE(game->ok());
        files = std::make_unique<fixtures::RegisteredFiles>();
        fixtures::addLocationFiles(*files);
        // Sparks that outlive a one-second step, so running ahead leaves some to see.
        fixtures::EmitterSpec spark;
        spark.maxParticles = 4;
        spark.maxLifetime = 10.0f;
        files->add("spark.emt", fixtures::emitterXml(spark));
        files->add("room.xml", fixtures::fullLocationXml());
        files->add("hall.xml", "<location name=\"hall\" script=\"hall.lua\"/>");
        files->add("hall.lua", "hall_loaded = true\n");
        std::string items = "cup;Cup;Cups;0;0\r\nkey;Key;Keys;1;1\r\ncoin;Coin;Coins;2;2\r\n";
        for (int i = 0; i < 24; ++i) items += "item" + std::to_string(i) + ";Item;Items;0;0\r\n";
        // An item keyed by a number, which the scripts may pass as one.
        items += "7;Seven;Sevens;0;0\r\n";
        files->add("items.csv", items);
        fixtures::WaveSpec wave;
        files->add("a.wav", fixtures::waveFile(wave, fixtures::sineTonePcm(22050, 16, 1, 440.0, 0.5, 0.5)));
        addGuideFiles();
        SetReportObserver(&collect);
    }

    void TearDown() override {
        SetReportObserver(nullptr);
        // The scene owns what the test put into it and lets it go at the game's shutdown, before
        // the device and the meshes it draws with.
        scene = nullptr;
        room = hall = nullptr;
        guide = nullptr;
        game.reset();
        MeshReaderTable::remove(&meshReader);
        CMeshCollector::Clear();
        files.reset();
    }

    // scene00 current with both locations, the item table loaded in model and panel, the
    // guide in the scene; with startRoom the room is the current view.
    void startScene(bool startRoom = true) {
        CGameApp::StartScene("scene00", nullptr);
        scene = GameGlobals::currentScene;
        ASSERT_NE(scene, nullptr);
        // The first scene asks its tutorial question in its first update, and the box would
        // hold the game's update: these tests take it as asked.
        scene->registerQuest(nl::Scene00::kQuestAsked);
        scene->setQuestState(nl::Scene00::kQuestAsked, true);
        room = new nl::Location("room", scene);
        hall = new nl::Location("hall", scene);
        scene->addLocation(room);
        scene->addLocation(hall);
        ASSERT_TRUE(room->load("room.xml"));
        ASSERT_TRUE(hall->load("hall.xml"));
        guide = CActor::loadFromFile("guide.act", "guide", nullptr);
        ASSERT_NE(guide, nullptr);
        scene->addActor(guide);
        inventory()->loadItemTable("items");
        panel()->loadItemTable("items");
        if (startRoom) scene->startLocation("room");
        game->clearEvents();
        reports().clear();
    }

    // Runs the expression and gives its results as "count:first,second".
    std::string eval(const std::string& expression) {
        const std::string lua = "probeResult = (function(...) local n = select('#', ...) local s = {} "
                                "for i = 1, n do s[i] = tostring((select(i, ...))) end "
                                "return n .. ':' .. table.concat(s, ',') end)(" +
                                expression + ")";
        if (!game->runScript(lua)) return "error";
        lua_State* state = CScriptSystem::State();
        lua_getfield(state, LUA_GLOBALSINDEX, "probeResult");
        std::string out = lua_tostring(state, -1) ? lua_tostring(state, -1) : "nil";
        lua_pop(state, 1);
        return out;
    }

    bool run(const std::string& lua) { return game->runScript(lua); }

    // A fresh game for the next case of a table.
    void restart() {
        TearDown();
        SetUp();
    }

    template <size_t N>
    void expectEach(const ScriptCase (&cases)[N]) {
        for (const ScriptCase& c : cases) {
            SCOPED_TRACE(c.what);
            startScene();
            ASSERT_TRUE(run(c.script));
            EXPECT_EQ(eval(c.probe), c.expected);
            restart();
        }
    }

    static CInventory* inventory() { return GameGlobals::inventory; }
    static nl::InventoryPresenter* panel() { return GameGlobals::inventoryPresenter; }

    // {count, needed} of the item's slot; {-1, -1} without one.
    std::pair<int, int> slotOf(const char* item) {
        const InventorySlot* slot = inventory()->findSlot(item);
        return slot ? std::make_pair(slot->count, slot->needed) : std::make_pair(-1, -1);
    }

    fixtures::GameDataFolder data;
    std::unique_ptr<fixtures::GameDriver> game;
    std::unique_ptr<fixtures::RegisteredFiles> files;
    // Owned by the scene once added.
    nl::Location* room = nullptr;
    nl::Location* hall = nullptr;
    CActor* guide = nullptr;
    nl::Scene* scene = nullptr;
    CMshReader meshReader;

private:
    // An arm with one idle clip, one talk clip and a clip by name.
    void addGuideFiles() {
        using namespace meshtool;
        MeshReaderTable::add(&meshReader);
        files->add("arm.msh", buildMesh(armMesh()));
        files->add("arm.msi", buildInstanceBin("arm.msh", {MaterialSpec{}}));
        for (const char* clip : {"idle_a.mea", "talk_a.mea", "wave.mea"})
            files->add(clip, buildMea(armBendClip(11, 10.0f, 1.0f)));
        fixtures::ActorFileSpec spec;
        spec.meshInstance = "arm.msi";
        spec.clips = {{"idle_a.mea", "idle", 1.0f}, {"talk_a.mea", "talk", 1.0f}, {"wave.mea", {}, {}}};
        files->add("guide.act", fixtures::actorFileBytes(spec));
    }
};

}  // namespace scripttest
