#pragma once
// A dodecahedron whose twelve faces must be turned towards the viewer one after another in
// a fixed order with four held arrow buttons of the game's own window "minigame01.wnd";
// each face lights up as it comes to the front and its marker fades. The dodecahedron
// grows in over a second after the start and shrinks away after the solve. Actors, parts
// and materials that failed to load are left out of the drawing; the turning still works.
#include <cstdint>
#include <memory>

#include "content/minigames/board_sprite.h"
#include "content/minigames/mini_game.h"
#include "engine/core/vector_math.h"
#include "engine/scene3d/camera.h"

class CActor;
class CGuiWindow;

namespace nl {

class MiniGame01 : public MiniGame {
public:
    static constexpr int kFaces = 12;
    static constexpr float kTurnRate = 100.0f;
    static constexpr float kFacesViewer = -0.9f;
    static const Vec3 kFaceDirections[kFaces];

    struct Face {
        std::unique_ptr<CActor> glow;
        Mat4 matrix;
    };

    MiniGame01();
    ~MiniGame01() override;

    void load() override;
    void unload() override;
    void start() override;
    void update(float dt) override;
    void render() override;

    void rotateByButtons(float dt);
    void checkFace();
    void updateFaceGlow(float dt, const Mat4& world);
    bool isSolved() const { return currentFace == kFaces; }
    // n.v of a face: its direction in the world against the line from the eye to the
    // dodecahedron; -1 when it looks straight at the viewer.
    float facing(uint32_t face) const;

    std::unique_ptr<BoardSprite> background;
    std::unique_ptr<CGuiWindow> window;
    std::unique_ptr<CActor> dodecahedron;
    Quat orientation;
    float growScale = 0.001f;
    Face faces[kFaces];
    std::unique_ptr<BoardSprite> markers[kFaces];
    std::unique_ptr<BoardSprite> highlights[kFaces];
    uint32_t currentFace = 0;
    PerspectiveCamera camera;
    // The dodecahedron's world matrix, kept also without the actor.
    Mat4 world;

private:
    void pulseHighlight(uint32_t face);
};

}  // namespace nl
