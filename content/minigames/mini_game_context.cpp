#include "content/minigames/mini_game_context.h"

#include "engine/platform/mouse.h"
#include "game/app/game_globals.h"
#include "game/app/player_record.h"
#include "game/ui/game_cursor.h"
#include "game/world/location.h"
#include "game/world/scene.h"

const char* MiniGameSceneName() {
    const nl::Scene* scene = GameGlobals::currentScene;
    return scene ? scene->name.c_str() : nullptr;
}

const char* MiniGameViewName() {
    const nl::Scene* scene = GameGlobals::currentScene;
    const nl::Location* view = scene ? scene->currentView() : nullptr;
    return view ? view->getName() : nullptr;
}

int32_t MiniGamePlayerDifficulty() {
    const PlayerRecord* player = GameGlobals::currentPlayer;
    return player ? player->difficulty : -1;
}

// Without a game cursor (a test, or before the game start made one) the pointer it would
// follow stands in for it.
POINT MiniGameCursorPosition() {
    if (const nl::Cursor* cursor = GameGlobals::cursor) return cursor->position();
    return zephra::input::mouse::getPosition();
}
