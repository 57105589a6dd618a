#pragma once
#include "engine/core/fixed_string.h"

// One row of a scene's quest list.
struct QuestEntry {
    FixedString<32> name;
    bool state = false;

    void setName(const char* text) {
        name.assign(text);
        state = false;
    }
};
