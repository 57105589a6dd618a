/*
 * Keeps text in one of three states, told apart by text_ and capacity_: empty without a buffer,
 * borrowed with capacity 0, or owned in a malloc buffer of capacity_ bytes. Only owned text may be
 * written or freed, so the changing methods get a buffer through assign, reserveExact or ownText
 * before they touch characters. The path methods find the file name with lastSlash and build on
 * substring, erase and append.
 */
#include "engine/core/engine_string.h"

#include <cstdlib>
#include <cstring>

EngineString::EngineString(const char* text) {
    assign(text);
}

EngineString::EngineString(const EngineString& other) {
    assign(other.c_str());
}

EngineString& EngineString::operator=(const EngineString& other) {
    if (this != &other) assign(other.c_str());
    return *this;
}

EngineString::~EngineString() {
    if (capacity_) std::free(text_);
    text_ = nullptr;
}

void EngineString::assignBorrowed(const char* text, uint32_t length) {
    if (capacity_) std::free(text_);
    capacity_ = 0;
    text_ = text && length ? const_cast<char*>(text) : nullptr;  // never written: changes copy it first
    length_ = text_ ? length : 0;
}

void EngineString::ownText() {
    if (!capacity_ && text_) reserveExact(length_ + 1);
}

EngineString EngineString::fromPath(const char* text) {
    EngineString s(text);
    s.PathToForwardSlashes();
    return s;
}

// Growth copies the old contents before the old buffer goes.
void EngineString::reserveExact(uint32_t bytes) {
    char* grown = static_cast<char*>(std::malloc(bytes));
    // The extra byte is the terminator, so bytes must be at least length_ + 1.
    if (text_) std::memcpy(grown, text_, length_ + 1);
    else grown[0] = 0;
    if (capacity_) std::free(text_);
    text_ = grown;
    capacity_ = bytes;
}

void EngineString::assign(const char* text) {
    if (text == text_ && text_) return;
    if (!text) text = "";
    uint32_t n = static_cast<uint32_t>(std::strlen(text));
    if (n == 0) {
        length_ = 0;
        if (capacity_) text_[0] = 0;
        else text_ = nullptr;
        return;
    }
    if (n >= capacity_) {
        // The new buffer is filled before the old one is freed, since text may point into the old
        // one.
        char* fresh = static_cast<char*>(std::malloc(n + 1));
        std::memcpy(fresh, text, n);
        fresh[n] = 0;
        if (capacity_) std::free(text_);
        text_ = fresh;
        capacity_ = n + 1;
    } else {
        // Here too text may lie inside this buffer, so the ranges may overlap.
        std::memmove(text_, text, n);
        text_[n] = 0;
    }
    length_ = n;
}

void EngineString::assignPath(const char* text) {
    assign(text);
    PathToForwardSlashes();
}

void EngineString::append(const char* text) {
    if (!text || !*text) return;
    uint32_t n = static_cast<uint32_t>(std::strlen(text));
    // A capacity of 0 makes this test hold for borrowed text too, so it is copied before the
    // write.
    if (length_ + n >= capacity_) reserveExact(length_ + n + 1);
    std::memcpy(text_ + length_, text, n);
    length_ += n;
    text_[length_] = 0;
}

void EngineString::append(char c) {
    if (length_ + 1 >= capacity_) reserveExact(length_ + 2);
    text_[length_++] = c;
    text_[length_] = 0;
}

void EngineString::erase(uint32_t start, uint32_t count) {
    if (start > length_) return;
    uint32_t left = length_ - start;
    if (count > left) count = left;
    if (count == 0) return;
    ownText();
    // The added 1 moves the terminator along: erasing 3 characters from position 2 of "abcdef"
    // moves "f" and the 0, leaving "abf".
    std::memmove(text_ + start, text_ + start + count, left - count + 1);
    length_ -= count;
}

EngineString EngineString::substring(uint32_t start, uint32_t count) const {
    EngineString out;
    if (start > length_) return out;
    uint32_t n = length_ - start;
    if (count < n) n = count;
    if (n == 0) return out;
    out.reserveExact(n + 1);
    std::memcpy(out.text_, text_ + start, n);
    out.text_[n] = 0;
    out.length_ = n;
    return out;
}

int EngineString::lastSlash() const {
    for (int i = static_cast<int>(length_) - 1; i >= 1; --i)
        if (text_[i] == '/') return i;
    return -1;
}

const char* EngineString::PathFileName() const {
    int slash = lastSlash();
    return slash < 0 ? c_str() : text_ + slash + 1;
}

EngineString EngineString::PathDirectory() const {
    int slash = lastSlash();
    if (slash < 0) return EngineString();
    // The slash stays: "a/b.txt" gives "a/".
    return substring(0, static_cast<uint32_t>(slash) + 1);
}

// Searching only the file name keeps a dot in a directory from counting: "a.b/c" has no extension.
const char* EngineString::PathExtension() const {
    const char* name = PathFileName();
    const char* dot = std::strrchr(name, '.');
    return dot ? dot + 1 : "";
}

// The directory goes as well: "a/b.txt" gives "b".
EngineString EngineString::PathStripExtension() const {
    const char* name = PathFileName();
    const char* dot = std::strrchr(name, '.');
    EngineString out(name);
    if (dot) out.erase(static_cast<uint32_t>(dot - name), 0xFFFFFFFFu);
    return out;
}

// With "dds" or ".dds", "a/b.txt" becomes "a/b.dds". A null or empty extension only removes the
// old one, and a path that ends in its directory slash stays as it is.
void EngineString::PathReplaceExtension(const char* extension) {
    const char* name = PathFileName();
    if (!*name) return;
    const char* dot = std::strrchr(name, '.');
    // The offset is taken before erase runs, because erase may move borrowed text to a new buffer
    // and leave name and dot pointing at the old text.
    if (dot) erase(static_cast<uint32_t>(dot - c_str()), 0xFFFFFFFFu);
    if (extension && *extension) {
        if (extension[0] != '.') append('.');
        append(extension);
    }
}

void EngineString::PathToForwardSlashes() {
    // Borrowed text is copied only if it holds a backslash; otherwise the loop below writes
    // nothing.
    if (!capacity_ && std::memchr(c_str(), '\\', length_)) ownText();
    for (uint32_t i = 0; i < length_; ++i)
        if (text_[i] == '\\') text_[i] = '/';
}
