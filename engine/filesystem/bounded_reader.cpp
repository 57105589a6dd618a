#include "engine/filesystem/bounded_reader.h"

#include <cstring>

namespace zephra::filesystem {

BoundedReader::BoundedReader(File* file) : file_(file) {
    if (!file_ || !file_->isOpen()) failed_ = true;
}

BoundedReader::BoundedReader(const void* data, size_t size) : data_(static_cast<const uint8_t*>(data)) {
    if (!data_ && size) failed_ = true;
    // Positions are 32 bits wide, so a larger block is readable only up to UINT32_MAX bytes.
    size_ = size > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(size);
}

const char* BoundedReader::fileName() const { return file_ ? file_->name().c_str() : ""; }

uint32_t BoundedReader::size() const {
    return file_ ? file_->size() : size_;
}

uint32_t BoundedReader::position() const {
    return file_ ? file_->position() : position_;
}

uint32_t BoundedReader::remaining() const {
    if (file_) return file_->remaining();
    return size_ - position_;
}

bool BoundedReader::readBytes(void* destination, uint32_t count) {
    if (failed_) return false;
    if (count == 0) return true;
    // Checked before anything is copied, so a request that is too long leaves the destination and
    // position untouched.
    if (count > remaining()) {
        failed_ = true;
        return false;
    }
    if (file_) {
        if (!file_->readExact(destination, count)) failed_ = true;
    } else {
        std::memcpy(destination, data_ + position_, count);
        position_ += count;
    }
    return !failed_;
}

bool BoundedReader::skip(uint32_t count) {
    if (failed_) return false;
    if (count > remaining()) {
        failed_ = true;
        return false;
    }
    // The check above also keeps this sum from wrapping.
    return seek(position() + count);
}

bool BoundedReader::seek(uint32_t position) {
    if (failed_) return false;
    if (position > size()) {
        failed_ = true;
        return false;
    }
    if (file_) {
        if (!file_->seek(position)) failed_ = true;
    } else {
        position_ = position;
    }
    return !failed_;
}

uint8_t BoundedReader::u8() {
    uint8_t b = 0;
    return readBytes(&b, 1) ? b : 0;
}

uint16_t BoundedReader::u16() {
    uint8_t b[2];
    if (!readBytes(b, 2)) return 0;
    // Put together byte by byte, so the host's byte order does not matter: 0x34, 0x12 gives
    // 0x1234.
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

uint32_t BoundedReader::u32() {
    uint8_t b[4];
    if (!readBytes(b, 4)) return 0;
    return static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) | (static_cast<uint32_t>(b[2]) << 16) |
           (static_cast<uint32_t>(b[3]) << 24);
}

int32_t BoundedReader::s32() {
    return static_cast<int32_t>(u32());
}

float BoundedReader::f32() {
    uint32_t bits = u32();
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

bool BoundedReader::readText(char* out, uint32_t fieldLength) {
    if (fieldLength == 0) return ok();
    if (!readBytes(out, fieldLength)) {
        out[0] = 0;
        return false;
    }
    // A field that fills its whole length loses its last character to the terminator.
    out[fieldLength - 1] = 0;
    return true;
}

bool BoundedReader::checkCount(uint32_t count, uint32_t elementSize) {
    if (failed_) return false;
    // The product needs 64 bits: 0x40000000 elements of 4 bytes would wrap to 0 in 32 bits and
    // pass.
    if (static_cast<uint64_t>(count) * elementSize > remaining()) {
        failed_ = true;
        return false;
    }
    return true;
}

uint32_t BoundedReader::count(uint32_t elementSize) {
    uint32_t n = u32();
    return checkCount(n, elementSize) ? n : 0;
}

bool readWholeFile(File* file, std::vector<uint8_t>& out) {
    out.clear();
    if (!file) return false;
    // Remembers who opened the file, so one that was open already stays open for its owner.
    bool opened = false;
    if (!file->isOpen()) {
        if (!file->open()) return false;
        opened = true;
    }
    bool ok = file->seek(0);
    if (ok) {
        out.resize(file->size());
        // An empty file succeeds without a read.
        ok = out.empty() || file->readExact(out.data(), static_cast<uint32_t>(out.size()));
    }
    if (opened) file->close();
    if (!ok) out.clear();
    return ok;
}

}  // namespace zephra::filesystem
