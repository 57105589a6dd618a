#pragma once
// The baseline of the location benchmarks: the quads a location frame sends, drawn with the
// OpenGL calls written out (orthographic 1024 x 768, depth test, alpha blending, one texture,
// one strip a quad), the caller's GL state put back after; ends in glFinish like the frame.
#include <epoxy/gl.h>

#include <vector>

#include "engine/video/sprite.h"

namespace benchgl {

void DrawPlainSprites(const std::vector<zephra::video::SpriteVertex>& quads, GLuint texture);

// A grey texture of the given size, as many texels as an atlas of it fetches.
GLuint MakeGreyTexture(int width, int height);

}  // namespace benchgl
