#pragma once
// An amulet seen from above that the player turns upright with four held arrow buttons of
// the game's own window "minigame13.wnd"; once it is nearly upright it glides into place by
// itself over 2 s, and the solve comes when it stands exactly upright. The amulet is an
// actor drawn directly with its own orthographic camera; a missing actor, part or material
// draws nothing and the turning still works.
#include <memory>

#include "content/minigames/board_sprite.h"
#include "content/minigames/mini_game.h"
#include "engine/core/vector_math.h"
#include "engine/scene3d/camera.h"

class CActor;
class CGuiWindow;

namespace nl {

class MiniGame13 : public MiniGame {
public:
    static constexpr float kTurnRate = 50.0f;
    static constexpr float kAlignSeconds = 2.0f;
    static constexpr float kStartsAlignment = 0.9999f;

    MiniGame13();
    ~MiniGame13() override;

    void load() override;
    void unload() override;
    void start() override;
    void update(float dt) override;
    void render() override;

    void rotateByButtons(float dt);
    bool isAligned() const;
    // How upright the amulet stands: its up axis's height, 1 when upright.
    float uprightness() const;

    std::unique_ptr<BoardSprite> background, overlay;
    std::unique_ptr<CGuiWindow> window;
    Camera camera;
    std::unique_ptr<CActor> amulet;
    Quat orientation;
    float alignTimer = -1.0f;
};

}  // namespace nl
