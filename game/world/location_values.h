#pragma once
// The forgiving value syntax of location files: blank-separated decimal fields, read from
// the left until one does not parse; what is missing or unreadable is 0. Integers are
// decimal only ("0x10" is 0), numbers decimal floating point (no hex, no "inf" or "nan").
#include <cstdint>

#include "engine/core/vector_math.h"

namespace nl::locationvalues {

// Fills out[0..count) from text (null reads as ""); values beyond the int32 range saturate.
void readIntegers(const char* text, int32_t* out, int count);
void readNumbers(const char* text, float* out, int count);

int32_t readInteger(const char* text);
float readNumber(const char* text);
Vec3 readVector(const char* text);
// True when the text begins with '1', 't', 'T', 'y' or 'Y'.
bool readBoolean(const char* text);

// Three decimal numbers, each truncated to an integer and clamped to 0..255, packed as
// 0x00RRGGBB.
uint32_t readColour(const char* text);

// "normal" 0, "look" 2, "gear" 3, "walk" 4, "talk" 5, exactly as written; anything else 0.
uint32_t readCursorKind(const char* text);

}  // namespace nl::locationvalues
