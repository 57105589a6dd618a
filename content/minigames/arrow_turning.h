#pragma once
// The turn the arrow buttons give a 3-D object: about the camera's up axis for the yaw and
// its right axis for the pitch, both brought into the object's own space through the
// inverse of its world matrix (not renormalised, so a scaled object turns faster), the
// orientation on the left of the product, renormalised after each turn.
#include "engine/core/vector_math.h"

struct Camera;
class CGuiWindow;

// The window's image button of that name shows its pressed state.
bool IsArrowHeld(const CGuiWindow* window, const char* buttonName);

// yawRate and pitchRate are rate x dt; the angle is -0.01 times the rate.
Quat TurnByArrows(const Quat& orientation, const Mat4& objectWorld, const Camera& camera, float yawRate,
                  float pitchRate);
