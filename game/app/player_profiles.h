#pragma once
// The six player profiles, held for the whole run, and their file "nl.sav" in the save
// folder. Named records stay together at the front of the table. The file is replaced in
// one step, so it is always either the old or the new complete file; a failed save keeps
// every changed flag, and the next save tries again.
#include <cstdint>

#include "game/app/player_record.h"

struct PlayerProfiles {
    static constexpr int kCount = 6;
    PlayerRecord records[kCount];
};

constexpr uint8_t kSaveFileVersion = 1;
constexpr uint32_t kSaveFileBytes = 2 + PlayerProfiles::kCount * kPlayerRecordBytes;
constexpr const char* kSaveFileName = "nl.sav";

// What reading the file gave.
struct SaveFileReading {
    // The profile to make current: the file's index, or the first named record that was read
    // when the index names one that was not; -1 when the file gave no profile to play
    // (another version, nothing read, nothing named), which then counts as missing.
    int32_t current = -1;
    // Every byte went into six records of this version, so writing over the file loses
    // nothing of it.
    bool whole = false;
};

// The whole file into the table, record by record in file order: a record of an unknown
// kind stays reset and the byte after its kind is the next record's kind. Records the file
// doesn't carry whole stay reset.
SaveFileReading ReadPlayerProfiles(PlayerProfiles& profiles, zephra::filesystem::BoundedReader& in);

// Where a file the game could not read whole is kept, beside "nl.sav", before the game first
// writes over it: "nl.sav.unreadable" (then "-2", "-3", ...). A file that holds the profile of a
// scene this story does not have is kept as "nl.sav.unknown-scene" before that profile's game
// is first saved.
constexpr const char* kUnreadSaveFileTag = "unreadable";
constexpr const char* kUnknownSceneSaveFileTag = "unknown-scene";

// Whether the record has to be written now. A record's own change always counts, also in
// the menu before any scene of the run. The running game counts only for the profile that
// plays it, and only while it can be taken whole: a scene is in play, its input is free
// and no found item is still flying to the panel. Until then the playing profile waits
// as a whole, so that the file never pairs its new scene with the old scene's progress.
bool IsPlayerRecordDirty(const PlayerRecord& record);

// The record as kind 3, first taking the running game into it when it is the playing
// profile and the game can be taken now. The flags the taking would clear are cleared by
// the save once the file is in place.
void WritePlayerRecord(PlayerRecord& record, SaveFileWriter& out);

// Leaving the game (to the main menu, or at its end) takes the running game into the
// playing profile once, marked changed, while the scene is still loaded; from then on
// nothing is taken until a game starts again.
void TakeRunningGameBeforeLeaving();

// The profile whose game is running; null in the menu.
const PlayerRecord* PlayingProfile();
