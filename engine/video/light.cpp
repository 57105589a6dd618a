/*
 * Normalises a directional light's vector when it is set through setDirection.
 */
#include "engine/video/light.h"

namespace zephra::video {

Light::~Light() = default;

void DirectionalLight::setDirection(const Vec3& v) { direction = Vec3Normalize(v); }

}  // namespace zephra::video
