/*
 * Keeps one function pointer and calls it on each query, so no window is cached.
 */
#include "game/ui/game_windows.h"

namespace nl {
namespace {
WindowSource g_gameMenuSource = nullptr;
}

void SetGameMenuWindowSource(WindowSource source) {
    g_gameMenuSource = source;
}

CGuiWindow* GameMenuWindow() {
    return g_gameMenuSource ? g_gameMenuSource() : nullptr;
}

}  // namespace nl
