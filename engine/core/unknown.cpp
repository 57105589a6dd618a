/*
 * Counts references down, destroys the object on the last and returns how many remain.
 */
#include "engine/core/unknown.h"

namespace zephra {

Unknown::~Unknown() = default;

uint32_t Unknown::release() {
    if (refCount_ == 1) {
        refCount_ = 0;
        state_ = 2;
        delete this;
        return 0;
    }
    --refCount_;
    return refCount_;
}

}  // namespace zephra
