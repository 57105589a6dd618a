/*
 * Sends text to the debugger and to a log file that opens on the first write and stays open until
 * closeLog.
 */
#include "engine/app/log.h"

#include <cstring>

#include "engine/filesystem/storage_file.h"
#include "port/win32/windows.h"

namespace {
zephra::filesystem::StorageFile* g_log = nullptr;
bool g_failed = false;
}  // namespace

void writeLog(const char* text) {
    if (!text) return;
    OutputDebugStringA(text);
    if (!g_log && !g_failed) {
        g_log = new zephra::filesystem::StorageFile("game.log", nullptr);
        if (!g_log->open(zephra::filesystem::kOpenWriteTruncate)) {
            delete g_log;
            g_log = nullptr;
            // Remembers the failure, so later calls write only to the debugger instead of
            // retrying, until closeLog resets it.
            g_failed = true;
        }
    }
    if (g_log) g_log->write(text, static_cast<uint32_t>(std::strlen(text)));
}

void closeLog() {
    if (g_log) {
        g_log->close();
        delete g_log;
        g_log = nullptr;
    }
    g_failed = false;
}
