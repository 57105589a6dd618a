#pragma once
#include <cstdint>
#include <vector>

#include "port/dsound/dsound.h"

namespace zephra::filesystem {
class File;
}

// A decoder: one open sound file, handing out PCM bytes by byte position.
class CSoundFile {
public:
    CSoundFile() = default;
    CSoundFile(const CSoundFile&) = delete;
    CSoundFile& operator=(const CSoundFile&) = delete;

    // A refused file leaves the decoder empty: format tag 0 and no PCM bytes.
    virtual void Open(zephra::filesystem::File* file) = 0;
    virtual void Close() = 0;
    virtual uint32_t GetTotalBytes() = 0;
    virtual uint32_t GetMemoryBytes() = 0;
    // count bytes from position, valid until the next call; null on a decoding error.
    virtual const uint8_t* GetBytes(uint32_t position, uint32_t count) = 0;
    virtual ~CSoundFile() = default;

    // Laid out as the platform's wave-format record and handed to buffer creation as is.
    const WAVEFORMATEX& format() const { return format_; }
    bool isOpen() const { return format_.wFormatTag == WAVE_FORMAT_PCM; }
    zephra::filesystem::File* file() const { return file_; }

protected:
    void clearFormat() { format_ = WAVEFORMATEX{}; }

    WAVEFORMATEX format_{};
    zephra::filesystem::File* file_ = nullptr;
};

// The header fields a canonical 44-byte WAVE file gives, once checked.
struct WaveHeader {
    WAVEFORMATEX format{};
    uint32_t dataBytes = 0;
};

// Reads and checks the canonical header of a WAVE file image: RIFF/WAVE, PCM, 1 or 2
// channels of 8 or 16 bits, a rate above 0, a block align that matches, and "data" at
// offset 36. The data size is cut to whole frames of the bytes that follow the header.
bool ReadWaveHeader(const uint8_t* image, uint32_t size, WaveHeader& out);

// A WAVE sound kept whole in memory; its file is read once and closed.
class CSoundFileWave final : public CSoundFile {
public:
    ~CSoundFileWave() override;
    void Open(zephra::filesystem::File* file) override;
    void Close() override;
    uint32_t GetTotalBytes() override { return totalBytes_; }
    uint32_t GetMemoryBytes() override { return memoryBytes_; }
    const uint8_t* GetBytes(uint32_t position, uint32_t count) override;

private:
    std::vector<uint8_t> image_;
    uint32_t totalBytes_ = 0;
    uint32_t memoryBytes_ = 0;
};
