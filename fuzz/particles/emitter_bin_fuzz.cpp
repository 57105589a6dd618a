#include <cstdint>
#include <string>

#include "fuzz/particles/emitter_fuzz_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // Keep to the binary form: its first byte is 0.
    if (!bytes.empty()) bytes[0] = '\0';
    RunEmitterFile(std::move(bytes));
    return 0;
}
