/*
 * Takes the process from start to exit. RunGameApp calls GameApp::run, which takes the
 * single-instance lock, sets default settings and registers the readers; runGameLoop then loads
 * the settings, opens the window and device, ticks frames until the window closes and undoes the
 * set-up. The lock and the settings file both get their path from SaveFolderFilePath, which fails
 * when the save folder is refused, and the game then runs without them.
 */
#include "engine/app/game_app.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <ctime>
#include <strings.h>

#include "engine/app/date_time.h"
#include "engine/app/log.h"
#include "engine/app/profiler.h"
#include "engine/app/settings_table.h"
#include "engine/core/fixed_string.h"
#include "engine/core/random.h"
#include "engine/core/report_error.h"
#include "engine/core/utf.h"
#include "engine/filesystem/file.h"
#include "engine/filesystem/pak_keystream.h"
#include "engine/filesystem/pak_provider.h"
#include "engine/filesystem/storage_file.h"
#include "engine/filesystem/storage_provider.h"
#include "engine/platform/window_system.h"
#include "engine/scene3d/mesh_collector.h"
#include "engine/scene3d/mesh_reader.h"
#include "engine/video/bitmap_font.h"
#include "engine/video/device.h"
#include "engine/video/image_reader.h"
#include "engine/video/render_pass.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/app/game_wnd.h"

PictureSize FittedPictureSize{1024, 768};

namespace {

DWORD g_previousPass = 0;
int g_renderObjectsSection = -1;

// The settings path; empty when the save folder and the name do not fit, and then the
// settings are neither read nor written.
FixedString<260> g_settingsPath;

bool buildSettingsPath() {
    char path[260];
    // Cleared first, so a failed build leaves length 0, which runGameLoop tests before it saves.
    g_settingsPath.assign("");
    if (!SaveFolderFilePath("game.ini", path)) return false;
    g_settingsPath.assign(path);
    return true;
}

void drainMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

bool mainWindowOpen() {
    return GameGlobals::mainWindow && GameGlobals::mainWindow->isOpen();
}

// Builds the save folder into the wide buffer: the local application-data folder (else
// the current folder) followed by "/nl/". False when the whole path does not fit.
bool saveFolderWide(WCHAR (&path)[MAX_PATH]) {
    if (SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path) != S_OK) {
        // GetCurrentDirectoryW returns the size it needs when the buffer is too small, so a result
        // of MAX_PATH or more is a failure too.
        DWORD n = GetCurrentDirectoryW(MAX_PATH, path);
        if (n == 0 || n >= MAX_PATH) return false;
    }
    size_t len = Utf16Length(path);
    // A drive root already ends in a separator; dropping it keeps the tail from doubling it.
    if (len > 0 && (path[len - 1] == u'\\' || path[len - 1] == u'/')) path[--len] = 0;
    static const char16_t kTail[] = u"/nl/";
    // The tail is four characters and a terminator: a folder of 255 units just fits, 255 + 4 + 1 =
    // 260, and the loop below copies the terminator as its fifth step.
    if (len + 4 >= MAX_PATH) return false;
    for (size_t i = 0; i <= 4; ++i) path[len + i] = kTail[i];
    CreateDirectoryW(path, nullptr);
    return true;
}

}  // namespace

bool zephra::app::CoreApplication::execute() {
    words_[0] = words_[1] = 0;
    timeBeginPeriod(1);
    bool result = run();
    timeEndPeriod(1);
    return result;
}

bool zephra::app::GuiApplication::execute() {
    return CoreApplication::execute();
}

SingleInstanceLock::SingleInstanceLock() {
    char path[260];
    const zephra::filesystem::LockResult result = SaveFolderFilePath(kSingleInstanceLockName, path)
                                                      ? lock_.acquire(path)
                                                      : zephra::filesystem::LockResult::Failed;
    if (result == zephra::filesystem::LockResult::HeldElsewhere) {
        anotherCopy_ = true;
    } else if (result == zephra::filesystem::LockResult::Failed) {
        // Nothing says another copy runs: refusing to start would lock the player out for
        // good (a lock file nobody can replace), so the run goes on without the guard.
        std::fprintf(stderr, "Nightloom: the single-instance lock can't be made (%s); starting anyway.\n",
                     path[0] ? path : "no save folder");
    }
}

int RunGameApp() {
    GameApp app;
    timeBeginPeriod(1);
    app.run();
    timeEndPeriod(1);
    return app.exitCode();
}

bool GameApp::run() {
    SingleInstanceLock lock;
    // A second copy leaves here, before it touches the settings or the providers.
    if (lock.anotherCopyRuns()) return false;

    // Defaults go in before runGameLoop reads the settings file, whose entries replace them; in
    // the other order the defaults would win.
    zephra::app::inifile::set("game_cursor", "true");
    zephra::app::inifile::setFloat("snd_volume", 0.75f);
    zephra::app::inifile::set("scr_windowed", "false");
    zephra::app::inifile::setFloat("mus_volume", 0.45f);

    PakKeystream::build();
    zephra::filesystem::unregisterAllProviders();

    DateTime now = DateTime::fromTime(static_cast<int64_t>(std::time(nullptr)));
    // The process id sets apart two runs started within the same second.
    setRandomSeed(static_cast<uint32_t>(now.toTime()) ^ GetCurrentProcessId());

    RegisterImageReaders();
    auto* meshReader = new CMshReader;
    MeshReaderTable::add(meshReader);
    CoInitialize(nullptr);

    runGameLoop();

    CoUninitialize();
    MeshReaderTable::remove(meshReader);
    UnregisterImageReaders();
    delete meshReader;
    zephra::filesystem::unregisterAllProviders();
    zephra::app::inifile::clear();
    closeLog();
    // Released after runGameLoop has saved the settings, so that a new copy does not start while
    // this one still writes to the save folder.
    lock.release();
    return true;
}

bool WindowedModeForThisRun() {
    // A desktop no larger than the logical screen has no room for a framed window of it.
    const RECT work = zephra::windowsystem::getWorkArea();
    // One short side is enough: a work area of 1366 x 728 forces full screen because 728 is not
    // above 768. The settings must be loaded before this runs.
    const bool forceFullScreen = work.right - work.left <= 1024 || work.bottom - work.top <= 768;
    return zephra::app::inifile::getBool("scr_windowed") && !forceFullScreen;
}

bool runGameLoop() {
    if (buildSettingsPath()) {
        zephra::filesystem::StorageFile settings(g_settingsPath.text, nullptr);
        zephra::app::inifile::load(settings);
        if (settings.isOpen()) settings.close();
    }

    EngineString root;
    auto* packages = new CCorvexPakProvider(root);
    auto* looseFiles = new CCorvexStorageProvider(root);
    zephra::filesystem::registerProvider(looseFiles);
    zephra::filesystem::registerProvider(packages);

    const bool windowed = WindowedModeForThisRun();
    int screenWidth = 0, screenHeight = 0;
    zephra::windowsystem::getScreenSize(&screenWidth, &screenHeight);
    FittedPictureSize = ComputeFittedPictureSize(screenWidth, screenHeight);

    GameGlobals::mainWindow = new CGameWnd;
    DWORD style = windowed ? (WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX)
                           : (WS_POPUP | WS_CLIPSIBLINGS);
    GameGlobals::mainWindow->create(0, u"MainWnd", style, 0, 0, 1024, 768, nullptr, 0, nullptr);
    CGameApp::ShowMainWindow();

    zephra::video::DeviceParams params{windowed, 32, 16, false, true, GameGlobals::mainWindow->handle()};
    if (!zephra::video::CreateRenderDevice(params)) {
        // Undoes what has been built so far, unregistering the providers before deleting them. The
        // settings are not saved on this path.
        delete GameGlobals::mainWindow;
        GameGlobals::mainWindow = nullptr;
        zephra::filesystem::unregisterProvider(looseFiles);
        zephra::filesystem::unregisterProvider(packages);
        delete packages;
        delete looseFiles;
        return false;
    }

    zephra::windowsystem::loadCursors();
    zephra::windowsystem::loadSystemCursors();
    zephra::windowsystem::setCursor(201);
    ShowCursor(TRUE);

    // Linear magnification, minification and mip filtering on texture stage 0.
    for (uint32_t kind : {3u, 4u, 5u}) zephra::video::CurrentDevice->setSamplerState(0, kind, 2);
    registerFontUnloadCallback();
    g_renderObjectsSection = Profiler::addSection("RenderObjects");
    SetFogEnabled(false);

    CGameApp::Init();

    // Read just before the loop, so that the time spent loading does not land in the first frame's
    // step.
    g_previousPass = timeGetTime();
    while (mainWindowOpen()) {
        tickFrame();
        drainMessages();
        Sleep(10);
    }

    CGameApp::Shutdown();
    if (GameGlobals::mainWindow) {
        delete GameGlobals::mainWindow;
        GameGlobals::mainWindow = nullptr;
    }
    releaseAllFonts();
    // The shared meshes hold device buffers: they go before the device.
    CMeshCollector::Clear();
    zephra::video::ReleaseRenderDevice();

    if (g_settingsPath.length > 0) {
        zephra::filesystem::StorageFile settings(g_settingsPath.text, nullptr);
        zephra::app::inifile::save(settings);
        if (settings.isOpen()) settings.close();
    }

    zephra::filesystem::unregisterProvider(looseFiles);
    zephra::filesystem::unregisterProvider(packages);
    delete packages;
    delete looseFiles;
    zephra::windowsystem::releaseCursors();
    return true;
}

void tickFrame() {
    DWORD now = timeGetTime();
    float dt = FrameSeconds(g_previousPass, now);
    // Stored before Tick runs, so the time Tick takes counts towards the next step. EngineTime
    // moves on after Tick, which therefore starts with the time of the frame before.
    g_previousPass = now;
    CGameApp::Tick(dt);
    EngineTime += dt;
}

float FrameSeconds(DWORD previous, DWORD now) {
    // Unsigned subtraction wraps with the timer: from 0xFFFFFFF0 to 0x00000010 gives 32, or 0.032
    // seconds.
    DWORD delta = now - previous;
    return static_cast<float>(delta) * 0.001f;
}

// Shrinks one side of 1024 x 768 so that the picture keeps 4:3 once that area is stretched over
// the whole screen.
PictureSize ComputeFittedPictureSize(int screenWidth, int screenHeight) {
    if (screenWidth <= 0 || screenHeight <= 0) return PictureSize{1024, 768};
    float r = static_cast<float>(screenWidth) / static_cast<float>(screenHeight);
    float l = 1024.0f / 768.0f;
    if (l > r) {
        // A screen narrower than 4:3 loses height: 1280 x 1024 has ratio 1.25, and 768 * 1.25 /
        // 1.3333 comes out just under 720 and is cut to 719.
        double h = 768.0 * (1.0 / static_cast<double>(l)) / (1.0 / static_cast<double>(r));
        return PictureSize{1024, static_cast<int32_t>(h)};
    }
    // A wider screen loses width: 1920 x 1080 gives 1024 * 1.3333 / 1.7778 = 768, which covers
    // 1440 of the 1920 pixels. At exactly 4:3 the width stays 1024.
    double w = 1024.0 * static_cast<double>(l) / static_cast<double>(r);
    return PictureSize{static_cast<int32_t>(w), 768};
}

const char* GetSaveFolderW() {
    // The result points into this buffer, so the next call overwrites it. A UTF-16 unit takes at
    // most three UTF-8 bytes, so 259 units need 778 at most.
    static char utf8[1040];
    // The refusal last reported, so a folder refused at every save is reported once.
    static std::string refused;
    WCHAR path[MAX_PATH];
    utf8[0] = 0;
    if (!saveFolderWide(path)) return utf8;
    Utf16ToUtf8(path, utf8, sizeof utf8);
    const zephra::filesystem::FolderTrust trust = zephra::filesystem::checkPrivateFolder(utf8);
    if (trust == zephra::filesystem::FolderTrust::Private) {
        // Forgetting the refusal here lets a folder that is refused again later be reported again.
        refused.clear();
        return utf8;
    }
    const std::string refusal = std::string(utf8) + " " + zephra::filesystem::describeFolderTrust(trust);
    if (refusal != refused) {
        refused = refusal;
        ReportError("GetSaveFolderW", utf8, zephra::filesystem::describeFolderTrust(trust));
        std::fprintf(stderr, "Nightloom: the save folder %s is %s; nothing is saved.\n", utf8,
                     zephra::filesystem::describeFolderTrust(trust));
    }
    // The path was still needed for the message; callers take an empty string as no folder.
    utf8[0] = 0;
    return utf8;
}

bool SaveFolderFilePath(const char* fileName, char (&out)[260]) {
    out[0] = 0;
    const char* folder = GetSaveFolderW();
    if (!fileName || !*folder) return false;
    const size_t folderLength = std::strlen(folder);
    const size_t nameLength = std::strlen(fileName);
    // 259 characters plus the terminator fill the 260-byte buffer; copying nameLength + 1 bytes
    // brings the terminator along.
    if (folderLength + nameLength > 259) return false;
    std::memcpy(out, folder, folderLength);
    std::memcpy(out + folderLength, fileName, nameLength + 1);
    return true;
}

// Text here is UTF-8 throughout, so the narrow form is the same path, within 260 bytes.
const char* GetSaveFolder() {
    static char narrow[260];
    const char* folder = GetSaveFolderW();
    narrow[0] = 0;
    // A longer path gives an empty string, not a cut one, which would name another folder.
    if (std::strlen(folder) < sizeof narrow) std::strcpy(narrow, folder);
    return narrow;
}

int ShowAssertBox(const char* message) {
    WCHAR text[1024];
    Utf8ToUtf16(message ? message : "", text, 1024);
    int pressed = MessageBoxW(GetActiveWindow(), text, u"Assert Failed!",
                              MB_OKCANCEL | MB_ICONERROR | MB_TASKMODAL | MB_TOPMOST);
    // Cancel gives 1; OK gives 0, and so does a box that could not be shown.
    return pressed == IDOK ? 0 : pressed == IDCANCEL ? 1 : 0;
}
