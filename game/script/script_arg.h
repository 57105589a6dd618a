#pragma once
#include <cstdint>

// One typed argument of a call into the scripts. A string is borrowed from the caller
// and must outlive the call; a null one reaches the scripts as nil.
struct ScriptArg {
    static constexpr int32_t kBoolean = 1;
    static constexpr int32_t kNumber = 2;
    static constexpr int32_t kString = 3;

    int32_t kind = 0;  // any other kind is passed as nil
    union {
        uint8_t boolean;  // non-zero is true
        float number;     // widened to the scripts' double
        const char* text;
    } value = {};

    static ScriptArg Boolean(bool flag) {
        ScriptArg a;
        a.kind = kBoolean;
        a.value.boolean = flag ? 1 : 0;
        return a;
    }
    static ScriptArg Number(float number) {
        ScriptArg a;
        a.kind = kNumber;
        a.value.number = number;
        return a;
    }
    static ScriptArg String(const char* text) {
        ScriptArg a;
        a.kind = kString;
        a.value.text = text;
        return a;
    }
};
