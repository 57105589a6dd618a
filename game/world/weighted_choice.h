#pragma once
#include <cstdint>

#include "engine/core/random.h"

// Up to eight ids with weights, picked from at random by weight. The ids are not owned;
// a null id marks an empty slot, so null can't be stored. Picks draw from the shared
// generator, so the order of all draws decides the result.
template <typename T>
class WeightedChoice {
public:
    static constexpr int kCapacity = 8;

    struct Slot {
        T* id = nullptr;
        float weight = 0.0f;
    };

    // Into the first empty slot; ignored when all eight are used.
    void add(T* id, float weight) {
        if (!id) return;
        for (Slot& slot : slots_) {
            if (slot.id) continue;
            slot = Slot{id, weight};
            return;
        }
    }

    // Weights become fractions of their sum. A sum that is not above 0 leaves them as they
    // are: dividing would give infinities or flip the signs.
    void normalize() {
        float sum = 0.0f;
        for (const Slot& slot : slots_)
            if (slot.id) sum += slot.weight;
        if (!(sum > 0.0f)) return;
        for (Slot& slot : slots_)
            if (slot.id) slot.weight /= sum;
    }

    // The first slot whose running weight passes a draw in [0, 1); null when the used
    // slots run out first, as they do when every weight is 0.
    T* pick() const {
        float r = randomFloat();
        for (const Slot& slot : slots_) {
            if (!slot.id) break;
            r -= slot.weight;
            if (r < 0.0f) return slot.id;
        }
        return nullptr;
    }

    int count() const {
        int n = 0;
        while (n < kCapacity && slots_[n].id) ++n;
        return n;
    }
    const Slot& slot(int i) const { return slots_[i]; }

private:
    Slot slots_[kCapacity];
};
