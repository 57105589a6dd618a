#pragma once
// The own window of a game and the turn its arrow buttons give a 3-D object: about the camera's up axis for the yaw and
// its right axis for the pitch, both brought into the object's own space through the
// inverse of its world matrix (not renormalised, so a scaled object turns faster), the
// orientation on the left of the product, renormalised after each turn.
#include <memory>

#include "engine/core/vector_math.h"

struct Camera;
class CCtrl;
class CGuiWindow;

// A game's own window from its file, open and laid out once.
std::unique_ptr<CGuiWindow> OpenOwnWindow(const char* fileName);
// The own window's "background" control put where the shared window's board lies.
void FollowBoard(CGuiWindow* window, const CCtrl* boardControl);

// The window's image button of that name shows its pressed state.
bool IsArrowHeld(const CGuiWindow* window, const char* buttonName);

// yawRate and pitchRate are rate x dt; the angle is -0.01 times the rate.
Quat TurnByArrows(const Quat& orientation, const Mat4& objectWorld, const Camera& camera, float yawRate,
                  float pitchRate);
