/*
 * Draws the pointer from one sprite and the hint for the current kind from a second one at the
 * same spot. setKind picks the animation from a table, update fades the hint in or out and refits
 * both sprites to their frames, and draw decides between the game's own pointer and a system
 * cursor. An open message box or game menu hides the hint and the held item but not the pointer.
 */
#include "game/ui/game_cursor.h"

#include <cmath>
#include <cstring>

#include "engine/gui/dialog_box.h"
#include "engine/platform/window_system.h"
#include "game/app/game_globals.h"
#include "game/ui/atlas_sprite.h"
#include "game/ui/game_windows.h"
#include "game/ui/inventory_item_view.h"

namespace {

// How one kind looks; the kind is the index into kKinds. With onArrow the sequence plays on the
// pointer sprite itself and the overlay's pivot is left alone.
struct KindLook {
    const char* sequence;  // null: nothing plays
    float framesPerSecond;
    bool onArrow;
    int32_t pivotX, pivotY;
    int systemCursor;
};

constexpr KindLook kKinds[6] = {
    {nullptr, 0.0f, false, 0, 0, 0x7F00},
    {"wait", 15.0f, true, 0, 0, 0x7F8A},
    {"look", 15.0f, false, -14, -21, 0x7F8B},
    {"gear", 15.0f, false, -13, -22, 0x7F89},
    {"walk", 15.0f, false, -9, -23, 0x7F04},
    {"talk", 10.0f, false, -20, -30, 0x7F8B},
};

constexpr int32_t kHeldItemBelow = 32;
constexpr float kHeldItemScale = 0.75f;

// Without an atlas, or with a frame beyond its count, the size becomes zero instead of reading a
// frame that does not exist.
void sizeToFrame(zephra::video::Sprite& s) {
    if (!s.atlas || s.frame >= s.atlas->frameCount()) {
        s.width = s.height = 0;
        return;
    }
    s.width = s.atlas->frame(s.frame).width();
    s.height = s.atlas->frame(s.frame).height();
}

bool isOpen(const CGuiWindow* window) {
    return window && window->visible;
}

}  // namespace

CGameCursor::CGameCursor(zephra::video::TextureAtlas* atlas) : sprite(atlas) {}

CGameCursor::~CGameCursor() {
    delete sprite.atlas;
}

void CGameCursor::setPosition(POINT point) {
    sprite.x = static_cast<int32_t>(point.x);
    sprite.y = static_cast<int32_t>(point.y);
}

void CGameCursor::draw() {
    if (visible) sprite.draw();
}

void CGameCursor::update(float dt) {
    sprite.update(dt);
}

namespace nl {

// The atlas is loaded twice because each copy has its own owner: the base destructor deletes the
// sprite's, overlayAtlas the overlay's. A shared one would be deleted twice.
Cursor::Cursor()
    : CGameCursor(zephra::video::TextureAtlas::load("nl_cursors")),
      overlayAtlas(zephra::video::TextureAtlas::load("nl_cursors")) {
    overlay = zephra::video::Sprite(overlayAtlas.get());
    sprite.pivotX = sprite.pivotY = 1;
    sizeToFrame(sprite);
    sizeToFrame(overlay);
    overlay.colour = WhiteWithAlpha(0.0f);
}

Cursor::~Cursor() {
    overlayAtlas.reset();
}

void Cursor::setPosition(POINT point) {
    CGameCursor::setPosition(point);
    overlay.x = sprite.x;
    overlay.y = sprite.y;
}

void Cursor::setKind(uint32_t newKind) {
    if (newKind == kind) return;
    kind = newKind;
    // Kind 0 has no sequence, so the overlay keeps its last one and goes on showing it while
    // update fades it out.
    if (kind > 5 || !kKinds[kind].sequence) return;
    const KindLook& look = kKinds[kind];
    if (look.onArrow) {
        sprite.playAnimation(look.sequence, look.framesPerSecond, false);
        return;
    }
    overlay.pivotX = look.pivotX;
    overlay.pivotY = look.pivotY;
    overlay.playAnimation(look.sequence, look.framesPerSecond, true);
}

void Cursor::update(float dt) {
    // "wait" is started again after each pass only while the kind is still 1, so a change of kind
    // lets the running pass finish.
    if (sprite.update(dt) && kind == 1 && sprite.finishedAnimation &&
        std::strcmp(sprite.finishedAnimation->name, "wait") == 0)
        sprite.playAnimation("wait", 15.0f, false);
    // The fade continues from its present value when the kind changes midway: 0.05 s of the 0.2 s
    // gives an alpha of 63.75.
    if (kind <= 1) overlayFade = std::fmax(overlayFade - dt, 0.0f);
    else overlayFade = std::fmin(overlayFade + dt, kOverlayFadeSeconds);
    overlay.colour = WhiteWithAlpha(255.0f * overlayFade / kOverlayFadeSeconds);
    overlay.update(dt);
    sizeToFrame(sprite);
    sizeToFrame(overlay);
}

int Cursor::systemCursorFor(uint32_t k) {
    return k <= 5 ? kKinds[k].systemCursor : 0;
}

bool Cursor::blocked() {
    return isOpen(GameGlobals::messageBox) || isOpen(GameMenuWindow());
}

void Cursor::draw() {
    if (!visible) return;
    const bool isBlocked = blocked();
    if (!isBlocked) {
        if (InventoryItemView* held = heldItem) {
            const int32_t savedX = held->x(), savedY = held->y();
            // The view's position is only borrowed: it is put back after drawing, so the item
            // keeps its place in the panel.
            held->setPosition(sprite.x, sprite.y + kHeldItemBelow);
            held->drawAt(kHeldItemScale, false, false);
            held->setPosition(savedX, savedY);
        }
        if (!useSystemCursor) overlay.draw();
    }
    if (!useSystemCursor) {
        sprite.draw();
        zephra::windowsystem::setCursor(kProgramCursor);
        return;
    }
    // While blocked, the kind is ignored and the shape of kind 0 is used. A shape of 0 leaves the
    // system cursor as it was.
    if (isBlocked) zephra::windowsystem::setCursor(kKinds[0].systemCursor);
    else if (const int shape = systemCursorFor(kind)) zephra::windowsystem::setCursor(shape);
}

}  // namespace nl
