/*
 * Keeps one item's icon, its two labels and the flight of a second icon in step with the item's
 * counts, and draws them. The panel writes count and total, then refreshLabels and refreshFrames
 * turn them into text and atlas frames. startFlight builds the curves, updateFlight moves the
 * second icon along them, and finishFlight tells the current view's script that the item has
 * landed. Sprites are placed in pixels of a 1024 by 768 screen, labels in fractions of it. The
 * script's answer may delete the view, so nothing may touch it after finishFlight.
 */
#include "game/ui/inventory_item_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/color_math.h"
#include "engine/core/vector_math.h"
#include "engine/gui/gui_media.h"
#include "engine/video/device.h"
#include "engine/video/text_object.h"
#include "game/script/script_events.h"
#include "game/ui/inventory_presenter.h"

namespace {

constexpr float kScreenWidth = 1024.0f;
constexpr float kScreenHeight = 768.0f;
// Font line heights count in units of a screen 1024 high; placeLabels scales them to 768, so a
// line height of 32 becomes 24 pixels.
constexpr float kAuthoredHeight = 1024.0f;
constexpr uint32_t kSilhouetteGrey = 0x009C9C9Cu;
constexpr float kSilhouetteAlpha = 192.0f;

// Stage 0 of the sprite set-up takes the vertex colour as its first argument and the
// texture as its second.
constexpr uint32_t kStageColourOp = 0;
constexpr uint32_t kOpSelectArg1 = 1;
constexpr uint32_t kOpModulate = 3;

TextObject* makeLabel(BitmapFont* font) {
    TextObject* label = gui::createTextObject(font);
    gui::setTextAlignment(label, TextObject::kRight);
    gui::setTextOffset(label, -3.0f, 0.0f);
    return label;
}

void setLabelText(TextObject* label, const char* text) {
    char16_t wide[32] = {};
    // Stops after 31 characters, so the zeroed last element ends the text. The step through
    // unsigned char keeps a byte above 127 from being sign-extended.
    for (int i = 0; i < 31 && text[i]; ++i) wide[i] = static_cast<char16_t>(static_cast<unsigned char>(text[i]));
    gui::setTextText(label, wide);
}

// The icon quad once more in one colour: the grey takes the place of the texture's colour
// and the texture's alpha still shapes it, so the item shows as a silhouette. The sprite
// stages would take the texture colour for the second argument, so the pass selects the
// first (the vertex colour) and puts the stage back for the sprites drawn after it.
void drawSilhouette(const zephra::video::Sprite& icon, uint32_t colour) {
    zephra::video::IDevice* device = zephra::video::CurrentDevice;
    if (!device) return;
    // Works on a copy, so the icon keeps its own colour. A quad that cannot be built returns
    // before any device state is touched and leaves nothing to put back.
    zephra::video::Sprite grey = icon;
    grey.colour = colour;
    zephra::video::SpriteVertex quad[4];
    if (!grey.buildQuad(0.0f, quad)) return;
    zephra::video::Texture* texture = grey.atlas->texture();
    if (!device->isTextureRegistered(texture)) device->registerTexture(texture);
    device->setTexture(0, texture);
    device->resetTransform(3);
    zephra::video::SetSpriteTextureStages();
    zephra::video::SetSpriteRenderStates(grey, false);
    device->setTextureStageState(0, kStageColourOp, kOpSelectArg1);
    device->drawPrimitiveUP(43, 4, 2, quad, sizeof(zephra::video::SpriteVertex));
    device->setTextureStageState(0, kStageColourOp, kOpModulate);
}

}  // namespace

InventoryItemView::InventoryItemView(nl::InventoryPresenter* owner, const zephra::video::TextureAtlas* itemAtlas,
                                     int32_t itemIndex)
    : item(itemIndex), icon(itemAtlas), panel(owner), flyingIcon(itemAtlas) {
    BitmapFont* font = gui::findFont(kLabelFont, "InventoryItemView");
    countLabel = makeLabel(font);
    ratioLabel = makeLabel(font);
    refreshFrames();
    refreshLabels();
    placeLabels();
}

InventoryItemView::~InventoryItemView() {
    gui::releaseTextObject(countLabel);
    gui::releaseTextObject(ratioLabel);
}

// The pointer leads into the panel's item table, so it holds only until that table is loaded again
// or cleared.
const char* InventoryItemView::itemName() const {
    const PresenterItemRow* row = panel ? panel->itemRow(item) : nullptr;
    return row ? row->name.c_str() : "";
}

void InventoryItemView::setPosition(int32_t px, int32_t py) {
    icon.sprite.x = px;
    icon.sprite.y = py;
    placeLabels();
}

// The sprite's position is its pivot, so the corner is found by taking the pivot off. Both labels
// share one place, starting 0.7 of a line above the icon's bottom edge: with y 100, pivot 32,
// height 64 and a 24 pixel line, the bottom is 132 and the top 115.2.
void InventoryItemView::placeLabels() {
    const zephra::video::Sprite& s = icon.sprite;
    const float left = static_cast<float>(s.x - s.pivotX);
    const float bottom = static_cast<float>(s.y - s.pivotY + s.height);
    const TextObject* probe = countLabel ? countLabel : ratioLabel;
    const float lineHeight =
        probe && probe->font() ? static_cast<float>(probe->font()->lineHeight) / kAuthoredHeight * kScreenHeight : 0.0f;
    const float top = bottom - 0.7f * lineHeight;
    for (TextObject* label : {countLabel, ratioLabel}) {
        if (!label) continue;
        label->setPosition(left / kScreenWidth, top / kScreenHeight);
        label->setSize(0.9f * static_cast<float>(s.width) / kScreenWidth, static_cast<float>(s.height) / kScreenHeight);
    }
}

void InventoryItemView::refreshLabels() {
    char text[32];
    std::snprintf(text, sizeof text, "%i/%i", count, total);
    if (ratioLabel) setLabelText(ratioLabel, text);
    std::snprintf(text, sizeof text, "%i", count);
    if (countLabel) setLabelText(countLabel, text);
}

// The slot icon switches to the frame for many at a count of 2, while the flying copy keeps the
// single frame because one item travels. Frames may differ in size, so the pivots are centred
// again and the labels placed anew.
void InventoryItemView::refreshFrames() {
    const PresenterItemRow* row = panel ? panel->itemRow(item) : nullptr;
    const int32_t single = row ? row->singleFrame : 0;
    const int32_t many = row ? row->manyFrame : 0;
    const int32_t shown = count > 1 ? many : single;
    // A negative frame in the table names no frame: the sprite keeps the one it has.
    for (AtlasSprite* s : {&icon, &flyingIcon}) {
        const int32_t f = s == &icon ? shown : single;
        s->showFrame(f >= 0 ? static_cast<uint32_t>(f) : UINT32_MAX);
        s->sprite.pivotX = s->sprite.width / 2;
        s->sprite.pivotY = s->sprite.height / 2;
    }
    placeLabels();
}

void InventoryItemView::startFlight(int32_t fromX, int32_t fromY) {
    alwaysDrawIcon = true;
    // The icon leaves at a tenth of its size, passes the screen centre at double size after half a
    // second and reaches the slot at normal size. It has made three quarters of a turn by the
    // centre and one full turn at the end.
    const float keys[3] = {0.0f, 0.5f, 1.0f};
    const float xs[3] = {static_cast<float>(fromX), 512.0f, static_cast<float>(x())};
    const float ys[3] = {static_cast<float>(fromY), 384.0f, static_cast<float>(y())};
    const float scales[3] = {0.1f, 2.0f, 1.0f};
    const float turns[3] = {0.0f, 4.712389f, 6.2831855f};
    flightX.build(keys, xs, 3);
    flightY.build(keys, ys, 3);
    flightScale.build(keys, scales, 3);
    flightRotation.build(keys, turns, 3);
    flightProgress = 0.0f;
    // The panel's synchronise also shows one less than the slot's count during a flight, so a slot
    // of 3 reads 2 until the landing. The frames follow because 2 falling to 1 changes the icon.
    count -= 1;
    refreshLabels();
    refreshFrames();
    // A step of no time puts the flying icon at its start before the next draw. flightProgress
    // must already be 0, or updateFlight would return before placing it.
    updateFlight(0.0f);
}

void InventoryItemView::updateFlight(float dt) {
    icon.sprite.update(dt);
    if (total > 1) {
        const float step = 2.0f * dt;
        // The ratio label fades in over half a second while some are still wanted and out again
        // once the count reaches the total.
        labelFade = count < total ? std::min(labelFade + step, 1.0f) : std::max(labelFade - step, 0.0f);
        gui::setTextColour(ratioLabel, WhiteWithAlpha(labelFade * 255.0f));
    }
    gui::layoutText(countLabel);
    gui::layoutText(ratioLabel);
    if (!isFlying()) return;

    // Progress counts seconds and stops at 1, so a large step ends exactly on the slot. In the
    // last quarter the pull toward the slot grows from 0 to 1; at 0.875 it is 0.5.
    const float p = std::min(flightProgress + dt, 1.0f);
    Vec2 point{flightX.evaluate(p), flightY.evaluate(p)};
    // The slot may have moved with the row since the flight began: the last quarter
    // closes in on where it is now.
    if (p >= 0.75f) point = Lerp2D(point, Vec2{static_cast<float>(x()), static_cast<float>(y())}, (p - 0.75f) * 4.0f);
    zephra::video::Sprite& f = flyingIcon.sprite;
    f.x = gui::toPixel(point.x);
    f.y = gui::toPixel(point.y);
    f.scaleX = f.scaleY = flightScale.evaluate(p);
    f.rotation = flightRotation.evaluate(p);
    f.update(dt);
    // Stored before the event goes out, so that its answer finds this view landed and a call to
    // landFlights from there does not land it twice.
    flightProgress = p;
    // Last: the event's answer may delete this view.
    if (p >= 1.0f) finishFlight();
}

uint32_t InventoryItemView::silhouetteColour(float fill) const {
    // The alpha falls from 192 at fill 0 to 96 at 0.5 and 0 at 1. Modulating by the icon's own
    // alpha lets the silhouette fade together with the icon.
    const uint32_t alpha = WhiteWithAlpha((1.0f - fill) * kSilhouetteAlpha) >> 24;
    return ColorModulate((alpha << 24) | kSilhouetteGrey, (icon.sprite.colour & 0xFF000000u) | 0x00FFFFFFu);
}

void InventoryItemView::drawIcon(float fill) {
    if (!isFlying() || alwaysDrawIcon) icon.sprite.draw();
    if (fill <= 1.0f) drawSilhouette(icon.sprite, silhouetteColour(fill));
}

void InventoryItemView::draw(bool fillByCount, bool withLabels) {
    // This also keeps the division below from a zero total. With 2 of 5 held the fill is 0.4 and
    // the silhouette's alpha about 115.
    if (total <= 0) return;
    drawIcon(fillByCount ? static_cast<float>(count) / static_cast<float>(total) : 1.0f);
    if (!withLabels || (total == 1 && (count == 0 || count == 1))) return;
    if (labelFade > 0.0f) gui::drawText(ratioLabel);
    if (labelFade < 1.0f) gui::drawText(countLabel);
}

// The silhouette is built from a copy of the icon sprite and so takes the same scale; the labels
// keep their size.
void InventoryItemView::drawAt(float scale, bool fillByCount, bool withLabels) {
    const float sx = icon.sprite.scaleX, sy = icon.sprite.scaleY;
    icon.sprite.scaleX = icon.sprite.scaleY = scale;
    draw(fillByCount, withLabels);
    icon.sprite.scaleX = sx;
    icon.sprite.scaleY = sy;
}

void InventoryItemView::finishFlight() {
    const char* view = CurrentViewName();
    if (!view) return;
    ScriptArg name = ScriptArg::String(itemName());
    RaiseViewEvent("%s_objectFind", view, &name, 1, 64);
}
