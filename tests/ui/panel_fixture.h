#pragma once
// The inventory panel over data written by the fixture writers: "inventory.wnd", the
// interface, cursor, spark and item atlases with a distinct colour per frame, the three
// fonts, an item table and a text table; the game globals the panel reads (model, cursor),
// a real Lua state whose scripts log the events the panel raises, and a view name source
// that names the view "room" while a scene counts as current.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/mouse.h"
#include "engine/video/bitmap_font.h"
#include "engine/video/text_object.h"
#include "game/app/game_globals.h"
#include "game/script/script_events.h"
#include "game/script/script_system.h"
#include "game/ui/game_cursor.h"
#include "game/ui/game_localizer.h"
#include "game/ui/inventory.h"
#include "game/ui/inventory_item_view.h"
#include "game/ui/inventory_presenter.h"
#include "tests/fixtures/atlas_writer.h"
#include "tests/fixtures/image_writers.h"
#include "tests/fixtures/registered_files.h"
#include "tests/fixtures/strings_csv_writer.h"
#include "tests/fixtures/window_file_writer.h"
#include "tests/fixtures/window_source.h"
#include "tests/fixtures/script_lists.h"
#include "tests/render/font_fixture.h"
#include "tests/render/render_fixture.h"

namespace paneltest {

// The panel's window: the row's anchor 640 pixels down, so icons sit on y = 722 inside the
// panel picture (112, 687) .. (912, 768); scroll buttons at both ends of the row.
inline const char* kInventoryWindow = R"(version 1
image       bottom           rect=0,0.8333333,0.01,0.01 atlas=nl_interface frame=0 colour=00FFFFFF
imagebutton btn_goals        rect=0.9,0.9,0.03,0.04 atlas=nl_interface frame=1 hover=2,FFFFFFFF pressed=3,FFFFFFFF disabled=4,80808080
imagebutton btn_menu         rect=0.94,0.9,0.03,0.04 atlas=nl_interface frame=1 hover=2,FFFFFFFF pressed=3,FFFFFFFF disabled=4,80808080
imagebutton btn_hint         rect=0.0,0.86,0.04,0.05 atlas=nl_interface frame=5 hover=6,FFFFFFFF pressed=7,FFFFFFFF disabled=8,80808080
imagebutton btn_scroll_left  rect=0.1171875,0.91,0.02,0.05 atlas=nl_interface frame=9 hover=10,FFFFFFFF pressed=22,FFFFFFFF disabled=9,FFFFFFFF
imagebutton btn_scroll_right rect=0.86,0.91,0.02,0.05 atlas=nl_interface frame=23 hover=24,FFFFFFFF pressed=25,FFFFFFFF disabled=23,FFFFFFFF
)";

struct Rect {
    uint16_t x, y, w, h;
};

inline uint32_t paletteColour(size_t i) {
    static const uint32_t kColours[] = {0xFFE6194B, 0xFF3CB44B, 0xFFFFE119, 0xFF4363D8, 0xFFF58231, 0xFF911EB4,
                                        0xFF46F0F0, 0xFFF032E6, 0xFFBCF60C, 0xFFFABEBE, 0xFF008080, 0xFFE6BEFF};
    return kColours[i % (sizeof kColours / sizeof kColours[0])];
}

// A picture with each frame filled in its own colour.
inline std::string framesTga(uint32_t width, uint32_t height, const std::vector<Rect>& frames, size_t firstColour) {
    std::vector<uint32_t> argb(width * height, 0x00000000u);
    for (size_t i = 0; i < frames.size(); ++i)
        for (uint32_t y = frames[i].y; y < uint32_t(frames[i].y + frames[i].h) && y < height; ++y)
            for (uint32_t x = frames[i].x; x < uint32_t(frames[i].x + frames[i].w) && x < width; ++x)
                argb[y * width + x] = paletteColour(i + firstColour);
    fixtures::TgaImage image;
    image.width = width;
    image.height = height;
    for (uint32_t c : argb)
        for (int k = 0; k < 4; ++k) image.pixels.push_back(uint8_t(c >> (8 * k)));
    return fixtures::writeTga(image);
}

inline void addAtlas(fixtures::RegisteredFiles& files, const std::string& name, uint32_t width, uint32_t height,
                     const std::vector<Rect>& frames, const std::vector<fixtures::AtlasFileAnimation>& animations = {},
                     size_t firstColour = 0) {
    fixtures::AtlasFile atlas;
    for (const Rect& r : frames) atlas.frames.push_back({r.x, r.y, r.w, r.h});
    atlas.animations = animations;
    files.add(name + ".dat", fixtures::writeAtlas(atlas));
    files.add(name + ".tga", framesTga(width, height, frames, firstColour));
}

// 47 frames: the meter steps 11..19 (40 x 40), the tooltip cap 20 and middle 21, the
// panel 36 (800 x 81), the holder glow 37, the hint sprites 40..44 (64 x 64).
inline std::vector<Rect> interfaceFrames() {
    std::vector<Rect> f;
    for (uint16_t i = 0; i < 47; ++i) f.push_back({uint16_t(i % 16 * 16), uint16_t(i / 16 * 16), 16, 16});
    for (uint16_t i = 11; i <= 19; ++i) f[i] = {uint16_t((i - 11) * 40), 64, 40, 40};
    f[20] = {400, 64, 24, 24};
    f[21] = {424, 64, 8, 24};
    f[36] = {0, 128, 800, 81};
    f[37] = {448, 64, 32, 32};
    for (uint16_t i = 40; i <= 44; ++i) f[i] = {uint16_t((i - 40) * 64), 224, 64, 64};
    return f;
}

// apple, key, coin, lamp and then item4 .. item13 for the wide rows.
inline std::string itemTable() {
    std::string t = "apple;apple;apples;0;1\r\nkey;key;keys;2;2\r\ncoin;coin;coins;3;4\r\nlamp;lamp;lamps;5;5\r\n";
    for (int i = 4; i < 14; ++i) t += "item" + std::to_string(i) + ";thing;things;" + std::to_string(i % 6) + ";0\r\n";
    return t;
}

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string wnd, error;
        ASSERT_TRUE(fixtures::compileWindowSource(kInventoryWindow, &wnd, &error)) << error;
        files.add("inventory.wnd", wnd);
        addAtlas(files, "nl_interface", 1024, 512, interfaceFrames(), {}, 5);  // the panel in purple
        std::vector<Rect> items;
        for (uint16_t i = 0; i < 6; ++i) items.push_back({uint16_t(i * 60), 0, 60, 60});
        addAtlas(files, "items", 512, 64, items);
        addAtlas(files, "particle_star", 32, 32, {{0, 0, 32, 32}});
        std::vector<Rect> cursorFrames;
        for (uint16_t i = 0; i < 12; ++i) cursorFrames.push_back({uint16_t(i * 32), 0, 24, 32});
        addAtlas(files, "nl_cursors", 512, 32, cursorFrames,
                 {{"wait", {1, 2, 3}}, {"look", {4, 5}}, {"gear", {6, 7}}, {"walk", {8, 9}}, {"talk", {10, 11}}});
        addTestFont(files, InventoryItemView::kLabelFont, 10, 16);
        addTestFont(files, ItemTooltip::kFont, 10, 16);
        addTestFont(files, GoalCard::kFont, 12, 32);
        files.add("items_inv_items.csv", itemTable());
        files.add("strings.csv", fixtures::stringsCsvBytes({{"find_key", "find the key"},
                                                            {"light_lamp", "light the lamp"},
                                                            {"open_door", "open the door"}}));
        CGameLocalizer::Initialize();

        zephra::input::mouse::reset();
        CScriptSystem::Init();
        ASSERT_TRUE(CScriptSystem::RunBuffer(
            "events = {}\n"
            "function room_objectFind(name) events[#events + 1] = 'objectFind ' .. name end\n"
            "function onHelpClick() events[#events + 1] = 'onHelpClick' end\n"));
        SetCurrentViewNameSource([]() -> const char* { return "room"; });
        GameGlobals::currentScene = reinterpret_cast<nl::Scene*>(&sceneStandIn);

        model = new CInventory;
        model->loadItemTable("items_inv_items");
        GameGlobals::inventory = model;
        cursor = new nl::Cursor;
        GameGlobals::cursor = cursor;
        panel = new nl::InventoryPresenter;
        GameGlobals::inventoryPresenter = panel;
        panel->loadItemTable("items_inv_items");
        panel->setItemAtlas(zephra::video::TextureAtlas::load("items"));
    }

    void TearDown() override {
        if (panel) {
            panel->releaseSceneData();
            panel->release();
        }
        delete cursor;
        model->release();
        GameGlobals::inventoryPresenter = nullptr;
        GameGlobals::cursor = nullptr;
        GameGlobals::inventory = nullptr;
        GameGlobals::currentScene = nullptr;
        SetCurrentViewNameSource(nullptr);
        CScriptSystem::Close();
        CGameLocalizer::Shutdown();
        releaseAllFonts();
        zephra::input::mouse::reset();
    }

    InventorySlot* give(const char* name, int32_t count = 1, int32_t needed = 0) {
        InventorySlot* slot = model->findSlot(name);
        if (!slot) {
            if (!model->addItem(name)) return nullptr;
            slot = model->findSlot(name);
        }
        slot->count = count;
        slot->needed = needed;
        return slot;
    }

    // One frame of the panel: its update, then the end of the frame's input.
    bool frame(float dt = 0.02f) {
        bool fired = panel->update(dt);
        zephra::input::mouse::endFrame(dt);
        return fired;
    }
    void frames(float seconds, float dt = 0.02f) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) frame(dt);
    }

    // The pointer moves there (the game cursor follows it, as the frame does).
    void pointAt(int32_t x, int32_t y) {
        zephra::input::mouse::updatePosition({x, y});
        cursor->setPosition({x, y});
    }
    static void message(UINT kind) {
        zephra::input::mouse::processMessage({nullptr, kind, 0, 0, 0, {0, 0}}, nullptr);
    }
    void clickAt(int32_t x, int32_t y) {
        pointAt(x, y);
        message(WM_LBUTTONDOWN);
        message(WM_LBUTTONUP);
    }

    std::vector<std::string> events() { return fixtures::ScriptStringList("events"); }

    PanelItemEntry* entryOf(const char* name) {
        const int32_t item = static_cast<int32_t>(model->findItem(name));
        for (PanelItemEntry& e : panel->entries)
            if (e.view->item == item) return &e;
        return nullptr;
    }

    ReaderSetup readers;
    fixtures::RegisteredFiles files;
    int sceneStandIn = 0;
    CInventory* model = nullptr;
    nl::Cursor* cursor = nullptr;
    nl::InventoryPresenter* panel = nullptr;
};

inline std::u16string labelText(const TextObject* label) {
    return label ? std::u16string(label->text()) : std::u16string();
}

// The alpha of a laid-out text's first glyph.
inline uint32_t textAlpha(TextObject* text) {
    text->layout();
    if (text->glyphCount() == 0) return 0;
    auto* v = reinterpret_cast<const zephra::video::SpriteVertex*>(text->vertexBuffer()->data());
    return v[0].colour >> 24;
}

}  // namespace paneltest
