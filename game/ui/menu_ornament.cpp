/*
 * Creates and deletes the menus' ornament sprites and finds the control centres they are placed
 * on. A sprite made here must be deleted with DeleteMenuOrnament(), because a plain delete of the
 * sprite is not what frees its atlas copy.
 */
#include "game/ui/menu_ornament.h"

#include "engine/gui/gui_window.h"
#include "engine/video/sprite.h"
#include "engine/video/texture_atlas.h"

namespace video = zephra::video;

namespace nl {

video::Sprite* NewMenuOrnament(const video::TextureAtlas* atlas) {
    // An atlas without frames also gives null, so that falling back to frame 0 is always possible.
    if (!atlas || atlas->frameCount() == 0) return nullptr;
    auto* sprite = new video::Sprite(new video::TextureAtlas(*atlas));
    const uint32_t frame = atlas->frameCount() > kOrnamentFrame ? kOrnamentFrame : 0;
    sprite->setFrame(frame);
    sprite->colour = 0xFFFFFFFFu;
    sprite->width = atlas->frame(frame).width();
    sprite->height = atlas->frame(frame).height();
    sprite->pivotX = sprite->width / 2;
    sprite->pivotY = sprite->height / 2;
    sprite->update(0.0f);
    return sprite;
}

void DeleteMenuOrnament(video::Sprite*& sprite) {
    if (!sprite) return;
    // The atlas goes first because its pointer is read from the sprite.
    delete sprite->atlas;
    delete sprite;
    sprite = nullptr;
}

bool ControlCentre(const CGuiWindow& window, const char* controlName, int32_t* x, int32_t* y) {
    const CCtrl* control = window.findControl(controlName);
    if (!control) return false;
    const Vec2 at = control->getAbsolutePosition();
    *x = static_cast<int32_t>((at.x + control->w * 0.5f) * 1024.0f);
    *y = static_cast<int32_t>((at.y + control->h * 0.5f) * 768.0f);
    return true;
}

}  // namespace nl
