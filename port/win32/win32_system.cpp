// Kernel, timer, shell-folder and COM services over POSIX.
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "port/win32/win32_internal.h"
#include "port/win32/win32_object.h"
#include "port/win32/win32_system.h"

namespace {

// Each thread keeps its own value, so a failure on one thread does not overwrite the code another
// is about to read. Successful calls here leave the old value in place.
thread_local DWORD g_lastError = 0;
DWORD g_timerOffset = 0;

bool copyWide(const std::u16string& text, LPWSTR out, size_t capacity) {
    // The extra unit is for the closing zero: a capacity of 4 takes at most 3 units. On failure
    // nothing is written to the buffer.
    if (!out || text.size() + 1 > capacity) return false;
    for (size_t i = 0; i < text.size(); ++i) out[i] = text[i];
    out[text.size()] = 0;
    return true;
}

// Makes each missing folder from the top down, since mkdir makes one level at a time. For "/a/b"
// it calls mkdir on "/a/" and then "/a/b"; the leading slash is skipped, and a level that already
// exists counts as made.
bool makeFolders(const std::string& path) {
    std::string partial;
    for (size_t i = 0; i < path.size(); ++i) {
        partial += path[i];
        if ((path[i] == '/' && i > 0) || i + 1 == path.size()) {
            if (mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) return false;
        }
    }
    return true;
}

}  // namespace

DWORD GetLastError() {
    return g_lastError;
}

void SetLastError(DWORD error) {
    g_lastError = error;
}

BOOL CloseHandle(HANDLE handle) {
    if (!handle || handle == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // fetch_sub returns the count before the subtraction, so 1 marks the last reference. Because
    // it is atomic, just one of several closing threads sees that 1 and deletes the object.
    if (handle->handleReferences.fetch_sub(1) == 1) delete handle;
    return TRUE;
}

HANDLE GetCurrentProcess() {
    return INVALID_HANDLE_VALUE;
}

BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target, DWORD, BOOL,
                     DWORD options) {
    if (sourceProcess != GetCurrentProcess() || targetProcess != GetCurrentProcess() || !target || !source ||
        source == INVALID_HANDLE_VALUE) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // Closing the source hands its reference to the new handle.
    if (!(options & DUPLICATE_CLOSE_SOURCE)) source->handleReferences.fetch_add(1);
    *target = source;
    return TRUE;
}

UINT timeBeginPeriod(UINT) {
    return TIMERR_NOERROR;
}

UINT timeEndPeriod(UINT) {
    return TIMERR_NOERROR;
}

DWORD timeGetTime() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The sum is made in 64 bits and then cut to 32, so the result wraps to 0 after about 49.7
    // days. 5 s and 250000000 ns give 5250.
    uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<DWORD>(ms) + g_timerOffset;
}

DWORD GetTickCount() {
    return timeGetTime();
}

void Win32SetTimerOffsetForTesting(DWORD offset) {
    g_timerOffset = offset;
}

void Sleep(DWORD milliseconds) {
    timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    // When a signal interrupts the sleep, nanosleep writes the time left into ts, so the loop
    // sleeps just the remainder.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

DWORD GetCurrentProcessId() {
    return static_cast<DWORD>(getpid());
}

DWORD GetCurrentThreadId() {
    return static_cast<DWORD>(gettid());
}

HRESULT CoInitialize(void*) {
    return S_OK;
}

void CoUninitialize() {}

// The local application-data folder is the XDG data folder; like its Windows counterpart
// it always exists, so it is made when missing. Without HOME the user's home comes from the
// password database, as a login would set it, so the folder never falls back to wherever the
// program was started.
HRESULT SHGetFolderPathW(HWND, int folder, HANDLE, DWORD, LPWSTR path) {
    // The mask drops flag bits such as CSIDL_FLAG_CREATE: 0x801C becomes 0x1C and is accepted.
    if ((folder & 0xFF) != CSIDL_LOCAL_APPDATA || !path) return E_FAIL;
    std::string base;
    const char* data = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored, as the XDG rules ask, and the home folder is used instead.
    if (data && data[0] == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            const passwd* entry = getpwuid(getuid());
            home = entry ? entry->pw_dir : nullptr;
        }
        if (!home || home[0] != '/') return E_FAIL;
        base = std::string(home) + "/.local/share";
    }
    std::u16string wide = Win32Wide(base.c_str());
    // The length is checked before any folder is made, so a path too long for the caller leaves
    // nothing behind on disk.
    if (wide.size() + 1 > MAX_PATH) return E_FAIL;
    if (!makeFolders(base)) return E_FAIL;
    copyWide(wide, path, MAX_PATH);
    return S_OK;
}

BOOL CreateDirectoryW(LPCWSTR path, void*) {
    std::string p = Win32Narrow(path);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (mkdir(p.c_str(), 0700) == 0) return TRUE;
    SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : ERROR_PATH_NOT_FOUND);
    return FALSE;
}

DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer) {
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return 0;
    std::u16string wide = Win32Wide(cwd);
    // A missing or short buffer gets the size needed with the closing zero, a success the length
    // without it: for "/home/u" that is 8 against 7.
    if (!buffer || wide.size() + 1 > size) return static_cast<DWORD>(wide.size() + 1);
    copyWide(wide, buffer, size);
    return static_cast<DWORD>(wide.size());
}

HMODULE GetModuleHandleW(LPCWSTR name) {
    // The address merely serves as a unique non-null handle; GetModuleFileNameW ignores the module
    // it is given.
    static Win32Module* self = reinterpret_cast<Win32Module*>(&g_timerOffset);
    return name ? nullptr : self;
}

namespace {
std::string g_moduleFileNameForTesting;
}  // namespace

void Win32SetModuleFileNameForTesting(const char* path) {
    g_moduleFileNameForTesting = path ? path : "";
}

DWORD GetModuleFileNameW(HMODULE, LPWSTR buffer, DWORD size) {
    char path[4096];
    ssize_t n = 0;
    if (!g_moduleFileNameForTesting.empty() && g_moduleFileNameForTesting.size() < sizeof path) {
        n = static_cast<ssize_t>(g_moduleFileNameForTesting.size());
        std::memcpy(path, g_moduleFileNameForTesting.data(), g_moduleFileNameForTesting.size());
    } else {
        // readlink adds no closing zero, so one byte is held back for the one written below. The
        // test path is limited to the same length.
        n = readlink("/proc/self/exe", path, sizeof path - 1);
    }
    if (n <= 0 || !buffer || size == 0) return 0;
    path[n] = 0;
    std::u16string wide = Win32Wide(path);
    // A short buffer gets the start of the path: with size 5, "/usr/x" becomes "/usr" and 4 is
    // returned, with the error set.
    if (wide.size() + 1 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        wide.resize(size - 1);
    }
    copyWide(wide, buffer, size);
    return static_cast<DWORD>(wide.size());
}

void OutputDebugStringA(LPCSTR text) {
    if (text) std::fputs(text, stderr);
}
