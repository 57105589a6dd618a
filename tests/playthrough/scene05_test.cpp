// The lake (scene05) played from a profile saved at its start, with the five dream pieces
// given before it: the drifting ripples, the hint ready at once and shown at a wanted find
// through its glass, the shore's three finds and the free net, the hint at the lake, the net
// thrown into the lake and the fish won at the match-three after a restart, with its cues,
// the dream piece beyond the holders, the balloons lit, the chest's close-up with the rope
// under the brush and the lake's old things that make the panel's row scroll, the brush
// dropped by a right click and put back, the boat painted with its cues and its colour, the
// crooked swing tied straight with its bow and fireflies on a floor under a warm lamp, and
// the ride on to the loom's gate (scene06).
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "content/minigames/mini_game12.h"
#include "engine/gui/image_ctrl.h"
#include "engine/particles/particle_emitter.h"
#include "engine/scene3d/mesh_instance.h"
#include "engine/scene3d/skeleton.h"
#include "game/app/game_globals.h"
#include "game/app/player_record.h"
#include "game/ui/game_cursor.h"
#include "game/ui/hint_display.h"
#include "game/ui/inventory.h"
#include "game/ui/inventory_item_view.h"
#include "game/ui/inventory_presenter.h"
#include "game/world/actor.h"
#include "game/world/location.h"
#include "game/world/scene.h"
#include "tests/fixtures/story_player.h"
#include "tests/playthrough/play_state.h"
#include "tests/playthrough/screen_checks.h"
#include "tests/playthrough/solve_mini_game10.h"
#include "tests/playthrough/solve_mini_game11.h"
#include "tests/playthrough/solve_mini_game12.h"
#include "tests/playthrough/solve_mini_game_input.h"

namespace {

using fixtures::ScreenPoint;
using fixtures::StoryPlayer;
using playthrough::Capture;
using playthrough::ChangedAround;
using playthrough::Screen;
using playthrough::SoundAskedFor;

bool miniGameRunning(const char* name) {
    nl::Scene* scene = GameGlobals::currentScene;
    return scene && scene->currentMiniGame && std::string(scene->currentMiniGame->name.c_str()) == name;
}

nl::Location* View() {
    return GameGlobals::currentScene ? GameGlobals::currentScene->currentView() : nullptr;
}

bool Raised(StoryPlayer& player, size_t since, const std::string& event) {
    for (const std::string& e : player.driver().eventsSince(since))
        if (e == event) return true;
    return false;
}

InventoryItemView* IconOf(const char* item) {
    return GameGlobals::inventoryPresenter->findSlotView(
        static_cast<int32_t>(GameGlobals::inventory->findItem(item)));
}

// The pointer held down over a point for that many frames, then let go.
void HoldAt(fixtures::GameDriver& game, ScreenPoint at, int frames) {
    game.moveTo(at.x, at.y);
    game.ticks(2);
    game.press();
    game.ticks(frames);
    game.release();
    game.ticks(2);
}

// The first wanted find's middle, when the point is one.
bool AtAWantedFind(POINT p) {
    for (const char* find : {"shell", "reed", "pebble"}) {
        const HiddenObject* object = View()->findHiddenObject(find);
        const ScreenPoint middle = StoryPlayer::middleOf(object->sprite);
        if (std::abs(middle.x - p.x) <= 1 && std::abs(middle.y - p.y) <= 1) return true;
    }
    return false;
}

// Pixels of the fireflies' yellow in the square round the point.
int YellowAround(const Screen& screen, ScreenPoint p, int radius) {
    int n = 0;
    for (int y = p.y - radius; y <= p.y + radius; ++y)
        for (int x = p.x - radius; x <= p.x + radius; ++x) {
            const uint32_t c = screen.at({x, y});
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            if (r > 160 && g > 140 && b < r - 80) ++n;
        }
    return n;
}

TEST(Scene05Playthrough, TheLakeFromTheShoreToTheSwing) {
    StoryPlayer player(StoryPlayer::partSaveHome("scene05", kDifficultyEasy, "scene05", 5));
    ASSERT_TRUE(player.continueInto("scene05", "loc13"));
    ASSERT_TRUE(player.clickThroughDialog());
    fixtures::GameDriver& game = player.driver();
    nl::InventoryPresenter* panel = GameGlobals::inventoryPresenter;

    // The ripples drift across the lake.
    const EffectSprite* ripples = View()->findSprite("ripples");
    ASSERT_NE(ripples, nullptr);
    EXPECT_FLOAT_EQ(ripples->uSpeed, 0.05f);
    const Screen ripplesBefore = Capture(player);
    game.ticks(25);
    int moved = 0;
    for (int x = 20; x < 1024; x += 40) moved += ChangedAround(ripplesBefore, Capture(player), {x, ripples->y + 18}, 8);
    EXPECT_GT(moved, 40) << "the ripples stand still";

    // The shore: the guide's three finds, and the net that lies free.
    CInventory* inventory = GameGlobals::inventory;
    ASSERT_NE(inventory, nullptr);
    EXPECT_EQ(inventory->itemRowCount(), 16u) << "the lake's item table";
    // The start before the profile's restore and the one after give the finds once.
    for (const char* find : {"shell", "reed", "pebble"}) {
        const InventorySlot* slot = inventory->findSlot(find);
        ASSERT_NE(slot, nullptr) << find;
        EXPECT_EQ(slot->needed, 1) << find;
    }
    // The hint is ready at once, and its glass shows a wanted find.
    ASSERT_GE(inventory->hintTimer, 1.0f);
    game.tick();
    const Screen noHint = Capture(player);
    ASSERT_TRUE(player.clickControl(panel, "btn_hint"));
    HintDisplay* hint = GameGlobals::hintDisplay;
    ASSERT_TRUE(hint->isRunning());
    EXPECT_TRUE(AtAWantedFind(hint->point)) << hint->point.x << ", " << hint->point.y;
    EXPECT_TRUE(hint->centreShown);
    EXPECT_EQ(hint->centre.sprite.frame, 41u) << "the magnifier";
    EXPECT_LT(inventory->hintTimer, 1.0f) << "the hint was used";
    game.ticks(100);
    EXPECT_GT(ChangedAround(noHint, Capture(player), {hint->point.x, hint->point.y}, 8), 0) << "the glass over the find";
    ASSERT_TRUE(player.tickUntil([&] { return !hint->isRunning(); }, 5.0f));

    ASSERT_TRUE(player.clickHiddenObject("net"));
    for (const char* find : {"shell", "reed", "pebble"}) ASSERT_TRUE(player.clickHiddenObject(find)) << find;
    ASSERT_TRUE(player.clickThroughDialog()) << "the guide names the next step";
    player.savePicture(StoryPlayer::picturePath("scene05.png"));

    // The hint is full again once the finds are in, and points at the lake.
    EXPECT_GE(inventory->hintTimer, 1.0f);
    ASSERT_TRUE(player.clickControl(panel, "btn_hint"));
    EXPECT_TRUE(hint->isRunning());
    EXPECT_EQ(hint->point.x, (300 + 620) / 2);
    EXPECT_LT(inventory->hintTimer, 1.0f) << "the hint was used";

    // The net into the lake starts the match-three; its restart deals a new board with its
    // cue, and the fish earns a dream piece, one more than the holders take.
    ASSERT_TRUE(player.useItem("net", "lake"));
    ASSERT_TRUE(player.tickUntil([] { return miniGameRunning("minigame10"); }, 2.0f));
    size_t before = game.eventCount();
    ASSERT_TRUE(playthrough::PressMiniGameButton(player, "btn_restart"));
    EXPECT_TRUE(Raised(player, before, "scene05_minigame10SoundEventAllRenew"));
    EXPECT_TRUE(SoundAskedFor("scene05_renew.ogg"));
    ASSERT_TRUE(playthrough::SolveMiniGame10(game));
    EXPECT_TRUE(SoundAskedFor("scene05_swap.ogg")) << "the swap's cue";
    EXPECT_TRUE(SoundAskedFor("scene05_line.ogg")) << "the line's cue";
    nl::Scene* scene = GameGlobals::currentScene;
    ASSERT_NE(scene, nullptr);
    ASSERT_NE(scene->dreamCatcher, nullptr);
    EXPECT_TRUE(scene->dreamCatcher->visible) << "the dream catcher shows its new piece";
    EXPECT_EQ(inventory->dreamPieces, 6u);
    for (const DreamPieceHolder& holder : panel->dreamHolders) {
        EXPECT_TRUE(holder.filled);
        EXPECT_EQ(holder.flights.count(), 0) << "the holders are full";
    }

    // The balloons: the light sequence, then the path to the boathouse.
    ASSERT_TRUE(player.clickActiveObject("balloons"));
    ASSERT_TRUE(player.tickUntil([] { return miniGameRunning("minigame11"); }, 2.0f));
    ASSERT_TRUE(playthrough::SolveMiniGame11(game));
    EXPECT_TRUE(SoundAskedFor("scene05_balloon.ogg")) << "a balloon's cue";
    ASSERT_TRUE(player.clickThroughDialog());
    ASSERT_TRUE(player.clickActiveObject("to_loc14"));
    ASSERT_TRUE(player.waitForLocation("loc14"));
    game.tick();
    const Screen boatGrey = Capture(player);
    const EffectSprite* boat = View()->findSprite("boat");
    const ScreenPoint boatSide{boat->x + 30, boat->y + 30};

    // The chest, seen close: the rope lies under the brush; the lake's old things are free.
    ASSERT_TRUE(player.clickActiveObject("chest"));
    ASSERT_TRUE(player.tickUntil([] { return GameGlobals::currentScene->currentCloseUp() != nullptr; }, 2.0f));
    const HiddenObject* rope = View()->findHiddenObject("rope");
    ASSERT_NE(rope, nullptr);
    EXPECT_TRUE(rope->locked);
    before = game.eventCount();
    player.clickAt(StoryPlayer::middleOf(rope->sprite));
    EXPECT_EQ(rope->state, HiddenObject::kIdle) << "the rope was taken from under the brush";
    EXPECT_FALSE(Raised(player, before, "loc14_closeup_hiddenObjectClick rope"));
    ASSERT_TRUE(player.clickHiddenObject("brush"));
    EXPECT_FALSE(rope->locked);
    ASSERT_TRUE(player.clickHiddenObject("rope"));
    const Screen narrowRow = Capture(player);
    for (const char* thing : {"lantern", "oar", "bucket", "hook", "bottle"}) ASSERT_TRUE(player.clickHiddenObject(thing));
    ASSERT_TRUE(playthrough::Landed(player));
    ASSERT_TRUE(player.closeCloseUp());

    // Eleven icons are wider than the panel: the row scrolls, its buttons show, and holding
    // one moves the row to its end.
    ASSERT_TRUE(player.tickUntil([&] { return panel->rowWidth() == 11 * 70; }, 3.0f));
    EXPECT_TRUE(panel->scrolling);
    const CImageBtnCtrl* right = dynamic_cast<const CImageBtnCtrl*>(panel->findControl("btn_scroll_right"));
    ASSERT_NE(right, nullptr);
    ASSERT_TRUE(player.tickUntil([&] { return (right->colour >> 24) == 0xFF; }, 2.0f)) << "the scroll buttons";
    const ScreenPoint rightButton = StoryPlayer::middleOf(*right);
    EXPECT_GT(ChangedAround(narrowRow, Capture(player), rightButton, 6), 0) << "the scroll button is not drawn";
    const int32_t firstX = IconOf("shell")->icon.sprite.x, offsetBefore = panel->scrollOffset;
    HoldAt(game, rightButton, 30);
    EXPECT_EQ(panel->scrollOffset, 11 * 70 - 756) << "the row's right end";
    EXPECT_EQ(IconOf("shell")->icon.sprite.x, firstX - (11 * 70 - 756 - offsetBefore));
    HoldAt(game, StoryPlayer::middleOf(*panel->findControl("btn_scroll_left")), 30);
    EXPECT_EQ(panel->scrollOffset, -35) << "the row's left end";

    // The brush picked up, dropped by a right click anywhere; picked up and put back.
    nl::Cursor* cursor = GameGlobals::cursor;
    const InventoryItemView* brush = IconOf("brush");
    ASSERT_NE(brush, nullptr);
    player.clickAt(StoryPlayer::middleOf(brush->icon.sprite));
    ASSERT_EQ(cursor->heldItem, brush);
    before = game.eventCount();
    game.click(600, 200, SDL_BUTTON_RIGHT);
    game.ticks(3);
    EXPECT_EQ(cursor->heldItem, nullptr) << "the right click drops the brush";
    EXPECT_FALSE(Raised(player, before, "loc14_sceneClick 600 200 brush"));
    player.clickAt(StoryPlayer::middleOf(brush->icon.sprite));
    ASSERT_EQ(cursor->heldItem, brush);
    player.clickAt(StoryPlayer::middleOf(brush->icon.sprite));
    EXPECT_EQ(cursor->heldItem, nullptr) << "the brush put back";
    EXPECT_EQ(playthrough::Carried("brush"), 1);

    // The brush on the boat starts the paint: a colour taken and dropped, then the boat
    // painted, each with its cue; the boat keeps the paint's colour.
    ASSERT_TRUE(player.useItem("brush", "boat"));
    ASSERT_TRUE(player.tickUntil([] { return miniGameRunning("minigame12"); }, 2.0f));
    auto* paint = playthrough::RunningMiniGame<nl::MiniGame12>();
    ASSERT_NE(paint, nullptr);
    playthrough::DismissHelp(game, *paint);
    playthrough::ClickAt(game, paint->originX + nl::MiniGame12::kPotTable[0].x + 15,
                         paint->originY + nl::MiniGame12::kPotTable[0].y + 15);
    EXPECT_EQ(paint->heldPot, 0);
    game.click(paint->originX + 320, paint->originY + 240, SDL_BUTTON_RIGHT);
    game.ticks(2);
    EXPECT_EQ(paint->heldPot, -1);
    EXPECT_TRUE(SoundAskedFor("scene05_take.ogg"));
    EXPECT_TRUE(SoundAskedFor("scene05_drop.ogg"));
    ASSERT_TRUE(playthrough::SolveMiniGame12(game));
    EXPECT_TRUE(SoundAskedFor("scene05_paint.ogg"));
    EXPECT_EQ(boat->colour, 0xFFFF786Eu) << "the paint's red";
    game.tick();
    EXPECT_GT(ChangedAround(boatGrey, Capture(player), boatSide, 4), 0) << "the boat is drawn as it was";
    ASSERT_TRUE(player.clickActiveObject("to_loc15"));
    ASSERT_TRUE(player.waitForLocation("loc15"));

    // The swing's view: its floor, its warm lamp, the swing's zone given by its frame, the
    // swing hanging crooked by one rope.
    nl::Location* willow = View();
    EXPECT_EQ(willow->floorMap.count(), 2u);
    ASSERT_EQ(willow->omniLights.count(), 1);
    EXPECT_EQ(willow->omniLights[0].colour & 0xFFFFFF, 0xFF5A28u);
    const PixelRect& zone = willow->findActiveObject("swing")->rectangle;
    EXPECT_EQ(zone.left, 430);
    EXPECT_EQ(zone.right, 430 + 160);
    EXPECT_EQ(zone.top, 240);
    EXPECT_EQ(zone.bottom, 240 + 200);
    CActor* swing = scene->findActor("kacheli_15");
    ASSERT_NE(swing, nullptr);
    EXPECT_NEAR(swing->world.m[1], std::sin(-30.0f / 57.29578f), 1e-4f) << "turned about z";
    const EffectSprite* bow = willow->findSprite("bow");
    ASSERT_NE(bow, nullptr);
    EXPECT_EQ(bow->colour >> 24, 0u) << "no bow yet";
    game.tick();
    const Screen crooked = Capture(player);
    // The lamp's warm light on the swing: the next frame with the lamp dark is less red there.
    const ScreenPoint swingMiddle = playthrough::Projected(Vec3TransformCoord(Vec3{0.8f, 0, 0}, swing->world));
    const uint32_t lamp = willow->omniLights[0].colour;
    game.tick();
    const uint32_t warm = Capture(player).at(swingMiddle);
    willow->omniLights[0].colour = 0xFF000000u;
    game.tick();
    const uint32_t cold = Capture(player).at(swingMiddle);
    willow->omniLights[0].colour = lamp;
    const auto gain = [&](int shift) {
        return static_cast<int>((warm >> shift) & 0xFF) - static_cast<int>((cold >> shift) & 0xFF);
    };
    EXPECT_GT(gain(16), 30) << std::hex << warm << " lit, " << cold << " unlit: the lamp's red";
    EXPECT_GT(gain(16), 2 * gain(0)) << std::hex << warm << " lit, " << cold << " unlit: the lamp's red";

    // The rope ties the swing: straight, the bow large about its middle, the fireflies on
    // the rope's end; and the swing carries Maya on.
    ASSERT_TRUE(player.useItem("rope", "swing"));
    EXPECT_NEAR(swing->world.m[0], 1.0f, 1e-5f);
    EXPECT_NEAR(swing->world.m[1], 0.0f, 1e-5f);
    EXPECT_EQ(bow->pivotX, 24);
    EXPECT_EQ(bow->pivotY, 24);
    EXPECT_FLOAT_EQ(bow->scaleX, 1.5f);
    const nl::LocationEmitter* fireflies = nullptr;
    for (const nl::LocationEmitter& e : willow->emitters)
        if (e.emitter == willow->findParticleEmitter("loc15_fireflies.emt")) fireflies = &e;
    ASSERT_NE(fireflies, nullptr);
    EXPECT_EQ(fireflies->actor, swing);
    EXPECT_EQ(fireflies->bone, 1u);
    EXPECT_TRUE(fireflies->emitter->active());
    game.ticks(20);
    const Screen tied = Capture(player);
    const Vec3 elbow = Vec3TransformCoord(
        Vec3{swing->meshInstance()->skeleton()->bone(1).world.m[12], swing->meshInstance()->skeleton()->bone(1).world.m[13],
             swing->meshInstance()->skeleton()->bone(1).world.m[14]},
        swing->world);
    EXPECT_TRUE(Vec3NearlyEqual(fireflies->emitter->position(), elbow, 1e-4f)) << "the fireflies follow the rope's end";
    EXPECT_GT(fireflies->emitter->liveCount(), 0u);
    EXPECT_GT(YellowAround(tied, playthrough::Projected(elbow), 40), YellowAround(crooked, playthrough::Projected(elbow), 40))
        << "no fireflies drawn";
    const ScreenPoint bowEdge{bow->x + 30, bow->y};
    EXPECT_GT(ChangedAround(crooked, tied, bowEdge, 2), 0) << "the bow reaches past its own size";
    EXPECT_GT(ChangedAround(crooked, tied, playthrough::Projected(Vec3TransformCoord(Vec3{1.5f, 0, 0}, swing->world)), 4), 0)
        << "the straight swing is not drawn";
    ASSERT_TRUE(player.clickThroughDialog());
    ASSERT_TRUE(player.waitForScene("scene06"));
    EXPECT_TRUE(player.endedCleanly());
}

}  // namespace
