#pragma once
// Kernel, multimedia-timer, shell and COM services.
#include "port/win32/win32_types.h"

#define SYNCHRONIZE 0x00100000u
#define CSIDL_LOCAL_APPDATA 0x001C
#define CSIDL_FLAG_CREATE 0x8000
#define SHGFP_TYPE_CURRENT 0
#define TIMERR_NOERROR 0u
#define COINIT_APARTMENTTHREADED 0x2

DWORD GetLastError();
void SetLastError(DWORD error);
BOOL CloseHandle(HANDLE handle);

#define DUPLICATE_CLOSE_SOURCE 0x00000001u
#define DUPLICATE_SAME_ACCESS 0x00000002u
// The pseudo handle of this process ((HANDLE)-1, as on Windows).
HANDLE GetCurrentProcess();
// Within this process only: the new handle refers to the same object, which lives until
// every handle to it is closed.
BOOL DuplicateHandle(HANDLE sourceProcess, HANDLE source, HANDLE targetProcess, HANDLE* target, DWORD access,
                     BOOL inherit, DWORD options);

UINT timeBeginPeriod(UINT period);
UINT timeEndPeriod(UINT period);
DWORD timeGetTime();
DWORD GetTickCount();
void Sleep(DWORD milliseconds);
DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();

HRESULT CoInitialize(void* reserved);
void CoUninitialize();

HRESULT SHGetFolderPathW(HWND owner, int folder, HANDLE token, DWORD flags, LPWSTR path);
BOOL CreateDirectoryW(LPCWSTR path, void* attributes);
DWORD GetCurrentDirectoryW(DWORD size, LPWSTR buffer);
HMODULE GetModuleHandleW(LPCWSTR name);
DWORD GetModuleFileNameW(HMODULE module, LPWSTR buffer, DWORD size);
void OutputDebugStringA(LPCSTR text);

// Test hook: a timer offset, so the 32-bit wrap of timeGetTime can be reached.
void Win32SetTimerOffsetForTesting(DWORD offset);
// Test hook: GetModuleFileNameW reports this UTF-8 path instead of the program's own; null
// gives the program's own again.
void Win32SetModuleFileNameForTesting(const char* path);
