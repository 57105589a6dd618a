// Game-layer operations the shell already calls, not built yet: the game application
// (frame, states, menus) comes with its own work.
#include "game/app/cgame_app.h"

void CGameApp::Init() {}

void CGameApp::Tick(float) {}

void CGameApp::Shutdown() {}

bool CGameApp::AskQuitQuestion() {
    return false;
}
