// Opening an Ogg Vorbis stream through the file callbacks, then decoding a little of it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/sound/sound_file_ogg.h"
#include "tests/fixtures/memory_provider.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fixtures::MemoryFile file("fuzz.ogg", std::string(reinterpret_cast<const char*>(data), size));
    CSoundFileOgg ogg;
    ogg.Open(&file);
    if (ogg.isOpen()) {
        const uint32_t total = ogg.GetTotalBytes();
        const uint32_t chunk = 16384;
        uint32_t limit = total < 4 * chunk ? total : 4 * chunk;
        for (uint32_t at = 0; at < limit; at += chunk) ogg.GetBytes(at, chunk);
        if (total > chunk) ogg.GetBytes(total / 2 - total / 2 % ogg.format().nBlockAlign, 4096);
    }
    ogg.Close();
    return 0;
}
