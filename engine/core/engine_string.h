#pragma once
#include <cstdint>

// The engine's growable string: exact allocation, no sharing, "" when empty. A string may
// instead borrow text its owner keeps (capacity 0 with text), which it copies before changing.
class EngineString {
public:
    EngineString() = default;
    EngineString(const char* text);
    EngineString(const EngineString& other);
    EngineString& operator=(const EngineString& other);
    ~EngineString();

    static EngineString fromPath(const char* text);
    // Makes the string stand for length bytes of text that its owner keeps, unchanged and
    // 0-terminated, for as long as the string does. Any change to the string first copies
    // the text into a buffer of the string's own; copies of the string own theirs.
    void assignBorrowed(const char* text, uint32_t length);

    void assign(const char* text);
    void assignPath(const char* text);
    void append(const char* text);
    void append(char c);
    void erase(uint32_t start, uint32_t count);
    EngineString substring(uint32_t start, uint32_t count) const;

    const char* c_str() const { return text_ ? text_ : ""; }
    uint32_t length() const { return length_; }
    uint32_t capacity() const { return capacity_; }
    bool empty() const { return length_ == 0; }

    // Path helpers: the last '/' counts only from position 1 on.
    const char* PathFileName() const;
    EngineString PathDirectory() const;
    const char* PathExtension() const;
    EngineString PathStripExtension() const;
    void PathReplaceExtension(const char* extension);
    void PathToForwardSlashes();

private:
    void reserveExact(uint32_t bytes);
    void ownText();  // a borrowed text becomes the string's own
    int lastSlash() const;

    char* text_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t length_ = 0;
};
