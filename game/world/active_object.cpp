/*
 * Implements a location's clickable zone: a rectangle test and an optional highlight sprite that
 * fades in and out. Callers install the highlight with replaceHighlight and switch it with
 * setHighlight or stopHighlight; update then advances the fade. Without a highlight these calls do
 * nothing.
 */
#include "game/world/active_object.h"

EffectSprite* NewSpriteWithOwnAtlas(const zephra::video::TextureAtlas& atlas, const SpriteDesc& desc) {
    return new EffectSprite(new zephra::video::TextureAtlas(atlas), desc);
}

void DeleteSpriteWithOwnAtlas(EffectSprite* sprite) {
    if (!sprite) return;
    delete sprite->atlas;
    delete sprite;
}

ActiveObject::ActiveObject(const char* objectName, const PixelRect& area, EffectSprite* areaSprite, uint32_t kind)
    : rectangle(area), sprite(areaSprite), cursorKind(kind) {
    name.assign(objectName);
}

ActiveObject::~ActiveObject() {
    DeleteSpriteWithOwnAtlas(highlight);
}

bool ActiveObject::hit(float x, float y) const {
    return x >= static_cast<float>(rectangle.left) && x <= static_cast<float>(rectangle.right) &&
           y >= static_cast<float>(rectangle.top) && y <= static_cast<float>(rectangle.bottom);
}

bool ActiveObject::isHighlighted() const {
    // Tells the direction of the fade, not what is on screen: true from the start of a fade-in,
    // false while a fade-out is still visible.
    return highlight && highlight->effectMode == EffectSprite::kAppear;
}

void ActiveObject::setHighlight(bool flag) {
    if (!highlight) return;
    const uint32_t wanted = flag ? EffectSprite::kAppear : EffectSprite::kDisappear;
    // startEffect steps the new effect by 0.001 s itself.
    if (highlight->effectMode != wanted) highlight->startEffect(wanted, false, kHighlightSeconds, 0.0f);
}

void ActiveObject::stopHighlight() {
    if (isHighlighted()) highlight->startEffect(EffectSprite::kDisappear, false, kHighlightSeconds, 0.0f);
}

void ActiveObject::update(float dt) {
    if (highlight) highlight->update(dt);
}

void ActiveObject::replaceHighlight(EffectSprite* next) {
    // Without this test, passing the held sprite again would delete it and keep a dangling
    // pointer.
    if (next == highlight) return;
    DeleteSpriteWithOwnAtlas(highlight);
    highlight = next;
}
