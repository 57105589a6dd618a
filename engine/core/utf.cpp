/*
 * Converts 0-terminated text between UTF-8 and UTF-16 into a caller's buffer, whose capacity
 * includes the terminator. Both directions stop when the buffer is full and return a pointer to
 * the terminator, so the result minus out is the written length. A null source gives an empty
 * text; with a null out or zero capacity nothing is written.
 */
#include "engine/core/utf.h"

#include <cstdint>

// Sequences of 1 to 4 bytes, low 16 bits of each code point kept, no validation. A stray
// continuation byte or a lead byte above 0xF7 stands for itself as one byte, so a sequence
// never swallows more than 4 bytes.
char16_t* Utf8ToUtf16(const char* source, char16_t* out, size_t capacity) {
    if (!out || capacity == 0) return out;
    char16_t* end = out;
    if (!source) {
        *end = 0;
        return end;
    }
    const auto* s = reinterpret_cast<const unsigned char*>(source);
    size_t written = 0;
    while (*s && written + 1 < capacity) {
        unsigned char lead = *s;
        int length = 1;
        uint32_t code = lead;
        if (lead >= 0xC0 && lead < 0xE0) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead < 0xF0) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead < 0xF8) {
            length = 4;
            code = lead & 0x07;
        }
        bool cut = false;
        for (int i = 1; i < length; ++i) {
            // Checking for the 0 at each step keeps the read inside the text; a sequence cut off
            // by the end is dropped.
            if (!s[i]) {
                cut = true;
                break;
            }
            // Each further byte adds six bits: E2 82 AC goes through 2 and 0x82 to 0x20AC.
            code = (code << 6) | (s[i] & 0x3F);
        }
        if (cut) break;
        *end++ = static_cast<char16_t>(code & 0xFFFF);
        ++written;
        s += length;
    }
    *end = 0;
    return end;
}

char* Utf16ToUtf8(const char16_t* source, char* out, size_t capacity) {
    if (!out || capacity == 0) return out;
    char* end = out;
    size_t used = 0;
    if (source) {
        for (; *source; ++source) {
            // Units convert one at a time, so each half of a surrogate pair becomes three bytes of
            // its own.
            uint32_t c = *source;
            size_t need = c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
            // One byte stays free for the terminator, and a character is written whole or not at
            // all.
            if (used + need > capacity - 1) break;
            if (need == 1) {
                *end++ = static_cast<char>(c);
            } else if (need == 2) {
                *end++ = static_cast<char>(0xC0 | (c >> 6));
                *end++ = static_cast<char>(0x80 | (c & 0x3F));
            } else {
                *end++ = static_cast<char>(0xE0 | (c >> 12));
                *end++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                *end++ = static_cast<char>(0x80 | (c & 0x3F));
            }
            used += need;
        }
    }
    *end = 0;
    return end;
}

// Counts 16-bit units, not characters; null counts as 0.
size_t Utf16Length(const char16_t* text) {
    size_t n = 0;
    if (text)
        while (text[n]) ++n;
    return n;
}
