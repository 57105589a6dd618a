/*
 * Keeps a sprite in step with its private atlas copy: a frame index the atlas lacks leaves the
 * shown frame as it was, and without an atlas the size is zero.
 */
#include "game/ui/atlas_sprite.h"

#include <cmath>

void AtlasSprite::reset(const zephra::video::TextureAtlas* source) {
    atlas.reset(source ? new zephra::video::TextureAtlas(*source) : nullptr);
    sprite = zephra::video::Sprite(atlas.get());
}

void AtlasSprite::showFrame(uint32_t index) {
    if (atlas && index < atlas->frameCount()) sprite.setFrame(index);
    sprite.width = frameWidth();
    sprite.height = frameHeight();
}

int32_t AtlasSprite::frameWidth() const {
    if (!atlas || sprite.frame >= atlas->frameCount()) return 0;
    return atlas->frame(sprite.frame).width();
}

int32_t AtlasSprite::frameHeight() const {
    if (!atlas || sprite.frame >= atlas->frameCount()) return 0;
    return atlas->frame(sprite.frame).height();
}

uint32_t WhiteWithAlpha(float alpha255) {
    float a = std::trunc(alpha255);
    // The negated test also turns NaN into 0; 127.9 is cut to 127 and gives 0x7FFFFFFF.
    if (!(a > 0.0f)) a = 0.0f;
    if (a > 255.0f) a = 255.0f;
    return (static_cast<uint32_t>(a) << 24) | 0x00FFFFFFu;
}
