#pragma once
#include <cstdint>

// The 4096-byte table that scrambled archive data is XORed with. The shell builds it once
// at start-up; the archive builder uses the same code.
class PakKeystream {
public:
    static constexpr uint32_t kSize = 4096;
    static constexpr uint32_t kSeed = 0x1F2E3D4Cu;

    static void build();
    static bool isBuilt();
    // The table, built on first use when the shell hasn't built it yet.
    static const uint8_t* table();
    static uint8_t at(uint32_t index) { return table()[index & (kSize - 1)]; }
};

// destination[i] = source[i] XOR key[(firstIndex + i) mod 4096]; in place when both are one.
void unscramblePakData(void* destination, const void* source, uint32_t count, uint32_t firstIndex);
