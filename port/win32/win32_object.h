#pragma once
// Kernel objects behind a HANDLE: CloseHandle deletes them through the virtual destructor.
#include "port/win32/win32_types.h"

struct Win32Object {
    virtual ~Win32Object() = default;
};
