#pragma once
// Our own stand-in for the Win32 services the engine calls, over SDL2 and POSIX.
#include "port/win32/win32_types.h"
#include "port/win32/win32_object.h"
#include "port/win32/win32_window.h"
#include "port/win32/win32_system.h"
#include "port/win32/win32_threads.h"
