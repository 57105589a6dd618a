/*
 * Decodes Ogg Vorbis files to 16-bit PCM on demand through vorbisfile. The callbacks let the
 * library work on the engine's File, and once a stream is open, ov_clear is what closes that file.
 * GetBytes decodes into one buffer per decoder and tracks the byte position, so consecutive
 * requests go on without a seek.
 */
#include "engine/sound/sound_file_ogg.h"

#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>

#include "engine/core/report_error.h"
#include "engine/filesystem/file.h"

using zephra::filesystem::File;

size_t SoundOggRead(void* destination, size_t size, size_t count, void* source) {
    auto* file = static_cast<File*>(source);
    if (size != 0 && count > SIZE_MAX / size) return 0;
    size_t n = size * count;
    // Near the end the request is cut: with 100 bytes left, asking for 4096 gives 100. At the end
    // the result is 0, which the library takes as end of data.
    if (n > file->remaining()) n = file->remaining();
    if (n > 0 && !file->read(destination, static_cast<uint32_t>(n))) return 0;
    return n;
}

int SoundOggSeek(void* source, int64_t offset, int whence) {
    auto* file = static_cast<File*>(source);
    switch (whence) {
    case SEEK_SET:
        if (offset < 0 || offset > file->size()) return -1;
        return file->seek(static_cast<uint32_t>(offset)) ? 0 : -1;
    case SEEK_CUR:
        // The library probes with a zero offset from the current position to learn whether the
        // source can seek; other relative moves are refused.
        return offset == 0 ? 0 : -1;
    case SEEK_END:
        // The library only asks for the end itself.
        if (offset < 0 || offset > file->size()) return -1;
        return file->seek(file->size() - static_cast<uint32_t>(offset)) ? 0 : -1;
    default:
        return -1;
    }
}

int SoundOggClose(void* source) {
    static_cast<File*>(source)->close();
    return 0;
}

long SoundOggTell(void* source) {
    return static_cast<long>(static_cast<File*>(source)->position());
}

CSoundFileOgg::CSoundFileOgg() : stream_(new OggVorbis_File{}), buffer_(kDecodeBufferBytes) {}

CSoundFileOgg::~CSoundFileOgg() {
    Close();
    delete stream_;
}

void CSoundFileOgg::Open(File* file) {
    Close();
    file_ = file;
    if (!file) return;
    if (!file->isOpen() && !file->open()) return;
    file->seek(0);
    ov_callbacks callbacks{};
    callbacks.read_func = &SoundOggRead;
    callbacks.seek_func = &SoundOggSeek;
    callbacks.close_func = &SoundOggClose;
    callbacks.tell_func = &SoundOggTell;
    // On failure the library leaves the file open and streamOpen_ stays false, so a later Close
    // closes the file directly.
    if (ov_open_callbacks(file, stream_, nullptr, 0, callbacks) < 0) return;
    streamOpen_ = true;
    vorbis_info* info = ov_info(stream_, -1);
    ogg_int64_t frames = ov_pcm_total(stream_, -1);
    // Buffers carry one or two channels; more would be mixed as noise.
    if (!info || info->channels < 1 || info->channels > 2 || info->rate <= 0 || frames < 0) {
        Close();
        file_ = file;
        return;
    }
    format_.wFormatTag = WAVE_FORMAT_PCM;
    format_.wBitsPerSample = 16;
    format_.nChannels = static_cast<WORD>(info->channels);
    format_.nSamplesPerSec = static_cast<DWORD>(info->rate);
    format_.nBlockAlign = static_cast<WORD>(info->channels * 2);
    format_.nAvgBytesPerSec = format_.nBlockAlign * format_.nSamplesPerSec;
    format_.cbSize = 0;
    uint64_t bytes = static_cast<uint64_t>(frames) * format_.nBlockAlign;
    // The largest 32-bit size made of whole frames: 0xFFFFFFFC for 4-byte frames. Longer sounds
    // are capped to it.
    uint64_t limit = 0xFFFFFFFFull - 0xFFFFFFFFull % format_.nBlockAlign;
    totalBytes_ = static_cast<uint32_t>(bytes > limit ? limit : bytes);
    position_ = 0;
}

void CSoundFileOgg::Close() {
    if (streamOpen_) {
        ov_clear(stream_);  // closes the file through the close callback
        streamOpen_ = false;
    } else if (file_ && file_->isOpen()) {
        file_->close();
    }
    *stream_ = OggVorbis_File{};
    clearFormat();
    totalBytes_ = 0;
    position_ = 0;
}

void CSoundFileOgg::reportStreamError() {
    const char* name = file_ ? file_->name().c_str() : "";
    const char* slash = std::strrchr(name, '/');
    ReportError("CSoundFileOgg::GetBytes", slash ? slash + 1 : name);
}

const uint8_t* CSoundFileOgg::GetBytes(uint32_t position, uint32_t count) {
    if (!streamOpen_ || !isOpen()) return nullptr;
    if (position != position_) {
        // The library seeks by frame, so position has to be a multiple of the block align: byte
        // 8820 of 4-byte frames is frame 2205.
        if (ov_pcm_seek(stream_, position / format_.nBlockAlign) != 0) return nullptr;
        position_ = position;
    }
    if (count > buffer_.size()) {
        char text[16];
        std::snprintf(text, sizeof text, "%u", count);
        ReportError("CSoundFileOgg::GetBytes", text);
        // The buffer keeps its larger size for later calls.
        buffer_.assign(count, 0);
    }
    uint32_t got = 0;
    while (got < count) {
        int section = 0;
        // One call often returns less than asked, hence the loop. The arguments select
        // little-endian, two-byte, signed samples.
        long r = ov_read(stream_, reinterpret_cast<char*>(buffer_.data() + got), static_cast<int>(count - got), 0, 2,
                         1, &section);
        if (r < 0) {
            reportStreamError();
            return nullptr;
        }
        if (r == 0) {
            // An early end: what was not decoded plays as silence, never as stale bytes.
            reportStreamError();
            std::memset(buffer_.data() + got, 0, count - got);
            break;
        }
        got += static_cast<uint32_t>(r);
        // Counts decoded bytes only, not silence filled in after an early end, so position_ stays
        // in step with the stream and the next request past that gap seeks.
        position_ += static_cast<uint32_t>(r);
    }
    return buffer_.data();
}
