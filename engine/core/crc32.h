#pragma once
#include <cstddef>
#include <cstdint>

// The standard CRC-32 (reflected 0xEDB88320, initial value and final XOR all ones).
uint32_t crc32(const void* data, size_t size);
uint32_t crc32OfText(const char* text);
