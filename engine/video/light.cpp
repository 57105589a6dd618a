#include "engine/video/light.h"

namespace zephra::video {

Light::~Light() = default;

}  // namespace zephra::video
