// The first dream played through as a player plays it: the old town's finds, the cafe
// table's close-up and its key used on the gate, the desert's feathers, the hint, the
// sundial's puzzle and the dream catcher's first piece, the bat cave's talk, its tile puzzle,
// the ledge's close-up and the shell that opens the tunnel to the first cut-scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/report_error.h"
#include "engine/gui/ctrl.h"
#include "engine/gui/gui_window.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/ui/dialog_system.h"
#include "game/ui/game_cursor.h"
#include "game/ui/hint_display.h"
#include "game/ui/inventory.h"
#include "game/ui/inventory_item_view.h"
#include "game/ui/inventory_presenter.h"
#include "game/world/active_object.h"
#include "game/world/hidden_object.h"
#include "game/world/location.h"
#include "game/world/scene.h"
#include "tests/fixtures/game_driver.h"
#include "tests/playthrough/solve_mini_game01.h"
#include "tests/playthrough/solve_mini_game02.h"
#include "tests/render/golden_png.h"

namespace {

const std::string kData = NL_SAMPLE_DATA;

std::vector<std::string>& Reports() {
    static std::vector<std::string> reports;
    return reports;
}

// Clicks what a player clicks, at the positions the game shows it.
class Scene01Play {
public:
    Scene01Play() : game(kData) {
        Reports().clear();
        SetReportObserver([](const char* operation, const char* detail1, const char* detail2) {
            // The find sound is not in the sample data yet.
            if (std::string(operation) == "CSoundManager::GetSound" && detail1 && std::string(detail1) == "take.wav")
                return;
            Reports().push_back(std::string(operation) + " " + (detail1 ? detail1 : "") + " " +
                                (detail2 ? detail2 : ""));
        });
    }
    ~Scene01Play() { SetReportObserver(nullptr); }

    static nl::Scene* scene() { return GameGlobals::currentScene; }
    static nl::Location* view() { return scene() ? scene()->currentView() : nullptr; }
    static const char* viewName() { return view() ? view()->getName() : ""; }

    bool tickUntil(const std::function<bool()>& done, int frames = 1500) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            game.tick();
        }
        return done();
    }
    bool waitForView(const std::string& name) {
        return tickUntil([&] { return view() && name == view()->getName(); });
    }
    static bool dialogRunning() { return GameGlobals::dialogSystem && GameGlobals::dialogSystem->isActive(); }
    // Each line clicked on once it is shown.
    void clickThroughDialog() {
        for (int lines = 0; lines < 16 && dialogRunning(); ++lines) {
            game.ticks(10);
            clickAt(512, 300);
        }
        game.tick();
    }
    // The pointer comes to the place first, as a player's does.
    void clickAt(int x, int y) {
        game.moveTo(x, y);
        game.ticks(2);
        game.click(x, y);
        game.tick();
    }
    bool clickHiddenObject(const char* name) {
        nl::Location* v = view();
        HiddenObject* object = v ? v->findHiddenObject(name) : nullptr;
        if (!object || object->state != HiddenObject::kIdle) return false;
        const int x = object->sprite.x + object->sprite.width / 2, y = object->sprite.y + object->sprite.height / 2;
        clickAt(x, y);
        const bool taken = object->state != HiddenObject::kIdle;
        game.ticks(60);  // the flight to the panel
        return taken;
    }
    bool clickActiveObject(const char* name) {
        nl::Location* v = view();
        ActiveObject* object = v ? v->findActiveObject(name) : nullptr;
        if (!object || !object->enabled) return false;
        const PixelRect& r = object->rectangle;
        clickAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
        return true;
    }
    // The item taken from the panel and let go over the object.
    bool useItem(const char* item, const char* object) {
        CInventory* model = GameGlobals::inventory;
        nl::InventoryPresenter* panel = GameGlobals::inventoryPresenter;
        if (!model || !panel || !model->findSlot(item)) return false;
        InventoryItemView* itemView = panel->findSlotView(static_cast<int32_t>(model->findItem(item)));
        if (!itemView) return false;
        const zephra::video::Sprite& icon = itemView->icon.sprite;
        // The panel takes an item on the release, a frame after the press, as a hand does.
        game.moveTo(icon.x - icon.pivotX + icon.width / 2, icon.y - icon.pivotY + icon.height / 2);
        game.ticks(2);
        game.press();
        game.tick();
        game.release();
        game.tick();
        if (!GameGlobals::cursor || GameGlobals::cursor->heldItem != itemView) return false;
        return clickActiveObject(object);
    }
    void closeCloseUp() {
        for (CGuiWindow* window : {GameGlobals::closeUpWindow, GameGlobals::miniCloseUpWindow}) {
            CCtrl* close = window && window->visible ? window->findControl("btn_close") : nullptr;
            if (!close) continue;
            const Vec2 p = close->getAbsolutePosition();
            clickAt(static_cast<int>(p.x * 1024) + 24, static_cast<int>(p.y * 768) + 24);
            game.ticks(5);
            return;
        }
    }
    void savePicture(const std::string& file) {
        int width = 0, height = 0;
        const std::vector<uint32_t> pixels = game.readBack(&width, &height);
        GoldenImage image;
        image.width = width;
        image.height = height;
        for (uint32_t p : pixels) image.pixels.push_back(p & 0xFFFFFFu);
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        std::ofstream(file, std::ios::binary) << EncodeGoldenPng(image);
    }

    fixtures::GameDriver game;
};

TEST(Scene01Playthrough, FromTheOldTownThroughTheDesertAndTheCaveToTheTunnel) {
    ASSERT_TRUE(std::filesystem::exists(kData + "/scene01.lua")) << "the sample data is not built";
    Scene01Play play;
    ASSERT_TRUE(play.game.ok());
    CGameApp::StartScene("scene01", nullptr);
    ASSERT_TRUE(play.waitForView("loc01"));

    // The old town: the guide's greeting, the asked-for lamp and book, the coin for free.
    EXPECT_TRUE(Scene01Play::dialogRunning());
    play.clickThroughDialog();
    EXPECT_FALSE(Scene01Play::dialogRunning());
    play.game.ticks(30);
    play.savePicture(std::string(NL_BINARY_DIR) + "/playthrough/scene01.png");
    for (const char* name : {"lamp", "book", "coin"}) EXPECT_TRUE(play.clickHiddenObject(name)) << name;
    CInventory& inventory = *GameGlobals::inventory;
    for (const char* item : {"lamp", "book", "coin"}) {
        ASSERT_NE(inventory.findSlot(item), nullptr) << item;
        EXPECT_EQ(inventory.findSlot(item)->count, 1u) << item;
    }

    // The gate is locked; the key lies on the cafe table.
    ASSERT_TRUE(play.clickActiveObject("gate"));
    play.clickThroughDialog();
    ASSERT_TRUE(play.clickActiveObject("cafe"));
    ASSERT_TRUE(play.waitForView("loc01_closeup"));
    EXPECT_TRUE(play.clickHiddenObject("key"));
    play.clickThroughDialog();
    play.closeCloseUp();
    ASSERT_TRUE(play.waitForView("loc01"));
    ASSERT_TRUE(play.useItem("key", "gate"));
    EXPECT_EQ(inventory.findSlot("key"), nullptr) << "the key stays in the gate";
    ASSERT_TRUE(play.clickActiveObject("road"));

    // The desert: the hint points at a feather; both wake the sundial.
    ASSERT_TRUE(play.waitForView("loc02"));
    play.clickThroughDialog();
    play.clickAt(56, 690);  // the hint button, full from the start here
    ASSERT_NE(GameGlobals::hintDisplay, nullptr);
    EXPECT_TRUE(GameGlobals::hintDisplay->isRunning());
    play.game.ticks(200);
    for (const char* name : {"feather_1", "apple", "feather_2"}) EXPECT_TRUE(play.clickHiddenObject(name)) << name;
    EXPECT_EQ(inventory.findSlot("feather")->count, 2u);
    ASSERT_TRUE(play.clickActiveObject("sundial"));
    ASSERT_NE(Scene01Play::scene()->currentMiniGame, nullptr);
    ASSERT_TRUE(playthrough::SolveMiniGame01(play.game));
    EXPECT_EQ(inventory.dreamPieces, 1u);
    play.clickThroughDialog();
    ASSERT_TRUE(play.clickActiveObject("cave"));

    // The bat cave: the bat's talk, the stones' puzzle, the shell on the ledge.
    ASSERT_TRUE(play.waitForView("loc03"));
    ASSERT_TRUE(play.clickActiveObject("bat"));
    play.clickThroughDialog();
    EXPECT_TRUE(play.clickHiddenObject("coin"));
    EXPECT_EQ(inventory.findSlot("coin")->count, 1u) << "a second free coin adds nothing";
    ASSERT_TRUE(play.clickActiveObject("stones"));
    ASSERT_TRUE(playthrough::SolveMiniGame02(play.game));
    play.clickThroughDialog();
    ASSERT_TRUE(play.clickActiveObject("ledge"));
    ASSERT_TRUE(play.waitForView("loc03_closeup"));
    EXPECT_TRUE(play.clickHiddenObject("shell"));
    play.clickThroughDialog();
    play.closeCloseUp();
    ASSERT_TRUE(play.waitForView("loc03"));
    ASSERT_TRUE(play.useItem("shell", "tunnel"));
    ASSERT_TRUE(play.tickUntil([] { return Scene01Play::scene() && std::string(Scene01Play::scene()->name.c_str()) == "cutscene02"; }));
    EXPECT_STREQ(Scene01Play::viewName(), "cutscene2");
    EXPECT_EQ(Reports(), std::vector<std::string>{});
}

}  // namespace
