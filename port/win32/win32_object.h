#pragma once
// Kernel objects behind a HANDLE: each handle to an object holds one reference
// (DuplicateHandle adds one), and CloseHandle deletes the object with its last reference.
#include <atomic>
#include <cstdint>

#include "port/win32/win32_types.h"

struct Win32Object {
    virtual ~Win32Object() = default;
    std::atomic<uint32_t> handleReferences{1};
};
