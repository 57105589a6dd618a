#pragma once
// The game cursor's visible flag, which the frame sets again every frame: a game that
// draws its own pointer over its board clears it there, and nothing else is needed to
// bring the cursor back once the game ends.
#include "game/app/game_globals.h"
#include "game/ui/game_cursor.h"

inline void SetGameCursorVisible(bool visible) {
    if (GameGlobals::cursor) GameGlobals::cursor->visible = visible;
}

inline bool IsGameCursorVisible() {
    return !GameGlobals::cursor || GameGlobals::cursor->visible;
}
