#pragma once
// The turning ornaments of the menus ("nl_menu2" frame 24): each sprite owns its own copy of
// the atlas, so the loaded atlas can go as soon as the sprites are made.
#include <cstdint>

class CGuiWindow;
namespace zephra::video {
class TextureAtlas;
struct Sprite;
}  // namespace zephra::video

namespace nl {

constexpr uint32_t kOrnamentFrame = 24;

// White, of frame 24's size (frame 0 when the atlas has no frame 24), turning about its
// middle. Null without an atlas.
zephra::video::Sprite* NewMenuOrnament(const zephra::video::TextureAtlas* atlas);
// Deletes the sprite with its atlas copy and clears the pointer.
void DeleteMenuOrnament(zephra::video::Sprite*& sprite);
// The middle of a control in screen pixels, cut towards zero; false when there is no such
// control, leaving x and y as they were.
bool ControlCentre(const CGuiWindow& window, const char* controlName, int32_t* x, int32_t* y);

}  // namespace nl
