#pragma once
// The mouse cursor the game draws itself. CGameCursor is a plain sprite cursor whose
// sprite position is the pointer that the rest of the game reads; nl::Cursor adds the
// overlay that shows what a click would do, the carried inventory item, and the choice of
// the system cursor instead. The held item is a view the panel owns: every deletion of a
// view drops it from here first.
#include <cstdint>
#include <memory>

#include "engine/video/sprite.h"
#include "engine/video/texture_atlas.h"
#include "port/win32/windows.h"

class InventoryItemView;

class CGameCursor {
public:
    // Takes over the atlas (null draws nothing).
    explicit CGameCursor(zephra::video::TextureAtlas* atlas);
    CGameCursor(const CGameCursor&) = delete;
    CGameCursor& operator=(const CGameCursor&) = delete;
    virtual ~CGameCursor();

    virtual void setPosition(POINT point);
    virtual void draw();
    virtual void update(float dt);

    POINT position() const { return {sprite.x, sprite.y}; }

    zephra::video::Sprite sprite;
    bool visible = true;
};

namespace nl {

class Cursor : public CGameCursor {
public:
    static constexpr uint32_t kProgramCursor = 201;
    static constexpr float kOverlayFadeSeconds = 0.2f;

    Cursor();
    ~Cursor() override;

    void setPosition(POINT point) override;
    void draw() override;
    void update(float dt) override;
    // Nothing when the kind is already the stored one.
    void setKind(uint32_t newKind);

    // The system cursor of a kind; 0 for a kind above 5.
    static int systemCursorFor(uint32_t kind);
    // The message box or the in-game menu is open over the game.
    static bool blocked();

    zephra::video::Sprite overlay;
    std::unique_ptr<zephra::video::TextureAtlas> overlayAtlas;
    InventoryItemView* heldItem = nullptr;  // not owned
    uint32_t kind = 0;
    float overlayFade = 0.0f;
    bool useSystemCursor = false;
};

}  // namespace nl
