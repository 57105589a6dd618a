#pragma once
// One item as the inventory panel draws it: the icon in its slot with a count label, and
// the flight of a second copy of the icon from where the item was found to the slot. Owned
// by a panel entry or by a dream-piece flight, so the panel outlives every view of its own:
// the view points at it without a reference, which would keep the panel alive in a cycle
// through its own views.
#include <cstdint>

#include "engine/core/float_curve.h"
#include "game/ui/atlas_sprite.h"

class TextObject;
namespace nl {
class InventoryPresenter;
}

class InventoryItemView {
public:
    static constexpr const char* kLabelFont = "font_arno_pro_italic_26";

    InventoryItemView(nl::InventoryPresenter* panel, const zephra::video::TextureAtlas* itemAtlas, int32_t item);
    ~InventoryItemView();
    InventoryItemView(const InventoryItemView&) = delete;
    InventoryItemView& operator=(const InventoryItemView&) = delete;

    // Moves the icon and both labels.
    void setPosition(int32_t x, int32_t y);
    void refreshLabels();
    void refreshFrames();
    // The found-item flight from (fromX, fromY) to the slot, one second long; the count
    // shown drops by one until it lands.
    void startFlight(int32_t fromX, int32_t fromY);
    // Labels, icon and flight. A flight that lands raises "%s_objectFind", whose answer may
    // delete this view: the caller touches the view again only when the scene generation
    // is unchanged.
    void updateFlight(float dt);
    void draw(bool fillByCount, bool withLabels);
    void drawAt(float scale, bool fillByCount, bool withLabels);
    void finishFlight();

    bool isFlying() const { return flightProgress < 1.0f; }
    int32_t x() const { return icon.sprite.x; }
    int32_t y() const { return icon.sprite.y; }
    // The item's key from the panel's item table; empty without a table row.
    const char* itemName() const;
    // The grey of the silhouette pass over an icon that is filled to that fraction.
    uint32_t silhouetteColour(float fill) const;

    int32_t item;
    int32_t count = 1;
    int32_t total = 1;
    AtlasSprite icon;
    TextObject* countLabel = nullptr;
    TextObject* ratioLabel = nullptr;
    float labelFade = 0.0f;
    nl::InventoryPresenter* panel;  // not counted: the panel owns the view
    float flightProgress = 1.0f;
    AtlasSprite flyingIcon;
    CubicSpline flightX, flightY, flightScale, flightRotation;
    bool alwaysDrawIcon = true;

private:
    void placeLabels();
    void drawIcon(float fill);
};
