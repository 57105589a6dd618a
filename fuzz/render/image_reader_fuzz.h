#pragma once
// One image reader over any bytes: the header, then the pixels into levels sized as the
// device would lock them.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/video/dds_image_reader.h"
#include "engine/video/format_tables.h"
#include "tests/fixtures/memory_file.h"

inline void FuzzImageReader(zephra::video::IImageReader& reader, const char* name, const uint8_t* data, size_t size) {
    fixtures::MemoryFile file(name, std::string(reinterpret_cast<const char*>(data), size));
    file.open();
    zephra::video::TextureDescription d;
    if (!reader.readHeader(&file, &d)) return;
    // Keep the fuzzer's memory small; the readers' own limits are tested elsewhere.
    if (uint64_t(d.width) * d.height > 1024 * 1024 || d.mipLevels > zephra::video::LockedLevels::kCapacity) return;
    std::vector<std::vector<uint8_t>> memory;
    zephra::video::LockedLevels levels;
    for (uint32_t i = 0; i < d.mipLevels; ++i) {
        uint32_t w = d.width >> i, h = d.height >> i, rowBytes = 0, rows = 0;
        zephra::video::DdsLevelLayout(d.pixelFormat, w ? w : 1, h ? h : 1, &rowBytes, &rows);
        if (rowBytes == 0) return;
        memory.emplace_back(size_t(rowBytes + 4) * rows);
        levels.levels[levels.count++] = {nullptr, int32_t(rowBytes + (i % 2) * 4), i};
    }
    for (uint32_t i = 0; i < levels.count; ++i) levels.levels[i].bits = memory[i].data();
    reader.readPixels(&file, d, &levels, levels.count);
}
