#pragma once
#include <cstddef>

// UTF-16 text is char16_t throughout (wchar_t is 4 bytes here).
// Both return the end of the written output (its terminator).
char16_t* Utf8ToUtf16(const char* source, char16_t* out, size_t capacity);
char* Utf16ToUtf8(const char16_t* source, char* out, size_t capacity);

size_t Utf16Length(const char16_t* text);
