/*
 * Keeps PCM WAVE files whole in memory and hands out pointers into that image. Open reads the file
 * once, closes it and has ReadWaveHeader check the header; after that GetBytes needs only a range
 * test and an addition. A cleared format marks the decoder as empty.
 */
#include "engine/sound/sound_file.h"

#include <cstring>

#include "engine/filesystem/bounded_reader.h"
#include "engine/filesystem/file.h"

namespace {

constexpr uint32_t kWaveHeaderBytes = 44;

bool tagIs(zephra::filesystem::BoundedReader& in, const char* tag) {
    char text[4];
    return in.readBytes(text, 4) && std::memcmp(text, tag, 4) == 0;
}

}  // namespace

bool ReadWaveHeader(const uint8_t* image, uint32_t size, WaveHeader& out) {
    out = WaveHeader{};
    if (!image || size < kWaveHeaderBytes) return false;
    zephra::filesystem::BoundedReader in(image, size);
    if (!tagIs(in, "RIFF")) return false;
    in.skip(4);
    if (!tagIs(in, "WAVE")) return false;
    in.skip(8);  // format chunk id and size
    WAVEFORMATEX f{};
    f.wFormatTag = in.u16();
    f.nChannels = in.u16();
    f.nSamplesPerSec = in.u32();
    in.u32();  // the stored average is recomputed below
    f.nBlockAlign = in.u16();
    f.wBitsPerSample = in.u16();
    if (!in.ok() || f.wFormatTag != WAVE_FORMAT_PCM) return false;
    if (f.nChannels != 1 && f.nChannels != 2) return false;
    if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
    // Two channels of 16 bits need a block align of 4.
    if (f.nSamplesPerSec == 0 || f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) return false;
    if (!tagIs(in, "data")) return false;
    uint32_t data = in.u32();
    if (!in.ok()) return false;
    uint32_t following = size - kWaveHeaderBytes;
    // The stored size can exceed what follows: an image of 1047 bytes claiming 5000 has 1003 left,
    // cut to 1000 for 4-byte frames.
    if (data > following) data = following;
    data -= data % f.nBlockAlign;
    f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
    f.cbSize = 0;
    out.format = f;
    out.dataBytes = data;
    return true;
}

CSoundFileWave::~CSoundFileWave() {
    Close();
}

void CSoundFileWave::Open(zephra::filesystem::File* file) {
    Close();
    file_ = file;
    if (!file) return;
    bool wasOpen = file->isOpen() || file->open();
    if (wasOpen && file->seek(0)) {
        // One read of the size the file reports; the bounded header check does the rest.
        image_.resize(file->size());
        // A failed read empties the image, so the header check below refuses it.
        if (!image_.empty() && !file->readExact(image_.data(), static_cast<uint32_t>(image_.size()))) image_.clear();
    }
    if (file->isOpen()) file->close();
    WaveHeader header;
    if (!ReadWaveHeader(image_.data(), static_cast<uint32_t>(image_.size()), header)) {
        Close();
        file_ = file;
        return;
    }
    format_ = header.format;
    totalBytes_ = header.dataBytes;
    memoryBytes_ = header.dataBytes;
}

void CSoundFileWave::Close() {
    // Swapping with an empty vector releases the memory; clear would keep the capacity.
    std::vector<uint8_t>().swap(image_);
    totalBytes_ = 0;
    memoryBytes_ = 0;
    clearFormat();
    if (file_ && file_->isOpen()) file_->close();
}

const uint8_t* CSoundFileWave::GetBytes(uint32_t position, uint32_t count) {
    // Position is tested first so that the subtraction can't wrap; adding position and count could
    // overflow.
    if (!isOpen() || position > totalBytes_ || count > totalBytes_ - position) return nullptr;
    return image_.data() + kWaveHeaderBytes + position;
}
