#include "game/world/location_values.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "engine/core/scalar_math.h"

namespace nl::locationvalues {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

const char* skipBlanks(const char* p) {
    while (isBlank(*p)) ++p;
    return p;
}

// One decimal integer at p; false (nothing consumed) when there is none.
bool nextInteger(const char*& p, int32_t& out) {
    const char* s = skipBlanks(p);
    bool negative = false;
    if (*s == '+' || *s == '-') negative = *s++ == '-';
    if (!isDigit(*s)) return false;
    int64_t value = 0;
    for (; isDigit(*s); ++s) {
        // Saturate rather than wrap: past int32 range the exact value no longer matters.
        if (value <= int64_t(INT32_MAX) + 1) value = value * 10 + (*s - '0');
    }
    out = SaturatedInt32(negative ? -value : value);
    p = s;
    return true;
}

// One decimal floating-point number at p: sign, digits with an optional point, an
// optional exponent. from_chars alone would also take "inf", "nan" and hexadecimal forms.
bool nextNumber(const char*& p, float& out) {
    const char* s = skipBlanks(p);
    const char* start = s;
    if (*s == '+' || *s == '-') ++s;
    const char* digits = s;
    while (isDigit(*s)) ++s;
    bool any = s > digits;
    if (*s == '.') {
        ++s;
        const char* fraction = s;
        while (isDigit(*s)) ++s;
        any = any || s > fraction;
    }
    if (!any) return false;
    if (*s == 'e' || *s == 'E') {
        const char* e = s + 1;
        if (*e == '+' || *e == '-') ++e;
        if (isDigit(*e)) {
            while (isDigit(*e)) ++e;
            s = e;
        }
    }
    // from_chars takes no leading '+'.
    const char* first = *start == '+' ? start + 1 : start;
    float value = 0.0f;
    std::from_chars_result r = std::from_chars(first, s, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        value = *start == '-' ? -HUGE_VALF : HUGE_VALF;
        // A tiny exponent underflows instead: zero is the nearest number then.
        const char* exponent = std::strpbrk(first, "eE");
        if (exponent && exponent < s && exponent[1] == '-') value = 0.0f;
    } else if (r.ec != std::errc()) {
        return false;
    }
    out = value;
    p = s;
    return true;
}

}  // namespace

void readIntegers(const char* text, int32_t* out, int count) {
    const char* p = text ? text : "";
    int i = 0;
    for (; i < count; ++i)
        if (!nextInteger(p, out[i])) break;
    for (; i < count; ++i) out[i] = 0;
}

void readNumbers(const char* text, float* out, int count) {
    const char* p = text ? text : "";
    int i = 0;
    for (; i < count; ++i)
        if (!nextNumber(p, out[i])) break;
    for (; i < count; ++i) out[i] = 0.0f;
}

int32_t readInteger(const char* text) {
    int32_t v;
    readIntegers(text, &v, 1);
    return v;
}

float readNumber(const char* text) {
    float v;
    readNumbers(text, &v, 1);
    return v;
}

Vec3 readVector(const char* text) {
    float v[3];
    readNumbers(text, v, 3);
    return Vec3{v[0], v[1], v[2]};
}

bool readBoolean(const char* text) {
    if (!text) return false;
    const char c = text[0];
    return c == '1' || c == 't' || c == 'T' || c == 'y' || c == 'Y';
}

uint32_t readColour(const char* text) {
    float v[3];
    readNumbers(text, v, 3);
    uint32_t colour = 0;
    for (float channel : v) {
        const float t = std::trunc(channel);
        // NaN cannot come from the reader; the comparisons also keep huge values in range.
        const uint32_t c = !(t > 0.0f) ? 0u : t >= 255.0f ? 255u : static_cast<uint32_t>(t);
        colour = colour << 8 | c;
    }
    return colour;
}

uint32_t readCursorKind(const char* text) {
    struct Name {
        const char* text;
        uint32_t kind;
    };
    static const Name names[] = {{"normal", 0}, {"look", 2}, {"gear", 3}, {"walk", 4}, {"talk", 5}};
    if (!text) return 0;
    for (const Name& n : names)
        if (std::strcmp(text, n.text) == 0) return n.kind;
    return 0;
}

}  // namespace nl::locationvalues
