// Kernel, timer, shell-folder and COM services over POSIX.
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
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

thread_local DWORD g_lastError = 0;
DWORD g_timerOffset = 0;

struct NamedMutex : Win32Object {
    int fd = -1;
    bool owned = false;
    ~NamedMutex() override {
        if (fd >= 0) {
            if (owned) flock(fd, LOCK_UN);
            ::close(fd);
        }
    }
};

// Named kernel objects are per user, as Windows' session objects are: in the user's own
// runtime folder, else in the temporary folder under a name that holds the user id, so a
// file left there by another user names another object.
std::string lockPath(LPCWSTR name) {
    std::string leaf = Win32Narrow(name);
    for (char& c : leaf)
        if (c == '/' || c == '\\') c = '_';
    const char* run = std::getenv("XDG_RUNTIME_DIR");
    if (run && run[0] == '/') return std::string(run) + "/" + leaf + ".lock";
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp && tmp[0] == '/' ? tmp : "/tmp";
    return base + "/" + leaf + "-" + std::to_string(static_cast<unsigned long>(getuid())) + ".lock";
}

// The lock file, never through a link and only when it is this user's regular file; -1
// otherwise (errno tells why).
int openLockFile(const std::string& path, int flags) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

bool copyWide(const std::u16string& text, LPWSTR out, size_t capacity) {
    if (!out || text.size() + 1 > capacity) return false;
    for (size_t i = 0; i < text.size(); ++i) out[i] = text[i];
    out[text.size()] = 0;
    return true;
}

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

// An advisory lock held by the creator stands for a mutex that exists: a second creator
// gets a handle and ERROR_ALREADY_EXISTS, as on Windows, and owns nothing.
HANDLE CreateMutexW(void*, BOOL, LPCWSTR name) {
    auto* m = new NamedMutex;
    if (!name) {
        m->owned = true;
        SetLastError(ERROR_SUCCESS);
        return m;
    }
    std::string path = lockPath(name);
    m->fd = openLockFile(path, O_RDWR | O_CREAT);
    if (m->fd < 0) {
        delete m;
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    if (flock(m->fd, LOCK_EX | LOCK_NB) == 0) {
        m->owned = true;
        SetLastError(ERROR_SUCCESS);
    } else {
        SetLastError(ERROR_ALREADY_EXISTS);
    }
    return m;
}

HANDLE OpenMutexW(DWORD, BOOL, LPCWSTR name) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string path = lockPath(name);
    int fd = openLockFile(path, O_RDWR);
    if (fd < 0) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // Nobody holds it: the mutex does not exist.
        flock(fd, LOCK_UN);
        ::close(fd);
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    auto* m = new NamedMutex;
    m->fd = fd;
    SetLastError(ERROR_SUCCESS);
    return m;
}

BOOL ReleaseMutex(HANDLE mutex) {
    auto* m = dynamic_cast<NamedMutex*>(mutex);
    if (!m || !m->owned) return FALSE;
    if (m->fd >= 0) flock(m->fd, LOCK_UN);
    m->owned = false;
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
    if ((folder & 0xFF) != CSIDL_LOCAL_APPDATA || !path) return E_FAIL;
    std::string base;
    const char* data = std::getenv("XDG_DATA_HOME");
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
    if (!buffer || wide.size() + 1 > size) return static_cast<DWORD>(wide.size() + 1);
    copyWide(wide, buffer, size);
    return static_cast<DWORD>(wide.size());
}

HMODULE GetModuleHandleW(LPCWSTR name) {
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
        n = readlink("/proc/self/exe", path, sizeof path - 1);
    }
    if (n <= 0 || !buffer || size == 0) return 0;
    path[n] = 0;
    std::u16string wide = Win32Wide(path);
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
