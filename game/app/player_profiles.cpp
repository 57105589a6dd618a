#include "game/app/player_profiles.h"

#include <cstdio>
#include <cstring>

#include "engine/app/game_app.h"
#include "engine/core/report_error.h"
#include "engine/core/utf.h"
#include "engine/filesystem/bounded_reader.h"
#include "engine/filesystem/file_replace.h"
#include "engine/filesystem/storage_file.h"
#include "game/app/cgame_app.h"
#include "game/app/game_globals.h"
#include "game/app/running_game.h"
#include "game/script/script_system.h"
#include "game/ui/game_localizer.h"
#include "game/ui/inventory.h"

using zephra::filesystem::BoundedReader;
using zephra::filesystem::StorageFile;

namespace {

PlayerProfiles g_profiles;
// The profile whose game runs: set when a game starts, dropped when it is left, so a
// scene never reaches a profile that was picked after it.
PlayerRecord* g_playing = nullptr;
// Until the file has been read the table holds nothing of the player's, and writing it
// would replace the stored profiles with empty ones.
bool g_loaded = false;
// "nl.sav" holds bytes the table does not: before the next save writes over it, it is kept
// beside itself under a name with this tag; null once nothing needs keeping.
const char* g_keepTag = nullptr;
// A failing save is retried every frame but reported once, until a save succeeds.
bool g_saveFailureReported = false;

bool isNamed(const PlayerRecord& record) {
    return record.name[0] != 0;
}

// A name as a record stores it: at most 12 units, never ending inside a surrogate pair.
void storeName(char16_t (&out)[PlayerRecord::kNameUnits], const char16_t* name) {
    std::memset(out, 0, sizeof out);
    int length = 0;
    while (length < PlayerRecord::kNameUnits - 1 && name[length]) {
        out[length] = name[length];
        ++length;
    }
    // A high surrogate in the last place while the name goes on has lost its partner to the cut,
    // so it is dropped and 12 units become 11.
    if (length > 0 && out[length - 1] >= 0xD800 && out[length - 1] <= 0xDBFF && name[length]) out[length - 1] = 0;
}

bool sameName(const char16_t* a, const char16_t* b) {
    for (int i = 0; i < PlayerRecord::kNameUnits; ++i) {
        if (a[i] != b[i]) return false;
        if (!a[i]) return true;
    }
    return true;
}

// Being the playing profile isn't enough: it must also still be the selected one, with the game
// state in play and a scene loaded. Otherwise the record stands for itself and its stored data is
// what counts.
bool isPlaying(const PlayerRecord& record) {
    return &record == g_playing && &record == GameGlobals::currentPlayer &&
           GameGlobals::state == GameState::InGame && CurrentRunningGame().hasScene();
}

// The running game can be taken whole only between the scripts' sequences and item flights.
bool canTakeRunningGame() {
    const RunningGame& game = CurrentRunningGame();
    return GameGlobals::inventory && game.hasPanel() && !game.isSceneInputLocked() && !game.isItemArriving();
}

void copyText(char* out, size_t size, const char* text) {
    // The cleared last byte, which strncpy can't reach, ends a text that fills the buffer; null
    // text leaves it empty.
    std::memset(out, 0, size);
    if (text) std::strncpy(out, text, size - 1);
}

// Inventory, panel and scene are taken separately, and a part that isn't there leaves its stored
// fields as they were. Each part is cleared before it is filled, so nothing of an earlier, longer
// state stays behind.
void takeRunningGame(PlayerRecord& record) {
    RunningGame& game = CurrentRunningGame();
    if (const CInventory* inventory = GameGlobals::inventory) {
        record.dreamPieces = static_cast<uint8_t>(inventory->dreamPieces);
        // Places past the inventory's last slot keep kNoItem, which restoreInventory skips.
        std::memset(record.itemIndexes, PlayerRecord::kNoItem, sizeof record.itemIndexes);
        std::memset(record.counts, 0, sizeof record.counts);
        std::memset(record.needed, 0, sizeof record.needed);
        for (int i = 0; i < inventory->slots.count() && i < PlayerRecord::kSlots; ++i) {
            const InventorySlot& slot = inventory->slots[i];
            record.itemIndexes[i] = static_cast<uint8_t>(slot.item);
            record.counts[i] = static_cast<uint8_t>(slot.count);
            record.needed[i] = static_cast<uint8_t>(slot.needed);
        }
    }
    if (game.hasPanel()) {
        std::memset(record.goals, 0, sizeof record.goals);
        for (int i = 0; i < game.goalCount() && i < PlayerRecord::kGoals; ++i)
            copyText(record.goals[i], PlayerRecord::kGoalBytes, game.goalKeyAt(i));
    }
    if (game.hasScene()) {
        std::memset(record.questBits, 0, sizeof record.questBits);
        // One bit for each quest, lowest bit first: quest 10 sets bit 2 of byte 1. restoreScene
        // unpacks with the same layout, so the two must change together.
        for (int i = 0; i < game.questCount() && i < PlayerRecord::kQuestBytes * 8; ++i)
            if (game.questStateAt(i)) record.questBits[i / 8] |= static_cast<uint8_t>(1u << (i % 8));
        game.getFoundObjectBits(record.foundMasks);
        copyText(record.location, sizeof record.location, game.locationName());
    }
}

// Kept apart from takeRunningGame so that a save that fails leaves the flags up and the next one
// still sees the changes.
void clearRunningGameFlags() {
    if (CInventory* inventory = GameGlobals::inventory) inventory->dirty = false;
    RunningGame& game = CurrentRunningGame();
    if (game.hasPanel()) game.clearPanelDirty();
    if (game.hasScene()) game.clearSceneDirty();
}

class StorageFileWriter final : public SaveFileWriter {
public:
    explicit StorageFileWriter(StorageFile& file) : file_(file) {}

private:
    bool put(const void* data, uint32_t count) override { return file_.write(data, count); }
    StorageFile& file_;
};

// The file is missing or not one this version reads: one profile, named for the player.
void startWithoutFile() {
    for (PlayerRecord& record : g_profiles.records) ResetPlayerRecord(record);
    CGameApp::SetCurrentPlayer(0);
    // The other records stay unnamed, which is what marks them as free for AddPlayer.
    storeName(g_profiles.records[0].name, CGameLocalizer::Localize("actor_name"));
}

void emptyInventory(CInventory* inventory) {
    if (!inventory) return;
    // The dirty flag goes up only when something is really removed, so emptying an already empty
    // inventory doesn't by itself call for a save.
    if (inventory->usedCount() > 0) {
        inventory->slots.clear();
        inventory->dirty = true;
    }
    if (inventory->dreamPieces != 0) {
        inventory->dreamPieces = 0;
        inventory->dirty = true;
    }
    inventory->hintTimer = 0.0f;
}

// Entries of rows the scene's table doesn't have, or beyond a full inventory, are dropped.
void restoreInventory(CInventory* inventory, const PlayerRecord& record) {
    if (!inventory) return;
    if (inventory->dreamPieces != record.dreamPieces) {
        inventory->dreamPieces = record.dreamPieces;
        inventory->dirty = true;
    }
    for (int i = 0; i < PlayerRecord::kSlots; ++i) {
        const uint8_t row = record.itemIndexes[i];
        // An entry that can't be added is passed over, so the ones after it move up. The slot just
        // added is taken to be the last one, and its counts are then overwritten with the stored
        // ones.
        if (row == PlayerRecord::kNoItem || !inventory->addItemByIndex(row)) continue;
        InventorySlot& slot = inventory->slots[inventory->slots.count() - 1];
        slot.count = record.counts[i];
        slot.needed = record.needed[i];
    }
}

void restoreScene(RunningGame& game, const PlayerRecord& record) {
    for (int i = 0; i < game.questCount() && i < PlayerRecord::kQuestBytes * 8; ++i)
        game.setQuestStateAt(i, (record.questBits[i / 8] >> (i % 8)) & 1);
    game.applyFoundObjectBits(record.foundMasks);
}

// "%s_start" of the scene, called with the view's name; a scene name too long for the
// event is reported, since a cut name would call another function.
void raiseSceneStart(const char* sceneName, const char* viewName) {
    if (!sceneName) return;
    char event[64];
    // snprintf returns the length the whole text needs, so 64 or more means it was cut. With
    // "_start" and the closing zero, a scene name of up to 57 bytes fits.
    if (std::snprintf(event, sizeof event, "%s_start", sceneName) >= static_cast<int>(sizeof event)) {
        ReportError("CGameApp::StartGame", "%s_start", sceneName);
        return;
    }
    CScriptSystem::CallStr(event, viewName);
}

void saveFailed() {
    if (g_saveFailureReported) return;
    g_saveFailureReported = true;
    ReportError("CGameApp::SavePlayers", kSaveFileName);
}

// The file on disk has bytes the next save would lose: they are kept before it.
void keepBeforeNextSave(const char* tag) {
    if (!g_keepTag) g_keepTag = tag;
}

// False when the bytes could not be kept: the save must not write over the only copy.
bool keepFileBeforeWriting(const char* path) {
    if (!g_keepTag) return true;
    EngineString kept;
    if (!zephra::filesystem::keepBeside(path, g_keepTag, &kept)) return false;
    if (!kept.empty()) ReportError("CGameApp::SavePlayers", kSaveFileName, kept.c_str());
    g_keepTag = nullptr;
    return true;
}

bool isReadRecord(const bool (&read)[PlayerProfiles::kCount], int index) {
    return index >= 0 && index < PlayerProfiles::kCount && read[index];
}

}  // namespace

const PlayerRecord* PlayingProfile() {
    return g_playing;
}

bool IsPlayerRecordDirty(const PlayerRecord& record) {
    if (!isPlaying(record)) return record.changed != 0;
    // Checked before the record's own flag, so even a changed playing profile waits. It also
    // guarantees the inventory pointer read below isn't null.
    if (!canTakeRunningGame()) return false;
    const RunningGame& game = CurrentRunningGame();
    return record.changed || GameGlobals::inventory->dirty || game.isPanelDirty() || game.isSceneDirty();
}

void WritePlayerRecord(PlayerRecord& record, SaveFileWriter& out) {
    if (isPlaying(record) && canTakeRunningGame()) takeRunningGame(record);
    EncodePlayerRecord(record, out);
}

// The playing mark is dropped even when the game can't be taken; the profile then keeps what was
// last taken into it. Setting changed makes the next save write the record, since the live flags
// no longer count once nothing is playing.
void TakeRunningGameBeforeLeaving() {
    PlayerRecord* record = g_playing;
    if (record && isPlaying(*record) && canTakeRunningGame()) {
        takeRunningGame(*record);
        record->changed = 1;
    }
    g_playing = nullptr;
}

SaveFileReading ReadPlayerProfiles(PlayerProfiles& profiles, BoundedReader& in) {
    SaveFileReading reading;
    for (PlayerRecord& record : profiles.records) ResetPlayerRecord(record);
    const uint8_t version = in.u8();
    // Another version's records can't be told apart from noise: none is read.
    if (!in.ok() || version != kSaveFileVersion) return reading;
    const uint8_t index = in.u8();
    int32_t current = in.ok() && index < PlayerProfiles::kCount ? index : 0;
    bool read[PlayerProfiles::kCount] = {};
    int readCount = 0;
    for (int i = 0; i < PlayerProfiles::kCount; ++i) {
        // An unknown kind leaves its record reset and the next byte is the next kind.
        read[i] = ReadPlayerRecord(profiles.records[i], in);
        readCount += read[i] ? 1 : 0;
        if (in.failed()) break;
    }
    reading.whole = in.ok() && readCount == PlayerProfiles::kCount && in.remaining() == 0;
    // A current profile the file did not give would be an empty one: a profile that was read
    // takes its place.
    if (!isReadRecord(read, current)) {
        current = -1;
        for (int i = 0; i < PlayerProfiles::kCount && current < 0; ++i)
            if (read[i] && isNamed(profiles.records[i])) current = i;
    }
    reading.current = current;
    return reading;
}

void CGameApp::LoadPlayers() {
    g_loaded = true;
    g_playing = nullptr;
    g_keepTag = nullptr;
    g_saveFailureReported = false;
    for (PlayerRecord& record : g_profiles.records) ResetPlayerRecord(record);
    char path[260];
    if (!SaveFolderFilePath(kSaveFileName, path)) return startWithoutFile();
    StorageFile file(path, nullptr);
    if (!file.open(zephra::filesystem::kOpenRead)) {
        // There but unreadable (no permission, too large, not a file) is not missing: the
        // game plays as if it were, and keeps it before writing over it.
        if (zephra::filesystem::entryExists(path)) {
            ReportError("CGameApp::LoadPlayers", kSaveFileName);
            keepBeforeNextSave(kUnreadSaveFileTag);
        }
        return startWithoutFile();
    }
    BoundedReader in(&file);
    const SaveFileReading reading = ReadPlayerProfiles(g_profiles, in);
    const uint32_t size = file.size();
    file.close();
    // An empty file holds nothing to keep.
    if (!reading.whole && size > 0) {
        ReportError("CGameApp::LoadPlayers", kSaveFileName);
        keepBeforeNextSave(kUnreadSaveFileTag);
    }
    if (reading.current < 0) return startWithoutFile();
    SetCurrentPlayer(reading.current);
}

void CGameApp::SavePlayers() {
    if (!g_loaded) return;
    bool dirty = false;
    for (const PlayerRecord& record : g_profiles.records) dirty = dirty || IsPlayerRecordDirty(record);
    if (!dirty) return;

    char path[260];
    if (!SaveFolderFilePath(kSaveFileName, path) || !keepFileBeforeWriting(path)) return saveFailed();
    const PlayerRecord* current = GameGlobals::currentPlayer;
    const bool takesGame = current && isPlaying(*current) && canTakeRunningGame();
    const bool saved = zephra::filesystem::writeFileReplacing(path, [](StorageFile& file) {
        StorageFileWriter out(file);
        out.u8(kSaveFileVersion);
        out.u8(static_cast<uint8_t>(GetCurrentPlayerIndex()));
        for (PlayerRecord& record : g_profiles.records) WritePlayerRecord(record, out);
        return out.ok();
    });
    if (!saved) return saveFailed();
    g_saveFailureReported = false;
    for (PlayerRecord& record : g_profiles.records) record.changed = 0;
    if (takesGame) clearRunningGameFlags();
}

PlayerRecord* CGameApp::GetPlayers() {
    return g_profiles.records;
}

PlayerRecord* CGameApp::GetCurrentPlayer() {
    return GameGlobals::currentPlayer;
}

void CGameApp::SetCurrentPlayer(int32_t index) {
    // A bad index keeps the present selection.
    if (index < 0 || index >= PlayerProfiles::kCount) return;
    GameGlobals::currentPlayer = &g_profiles.records[index];
}

int32_t CGameApp::GetCurrentPlayerIndex() {
    const PlayerRecord* current = GameGlobals::currentPlayer;
    // With no selection, or a pointer from outside the table, the first index is given, so the
    // result can be used as an index without a check.
    if (!current || current < g_profiles.records || current >= g_profiles.records + PlayerProfiles::kCount) return 0;
    return static_cast<int32_t>(current - g_profiles.records);
}

int32_t CGameApp::GetPlayerCount() {
    int32_t count = 0;
    for (const PlayerRecord& record : g_profiles.records) count += isNamed(record) ? 1 : 0;
    return count;
}

// Returns the new profile's index without selecting it, or -1 for an empty name or when all
// records are named.
int32_t CGameApp::AddPlayer(const char16_t* name) {
    if (!name || !name[0]) return -1;
    // The first free record, which is the one after the named ones unless a file left a gap.
    for (int32_t i = 0; i < PlayerProfiles::kCount; ++i) {
        PlayerRecord& record = g_profiles.records[i];
        if (isNamed(record)) continue;
        ResetPlayerRecord(record);
        storeName(record.name, name);
        return i;
    }
    return -1;
}

void CGameApp::DeletePlayer() {
    PlayerRecord* current = GameGlobals::currentPlayer;
    if (!current) return;
    // The records move below, and this pointer would then name another player's profile.
    g_playing = nullptr;
    const int32_t place = GetCurrentPlayerIndex();
    ResetPlayerRecord(*current);
    int32_t named = 0;
    // Closes the gap by moving later named records forward in their order. Deleting index 1 of
    // three moves the third to 1 and leaves named at 2; the old copy at 2 is reset by the next
    // loop.
    for (int32_t i = 0; i < PlayerProfiles::kCount; ++i) {
        if (!isNamed(g_profiles.records[i])) continue;
        if (i != named) g_profiles.records[named] = g_profiles.records[i];
        ++named;
    }
    for (int32_t i = named; i < PlayerProfiles::kCount; ++i) ResetPlayerRecord(g_profiles.records[i]);
    // The selection stays at the same place, now held by the following profile, or steps back to
    // the last one: deleting index 2 of three selects 1. With none left it is the empty record 0.
    SetCurrentPlayer(place < named ? place : named > 0 ? named - 1 : 0);
}

bool CGameApp::PlayerNameExists(const char16_t* name) {
    if (!name || !name[0]) return false;
    // Compared as it would be stored, so a long name finds the profile made from it.
    char16_t stored[PlayerRecord::kNameUnits];
    storeName(stored, name);
    for (const PlayerRecord& record : g_profiles.records)
        if (isNamed(record) && sameName(record.name, stored)) return true;
    return false;
}

void CGameApp::StartGame() {
    PlayerRecord* player = GameGlobals::currentPlayer;
    if (!player) return;
    g_playing = player;
    RunningGame& game = CurrentRunningGame();
    emptyInventory(GameGlobals::inventory);
    if (game.hasPanel()) game.clearPanel();

    // A profile from another version of the story may name a scene or a location this one
    // lacks. Its game starts at the scene's first location (the scene starts as a new game of
    // it does), or at the story's first scene, whose progress the profile does not hold; the
    // file is kept before that game is first saved.
    const char* sceneName = player->scene;
    const char* locationName = player->location;
    bool restore = true;
    if (sceneName[0] && !game.storyHasScene(sceneName)) {
        ReportError("CGameApp::StartGame", player->scene);
        keepBeforeNextSave(kUnknownSceneSaveFileTag);
        sceneName = game.firstSceneName() ? game.firstSceneName() : "";
        locationName = "";
        restore = false;
    } else if (sceneName[0] && locationName[0] && !game.sceneHasLocation(sceneName, locationName)) {
        ReportError("CGameApp::StartGame", player->scene, player->location);
        locationName = "";
    }

    if (player->finished) {
        // A finished story starts again from its first scene, with nothing carried over.
        player->finished = 0;
        player->changed = 1;
        CScriptSystem::CallStr("StartGame", sceneName);
        return;
    }
    // The scripts start the scene; what follows restores the profile into whatever scene
    // is current when they return.
    CScriptSystem::CallStrStr("StartGame", sceneName, locationName);
    if (!game.hasScene() || !game.viewName()) return;

    if (restore) {
        restoreInventory(GameGlobals::inventory, *player);
        if (game.hasPanel())
            for (int i = PlayerRecord::kGoals - 1; i >= 0; --i)
                if (player->goals[i][0]) game.addGoal(player->goals[i]);
        restoreScene(game, *player);
    }

    CScriptSystem::ClearDelayedCalls();
    if (game.hasPanel()) game.unlockPanel();
    game.setSceneInputLock(false);
    raiseSceneStart(game.sceneName(), game.viewName());
}
