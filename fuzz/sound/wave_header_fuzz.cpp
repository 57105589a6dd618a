// The WAVE header check and the decoder over it, on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/sound/sound_file.h"
#include "tests/fixtures/memory_provider.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WaveHeader header;
    if (ReadWaveHeader(data, static_cast<uint32_t>(size), header)) {
        // The subtraction is unsigned, so the bound only means something when an accepted input
        // has at least the 44 header bytes.
        if (header.dataBytes > size - 44 || header.format.nBlockAlign == 0) __builtin_trap();
    }
    fixtures::MemoryFile file("fuzz.wav", std::string(reinterpret_cast<const char*>(data), size));
    CSoundFileWave wave;
    wave.Open(&file);
    if (wave.isOpen()) {
        const uint8_t* pcm = wave.GetBytes(0, wave.GetTotalBytes());
        // Once open, the decoder must return a pointer even for zero bytes.
        if (!pcm) __builtin_trap();
        // Volatile keeps the compiler from dropping the loop, so each byte promised by
        // GetTotalBytes is really read.
        volatile uint32_t sum = 0;
        for (uint32_t i = 0; i < wave.GetTotalBytes(); ++i) sum = sum + pcm[i];
    }
    return 0;
}
