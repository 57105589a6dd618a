// What the mini-games read of work that has not landed yet: the scene with its close-up
// and location, the playing profile and the game cursor. Until then the answers come from
// one set of stand-in values (nothing current), and the game cursor is the mouse pointer
// the real cursor follows.
#include "content/minigames/not_yet_built.h"

#include "engine/platform/mouse.h"

MiniGameStandIns& TheMiniGameStandIns() {
    static MiniGameStandIns values;
    return values;
}

const char* MiniGameSceneName() {
    const MiniGameStandIns& s = TheMiniGameStandIns();
    return s.hasScene ? s.sceneName.c_str() : nullptr;
}

const char* MiniGameViewName() {
    const MiniGameStandIns& s = TheMiniGameStandIns();
    if (!s.hasScene) return nullptr;
    if (!s.closeUpName.empty()) return s.closeUpName.c_str();
    if (!s.locationName.empty()) return s.locationName.c_str();
    return nullptr;
}

int32_t MiniGamePlayerDifficulty() {
    const MiniGameStandIns& s = TheMiniGameStandIns();
    return s.hasPlayer ? s.difficulty : -1;
}

POINT MiniGameCursorPosition() {
    return zephra::input::mouse::getPosition();
}
