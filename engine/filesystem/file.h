#pragma once
#include <cstdint>

#include "engine/core/engine_string.h"

namespace zephra::filesystem {

// A file the engine reads by name. Providers own these objects; a user opens one,
// reads it and closes it again, and never deletes it.
class File {
public:
    File() = default;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    virtual ~File() = default;

    virtual bool read(void* destination, uint32_t count) = 0;
    virtual bool seek(uint32_t position) = 0;
    virtual bool open() = 0;
    virtual bool close() = 0;
    virtual bool isOpen() = 0;

    // A read that delivers all count bytes or fails: a short read at the end of the
    // file counts as a failure here (read itself accepts it on loose files).
    bool readExact(void* destination, uint32_t count);

    uint32_t size() const { return size_; }
    uint32_t position() const { return position_; }
    const EngineString& name() const { return name_; }
    // Bytes from the position to the end (0 when the position lies past it).
    uint32_t remaining() const { return position_ < size_ ? size_ - position_ : 0; }

protected:
    uint32_t size_ = 0;
    uint32_t position_ = 0;
    EngineString name_;
};

// A source of files, asked by file name alone (the part after the last '/').
class IProvider {
public:
    IProvider() = default;
    IProvider(const IProvider&) = delete;
    IProvider& operator=(const IProvider&) = delete;
    virtual ~IProvider() = default;

    virtual File* open(const char* fileName) = 0;
    virtual File* first() = 0;
    virtual File* next(File* file) = 0;
};

// The registered providers, asked in slot order; the table owns none of them.
struct ProviderTable {
    static constexpr int kCapacity = 8;
    static IProvider* slots[kCapacity];

    // Providers in use before the first empty slot.
    static int count();
    static IProvider* at(int index);
};

// The first non-null answer of the registered providers, in table order.
File* openFile(const char* fileName);
void registerProvider(IProvider* provider);
void unregisterProvider(IProvider* provider);
void unregisterAllProviders();
void resetProviders();

}  // namespace zephra::filesystem
