// Stand-ins of the profiles and the location views (see not_yet_built.h).
#include "game/app/not_yet_built.h"

#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"

namespace {

PlayerRecord g_players[6];

}  // namespace

bool PanelShowsOverView(nl::Scene*) {
    return true;
}

// No save file is read yet: no profile is named current.
void CGameApp::LoadPlayers() {
    for (PlayerRecord& record : g_players) record = PlayerRecord();
}

// Nothing is written yet; the records count as written, as after a successful save.
void CGameApp::SavePlayers() {
    for (PlayerRecord& record : g_players) record.changed = 0;
}

PlayerRecord* CGameApp::GetPlayers() {
    return g_players;
}

PlayerRecord* CGameApp::GetCurrentPlayer() {
    return GameGlobals::currentPlayer;
}

void CGameApp::SetCurrentPlayer(int32_t index) {
    if (index >= 0 && index < GetMaxPlayers()) GameGlobals::currentPlayer = &g_players[index];
}
