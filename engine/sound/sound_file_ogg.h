#pragma once
#include <cstdint>
#include <vector>

#include "engine/sound/sound_file.h"

struct OggVorbis_File;

// An Ogg Vorbis sound decoded on demand to 16-bit little-endian PCM; its file stays open
// from Open to Close, since a streamed sound reads it throughout playback.
class CSoundFileOgg final : public CSoundFile {
public:
    CSoundFileOgg();
    ~CSoundFileOgg() override;
    void Open(zephra::filesystem::File* file) override;
    void Close() override;
    uint32_t GetTotalBytes() override { return totalBytes_; }
    uint32_t GetMemoryBytes() override { return static_cast<uint32_t>(buffer_.size()); }
    const uint8_t* GetBytes(uint32_t position, uint32_t count) override;

    static constexpr uint32_t kDecodeBufferBytes = 65536;

private:
    void reportStreamError();

    OggVorbis_File* stream_;
    bool streamOpen_ = false;
    uint32_t position_ = 0;
    std::vector<uint8_t> buffer_;
    uint32_t totalBytes_ = 0;
};

// The data-source callbacks over an engine file, as libvorbisfile calls them.
size_t SoundOggRead(void* destination, size_t size, size_t count, void* file);
int SoundOggSeek(void* file, int64_t offset, int whence);
int SoundOggClose(void* file);
long SoundOggTell(void* file);
