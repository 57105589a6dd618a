#pragma once
#include <cstdint>

namespace zephra {

// Base of every reference-counted engine object. The creator holds the first reference.
class Unknown {
public:
    Unknown() = default;
    Unknown(const Unknown&) = delete;
    Unknown& operator=(const Unknown&) = delete;
    virtual ~Unknown();

    uint32_t addRef() {
        ++refCount_;
        state_ = 1;
        return refCount_;
    }

    // The last release deletes through the virtual destructor.
    uint32_t release();

    uint8_t marker() const { return marker_; }
    uint8_t state() const { return state_; }
    uint16_t refCount() const { return refCount_; }

private:
    uint8_t marker_ = 0xBB;
    uint8_t state_ = 0;
    uint16_t refCount_ = 1;
};

}  // namespace zephra
