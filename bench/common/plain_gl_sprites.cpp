/*
 * Draws sprite quads one call at a time through fixed-function OpenGL, and makes a plain texture
 * to draw them with. DrawPlainSprites saves the state, sets its own, draws, then restores in
 * reverse order. Both functions need a current context that offers the compatibility calls.
 */
#include "bench/common/plain_gl_sprites.h"

#include <cstdint>

namespace benchgl {

void DrawPlainSprites(const std::vector<zephra::video::SpriteVertex>& quads, GLuint texture) {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The half-unit shift puts whole-number coordinates on pixel centres: x = 0 lands at window x
    // 0.5. With near 0 and far -1, z from 0 to 1 becomes depth 0 to 1 under the default depth
    // range, smaller being nearer.
    glOrtho(-0.5, 1023.5, 767.5, -0.5, 0.0, -1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glViewport(0, 0, 1024, 768);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // Four vertices make a quad; one to three left over at the end are not drawn.
    for (size_t i = 0; i + 4 <= quads.size(); i += 4) {
        const zephra::video::SpriteVertex* v = &quads[i];
        glVertexPointer(3, GL_FLOAT, sizeof *v, &v->x);
        glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, sizeof *v, &v->colour);
        glTexCoordPointer(2, GL_FLOAT, sizeof *v, &v->u);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    }
    // glPushAttrib does not save the matrix stacks, so each is popped by hand in its own mode.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib();
    glFinish();
}

GLuint MakeGreyTexture(int width, int height) {
    std::vector<uint32_t> texels(static_cast<size_t>(width) * height, 0xFF808080u);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, texels.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    return texture;
}

}  // namespace benchgl
