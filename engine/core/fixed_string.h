/*
 * Holds text inside the object and keeps length in step with it on writes through its methods.
 * Assignment and formatting cut text that is too long instead of failing. Code that writes to the
 * public text field directly must update length itself.
 */
#pragma once
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>

// A text of fixed capacity N: never more than N - 1 characters, always terminated.
template <int N>
struct FixedString {
    static_assert(N > 1, "a fixed string needs room for its terminator");
    char text[N] = {0};
    int32_t length = 0;

    FixedString() = default;
    explicit FixedString(const char* s) { assign(s); }

    void assign(const char* s) {
        if (s == text) return;
        assignTruncated(s, N - 1);
    }

    void assignTruncated(const char* s, int most) {
        if (!s) s = "";
        // With N = 32 and most = 40 the limit is 31; a negative most gives an empty text.
        int limit = most < N - 1 ? most : N - 1;
        if (limit < 0) limit = 0;
        int n = 0;
        while (n < limit && s[n]) ++n;
        // s may point into text, so the ranges may overlap.
        std::memmove(text, s, static_cast<size_t>(n));
        text[n] = 0;
        length = n;
    }

    void copyFrom(const FixedString& other) {
        if (&other == this) return;
        std::memcpy(text, other.text, N);
        length = other.length;
    }

    __attribute__((format(printf, 2, 3)))
    void format(const char* fmt, ...) {
        va_list args;
        va_start(args, fmt);
        formatV(fmt, args);
        va_end(args);
    }

    void formatV(const char* fmt, va_list args) {
        int n = std::vsnprintf(text, N, fmt, args);
        if (n < 0) {
            text[0] = 0;
            n = 0;
        }
        // vsnprintf returns the length the whole text would have had: for 40 characters with N =
        // 32, length becomes 31.
        if (n > N - 1) n = N - 1;
        text[N - 1] = 0;
        length = n;
    }

    const char* c_str() const { return text; }
    bool empty() const { return length == 0; }
    bool equals(const char* s) const { return s && std::strcmp(text, s) == 0; }
};
