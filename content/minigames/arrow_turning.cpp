/*
 * Opens a game's own window, keeps its backdrop under the shared board and turns an object's
 * orientation by arrow-button rates. The functions keep no state between calls: the caller owns
 * the returned window and stores the orientation that comes back.
 */
#include "content/minigames/arrow_turning.h"

#include <cmath>

#include "engine/gui/gui_window.h"
#include "engine/gui/image_ctrl.h"
#include "engine/scene3d/camera.h"

std::unique_ptr<CGuiWindow> OpenOwnWindow(const char* fileName) {
    auto window = std::make_unique<CGuiWindow>(fileName);
    window->setVisible(true);
    window->update(0.0f);
    return window;
}

void FollowBoard(CGuiWindow* window, const CCtrl* boardControl) {
    if (!window || !boardControl) return;
    if (CCtrl* back = window->findControl("background")) back->setAbsolutePosition(boardControl->getAbsolutePosition());
}

bool IsArrowHeld(const CGuiWindow* window, const char* buttonName) {
    auto* b = window ? dynamic_cast<CImageBtnCtrl*>(window->findControl(buttonName)) : nullptr;
    return b && b->getState() == CImageBtnCtrl::kPressed;
}

Quat TurnByArrows(const Quat& orientation, const Mat4& objectWorld, const Camera& camera, float yawRate,
                  float pitchRate) {
    if (yawRate == 0.0f && pitchRate == 0.0f) return orientation;
    const Mat4 inverse = Mat4Inverse(objectWorld);
    Quat q = orientation;
    auto turnAbout = [&](int cameraRow, float rate) {
        const Vec3 axis = Vec3TransformNormal(
            Vec3{camera.world(cameraRow, 0), camera.world(cameraRow, 1), camera.world(cameraRow, 2)}, inverse);
        // A quaternion holds half the turning angle: a rate of 10 gives half = -0.05, a turn of
        // -0.1 radians.
        const float half = -0.01f * rate / 2.0f;
        const Quat turn{axis.x * std::sin(half), axis.y * std::sin(half), axis.z * std::sin(half), std::cos(half)};
        q = QuatNormalize(QuatMultiply(q, turn));
    };
    // Both turns use the same inverse matrix, and the pitch is multiplied onto the yawed result.
    // Turns do not commute, so swapping these lines changes the orientation when both rates are
    // set.
    if (yawRate != 0.0f) turnAbout(1, yawRate);
    if (pitchRate != 0.0f) turnAbout(0, pitchRate);
    return q;
}
