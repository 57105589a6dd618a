#pragma once

namespace OwnedPtr {

// Deletes the held object through its virtual destructor, then nulls the pointer.
template <typename T>
void reset(T** holder) {
    if (holder && *holder) {
        delete *holder;
        *holder = nullptr;
    }
}

}  // namespace OwnedPtr
