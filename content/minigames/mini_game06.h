#pragma once
// The wipe: a layer of dirt, one byte per node of a 37 x 25 grid, lies over the picture
// and is drawn as one mesh whose vertex alpha is the dirt. Moving the brush with the left
// button held lowers the dirt it covers; the game is solved, once the button is up, when
// two small target areas are clean enough. The mesh is the game's only lasting copy of
// its vertices: it is drawn from user memory, so nothing needs uploading after a reset.
#include <cstdint>
#include <memory>

#include "content/minigames/board_sprite.h"
#include "content/minigames/mini_game.h"
#include "engine/video/sprite.h"

namespace nl {

class MiniGame06 : public MiniGame {
public:
    static constexpr int kColumns = 37, kRows = 25;
    static constexpr int kNodes = kColumns * kRows;  // 925
    static constexpr int kTriangles = 36 * 24 * 2;   // 1728
    static constexpr int32_t kSurfaceX = 181, kSurfaceY = 17;
    static constexpr float kBrushAngle = -0.98733276f;
    static constexpr float kBrushHalfWidth = 23.0f, kBrushHalfHeight = 16.0f;
    static constexpr uint8_t kWipeStep = 32;
    static constexpr int kSolvedBelow = 800;
    static constexpr uint32_t kSurfaceFVF = 0x144;  // XYZRHW | DIFFUSE | TEX1

    MiniGame06();
    ~MiniGame06() override;

    void load() override;
    void unload() override;
    void start() override;
    void update(float dt) override;
    void render() override;

    // One wipe at the brush's position.
    void brush();
    // True when a point relative to the brush lies on its turned rectangle: the point in the
    // brush's own frame, then the rectangle there.
    static bool brushCovers(float dx, float dy);
    // A point relative to the brush in the brush's own frame, along its long and short sides.
    static Vec2 brushLocal(float dx, float dy);
    // The 46 x 32 rectangle in that frame, its edges included.
    static bool brushRectangleHolds(Vec2 local);
    // The dirt left on the 29 nodes that count.
    int targetDirt() const;
    bool isSolved() const { return targetDirt() < kSolvedBelow; }
    void renderSurface();

    static int node(int column, int row) { return kColumns * row + column; }

    std::unique_ptr<BoardSprite> background;
    std::unique_ptr<BoardSprite> brushSprite;
    int32_t surfaceWidth = 0, surfaceHeight = 0;
    uint8_t dirt[kNodes] = {};
    zephra::video::SpriteVertex vertices[kNodes];
    uint16_t indices[kTriangles * 3];
    int32_t brushX = 0, brushY = 0;

private:
    void writePositions();
    bool cursorOnBoard() const;
};

}  // namespace nl
