#pragma once
#include <cstdint>

#include "engine/core/engine_time.h"
#include "engine/filesystem/private_folder.h"
#include "port/win32/windows.h"

namespace zephra::app {

class CoreApplication {
public:
    CoreApplication() = default;
    virtual ~CoreApplication() = default;
    virtual bool run() = 0;
    // Runs inside the 1 ms timer period.
    bool execute();

private:
    uint32_t words_[2] = {0, 0};
};

class GuiApplication : public CoreApplication {
public:
    int exitCode() const { return exitCode_; }
    bool execute();

protected:
    int32_t exitCode_ = 0;
};

}  // namespace zephra::app

// The game's application: process set-up and tear-down around the main loop.
class GameApp : public zephra::app::GuiApplication {
public:
    bool run() override;
};

// The single-instance guard "Nightloom": a lock file in the save folder, so that one save
// folder has at most one running game whatever else the environment says.
class SingleInstanceLock {
public:
    SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;
    bool held() const { return lock_.held(); }
    // True when another copy holds the lock. A lock that can't be made for any other reason
    // is reported on standard error and the program runs without it.
    bool anotherCopyRuns() const { return anotherCopy_; }
    void release() { lock_.release(); }

private:
    zephra::filesystem::FolderLock lock_;
    bool anotherCopy_ = false;
};

constexpr const char* kSingleInstanceLockName = "Nightloom.lock";

// Builds the application, runs it inside the 1 ms timer period, returns the exit code.
int RunGameApp();

// The setting "scr_windowed", unless the desktop's work area is at most 1024 x 768 in either
// direction: then full screen is forced for the run (the setting itself stays).
bool WindowedModeForThisRun();
bool runGameLoop();
void tickFrame();

// The save folder with its trailing '/', made on demand; "" when it cannot be had in full, or
// when it is not the user's alone (another user's folder, or one others can write to): then
// nothing is read from it or written to it, which is reported once and said on standard
// error.
const char* GetSaveFolder();
const char* GetSaveFolderW();
// A file of the save folder into out (a 260-byte buffer); false, with out empty, when the
// folder can't be had or the whole path does not fit.
bool SaveFolderFilePath(const char* fileName, char (&out)[260]);

// Seconds between two readings of the millisecond timer, right across its 32-bit wrap.
float FrameSeconds(DWORD previous, DWORD now);

struct PictureSize {
    int32_t width;
    int32_t height;
};
PictureSize ComputeFittedPictureSize(int screenWidth, int screenHeight);

int ShowAssertBox(const char* message);

extern PictureSize FittedPictureSize;
