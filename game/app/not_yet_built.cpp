// Stand-ins of the profiles and the location views (see not_yet_built.h).
#include "game/app/not_yet_built.h"

#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/script/script_system.h"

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

namespace {

bool isNamed(const PlayerRecord& record) {
    return record.name[0] != 0;
}

bool sameName(const char16_t* a, const char16_t* b) {
    int i = 0;
    for (; i < 12 && a[i] && a[i] == b[i]; ++i) {
    }
    return i == 12 || a[i] == b[i];
}

}  // namespace

int32_t CGameApp::GetCurrentPlayerIndex() {
    PlayerRecord* current = GameGlobals::currentPlayer;
    return current ? static_cast<int32_t>(current - g_players) : 0;
}

int32_t CGameApp::GetPlayerCount() {
    int32_t count = 0;
    for (const PlayerRecord& record : g_players)
        if (isNamed(record)) ++count;
    return count;
}

int32_t CGameApp::AddPlayer(const char16_t* name) {
    if (!name || !name[0]) return -1;
    const int32_t index = GetPlayerCount();
    if (index >= GetMaxPlayers()) return -1;
    PlayerRecord& record = g_players[index];
    record = PlayerRecord();
    for (int i = 0; i < 12 && name[i]; ++i) record.name[i] = name[i];
    record.changed = 1;
    return index;
}

void CGameApp::DeletePlayer() {
    const int32_t current = GetCurrentPlayerIndex();
    g_players[current] = PlayerRecord();
    int32_t kept = 0;
    for (PlayerRecord& record : g_players)
        if (isNamed(record)) g_players[kept++] = record;
    for (int32_t i = kept; i < GetMaxPlayers(); ++i) g_players[i] = PlayerRecord();
    SetCurrentPlayer(current < kept ? current : kept > 0 ? kept - 1 : 0);
}

bool CGameApp::PlayerNameExists(const char16_t* name) {
    if (!name) return false;
    for (const PlayerRecord& record : g_players)
        if (isNamed(record) && sameName(record.name, name)) return true;
    return false;
}

// Hands the profile's place in the story to the scripts, which start its scene.
void CGameApp::StartGame() {
    PlayerRecord* player = GameGlobals::currentPlayer;
    if (!player) return;
    CScriptSystem::CallStrStr("StartGame", player->scene, player->location);
}
