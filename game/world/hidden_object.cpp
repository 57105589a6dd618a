/*
 * Draws a findable object and runs it from idle through a half-second fade to gone. Taking it only
 * changes the state and starts the sound; later updates count the fade down and turn the time left
 * into the sprite's alpha. Hit tests and taking share one condition, so an object that is fading
 * no longer answers a click.
 */
#include "game/world/hidden_object.h"

#include <cmath>

#include "engine/sound/sound_manager.h"
#include "game/app/game_globals.h"

HiddenObject::HiddenObject(const zephra::video::TextureAtlas& atlas, uint32_t frame, int32_t x, int32_t y,
                           float objectDepth, const char* objectName, const char* objectAlias, bool autoAdd)
    : sprite(new zephra::video::TextureAtlas(atlas)) {
    sprite.setFrame(frame);
    // Width and height are taken only from a frame the atlas has.
    if (sprite.frame < sprite.atlas->frameCount()) {
        sprite.width = sprite.atlas->frame(sprite.frame).width();
        sprite.height = sprite.atlas->frame(sprite.frame).height();
    }
    sprite.x = x;
    sprite.y = y;
    depth = objectDepth;
    name.assign(objectName);
    alias.assign(objectAlias && *objectAlias ? objectAlias : objectName);
    autoadd = autoAdd ? 1 : 0;
    sprite.update(0.0f);
}

HiddenObject::~HiddenObject() {
    delete sprite.atlas;
}

void HiddenObject::update(float dt) {
    if (state == kIdle) {
        sprite.colour = 0xFFFFFFFFu;
    } else if (state == kTaken) {
        fadeTime -= dt;
        if (fadeTime <= 0.0f) {
            fadeTime = 0.0f;
            state = kGone;
        }
        // 510 is 255 divided by the 0.5 second fade: with 0.25 seconds left the product 127.5 is
        // cut to an alpha of 127. The negated comparison below also turns a NaN into 0.
        const float a = std::trunc(fadeTime * 510.0f);
        const uint32_t alpha = !(a > 0.0f) ? 0u : a >= 255.0f ? 255u : static_cast<uint32_t>(a);
        sprite.colour = alpha << 24 | 0x00FFFFFFu;
    }
    sprite.update(dt);
}

void HiddenObject::take() {
    // An object already fading or gone is left alone: a second take would replay the sound
    // over a fade that is already running.
    if (!canBeTaken()) return;
    state = kTaken;
    CSoundManager* sounds = GameGlobals::soundManager;
    if (!sounds) return;
    CSound* sound = sounds->GetSound("take.wav");
    if (!sound) return;
    SoundPlayParams request;
    request.volume = 1.0f;
    request.loop = false;
    request.positional = false;
    sound->PlaySoundA(request);
}

bool HiddenObject::hit(float x, float y) const {
    return canBeTaken() && sprite.hitTest(x, y);
}

void HiddenObject::setPosition(int32_t px, int32_t py) {
    sprite.x = px;
    sprite.y = py;
}
