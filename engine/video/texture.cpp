/*
 * Holds the out-of-line destructor of the abstract texture base class.
 */
#include "engine/video/texture.h"

namespace zephra::video {

Texture::~Texture() = default;

}  // namespace zephra::video
