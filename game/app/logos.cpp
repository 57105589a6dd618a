// The start-up logos: the pictures of the folder "logo" beside the program, each shown
// for five seconds with a fade in and out, before the main menu.
#include <algorithm>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "engine/core/utf.h"
#include "engine/filesystem/folder_scan.h"
#include "engine/gui/dialog_box.h"
#include "engine/platform/mouse.h"
#include "engine/video/sprite.h"
#include "engine/video/texture_atlas.h"
#include "game/app/cgame_app.h"
#include "game/app/game_app_internal.h"
#include "game/app/game_globals.h"

namespace video = zephra::video;

namespace {

constexpr int kMaxLogos = 8;
constexpr float kSecondsPerLogo = 5.0f;
constexpr float kFadeSeconds = 0.5f;

// Both tables share one index, the logo's place in the sorted names. A null entry is a logo that
// didn't load: its five seconds still pass with nothing drawn.
video::TextureAtlas* g_atlases[kMaxLogos] = {};
video::Sprite* g_sprites[kMaxLogos] = {};

// The folder the program itself lies in, with a trailing '/'; empty when unknown.
std::string executableFolder() {
    WCHAR wide[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, wide, MAX_PATH);
    // A path that doesn't fit returns the buffer size, so n equal to MAX_PATH means a cut path and
    // counts as unknown.
    if (n == 0 || n >= MAX_PATH) return std::string();
    char path[4 * MAX_PATH];
    Utf16ToUtf8(wide, path, sizeof path);
    const char* slash = std::strrchr(path, '/');
    return slash ? std::string(path, static_cast<size_t>(slash - path) + 1) : std::string();
}

// The names the program's own platform would list for "*.jpg", whose matching ignores case.
std::vector<std::string> logoNames() {
    std::vector<std::string> names;
    std::string folder = executableFolder();
    std::vector<zephra::filesystem::FolderEntry> entries;
    if (folder.empty() || !zephra::filesystem::listFolder(folder + "logo", entries)) return names;
    for (const auto& entry : entries) {
        // The limit counts accepted names in listing order, before the sort, and keeps the later
        // indexes inside the two tables.
        if (static_cast<int>(names.size()) == kMaxLogos) break;
        const std::string& name = entry.name;
        if (entry.folder || name.size() < 4 || strcasecmp(name.c_str() + name.size() - 4, ".jpg") != 0) continue;
        names.push_back(name);
    }
    // Byte order sets the showing order and is case sensitive, so "B.jpg" comes before "a.jpg".
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; });
    return names;
}

// Ramps at 512 per second over the half second at each end: t = 0.25 gives 128, and so does t =
// 4.75. At t = 4.5 the product is 256, which the clamp must hold to 255, or shifting it into the
// top byte would give 0.
uint32_t logoAlpha(float t) {
    int alpha = 255;
    if (t < kFadeSeconds) alpha = static_cast<int>(t * 512.0f);
    else if (t >= kSecondsPerLogo - kFadeSeconds) alpha = static_cast<int>((kSecondsPerLogo - t) * 512.0f);
    return static_cast<uint32_t>(std::clamp(alpha, 0, 255));
}

int logoIndex() {
    // The factor is one over kSecondsPerLogo and has to change with it; a clock of 12.0 gives logo
    // 2.
    return static_cast<int>(GameGlobals::logoClock * 0.2f);
}

}  // namespace

void CGameApp::InitLogos() {
    // Slots whose picture fails below are skipped, not cleared, so an earlier set has to go first.
    gameapp::releaseLogos();
    std::vector<std::string> names = logoNames();
    // The pictures are found by bare name through the file providers, so a logo shows
    // only when a provider holds it; one that fails keeps its place and its time.
    for (size_t i = 0; i < names.size(); ++i) {
        video::TextureAtlas* atlas = video::TextureAtlas::load(names[i].c_str());
        if (!atlas || atlas->frameCount() == 0) {
            delete atlas;
            continue;
        }
        auto* sprite = new video::Sprite(atlas);
        sprite->setFrame(0);
        sprite->width = atlas->frame(0).width();
        sprite->height = atlas->frame(0).height();
        sprite->pivotX = sprite->width / 2;
        sprite->pivotY = sprite->height / 2;
        sprite->x = 512;
        sprite->y = 384;
        g_atlases[i] = atlas;
        g_sprites[i] = sprite;
    }
    // Failed pictures are counted too. With no names the count is 0, and the first updateLogos
    // goes straight to the main menu.
    GameGlobals::logoCount = static_cast<int32_t>(names.size());
    GameGlobals::logoClock = 0.0f;
    GameGlobals::state = GameState::Logos;
}

namespace gameapp {

void updateLogos(float dt) {
    GameGlobals::logoClock += dt;
    int index = logoIndex();
    // A click jumps to the start of the next logo: at 7.2 s index 1 becomes 2 and the clock 10.0.
    // On the last logo this reaches the end, so the menu takes over in the same call.
    if (zephra::input::mouse::hasEvent(kMouseLeftUp)) {
        zephra::input::mouse::consumeEvent(kMouseLeftUp);
        ++index;
        GameGlobals::logoClock = static_cast<float>(index) * kSecondsPerLogo;
    }

    if (GameGlobals::logoClock < static_cast<float>(GameGlobals::logoCount) * kSecondsPerLogo) {
        float t = GameGlobals::logoClock - static_cast<float>(index) * kSecondsPerLogo;
        if (index >= 0 && index < kMaxLogos && g_sprites[index]) {
            g_sprites[index]->colour = (logoAlpha(t) << 24) | 0x00FFFFFFu;
            g_sprites[index]->update(dt);
        }
        if (GameGlobals::messageBox && GameGlobals::messageBox->visible) GameGlobals::messageBox->setVisible(false);
        return;
    }
    GameGlobals::state = GameState::MainMenu;
    releaseLogos();
    updateMainMenu(dt);
}

void renderLogos() {
    int index = logoIndex();
    if (index >= 0 && index < kMaxLogos && g_sprites[index]) g_sprites[index]->draw();
}

void releaseLogos() {
    for (int i = 0; i < kMaxLogos; ++i) {
        // The sprite was built on its atlas, so it goes first; the nulled entries make a repeated
        // call harmless.
        delete g_sprites[i];
        g_sprites[i] = nullptr;
        delete g_atlases[i];
        g_atlases[i] = nullptr;
    }
}

}  // namespace gameapp

const video::Sprite* gameapp::logoSprite(int index) {
    return index >= 0 && index < kMaxLogos ? g_sprites[index] : nullptr;
}
