#pragma once
// One player profile and its record in "nl.sav": name, difficulty and the whole progress
// of the story. Texts always end inside their fields, so a record read from any file can
// be handed to C string code as it stands.
#include <cstdint>

namespace zephra::filesystem {
class BoundedReader;
}

constexpr int32_t kDifficultyNone = 0;
constexpr int32_t kDifficultyEasy = 1;
constexpr int32_t kDifficultyHard = 2;

struct PlayerRecord {
    static constexpr int kNameUnits = 13;  // 12 characters and the terminator
    static constexpr int kSceneBytes = 12;
    static constexpr int kLocationBytes = 16;
    static constexpr int kSlots = 24;
    static constexpr int kGoals = 8;
    static constexpr int kGoalBytes = 22;
    static constexpr int kQuestBytes = 8;  // 64 quest states, one bit each
    static constexpr int kFoundMasks = 8;  // one per location of the scene
    static constexpr uint8_t kNoItem = 0xFF;

    char16_t name[kNameUnits];  // empty: the record is free
    char scene[kSceneBytes];
    char location[kLocationBytes];
    uint8_t itemIndexes[kSlots];  // item-table row per inventory slot, kNoItem for none
    uint8_t counts[kSlots];
    uint8_t needed[kSlots];
    char goals[kGoals][kGoalBytes];
    uint8_t questBits[kQuestBytes];  // quest i: byte i / 8, bit i % 8
    uint32_t foundMasks[kFoundMasks];  // bit k: hidden object k of that location is taken
    uint8_t dreamPieces;
    uint8_t finished;
    uint8_t changed;  // changes not yet in the file
    int32_t difficulty;  // kDifficultyNone, kDifficultyEasy or kDifficultyHard

    PlayerRecord();
};

// Every text empty, no items, nothing found, not finished, no difficulty, and changed.
void ResetPlayerRecord(PlayerRecord& record);

// Record kinds in the file: 3 is written, 2 is an earlier layout that is only read.
constexpr uint8_t kPlayerRecordKind = 3;
constexpr uint8_t kPlayerRecordKindV2 = 2;
constexpr uint32_t kPlayerRecordBytes = 346;  // kind byte included
constexpr uint32_t kPlayerRecordV2Bytes = 105;

// The bodies after the kind byte. Each fills the record only when the whole body was
// there: a record cut short keeps what it held. False on a short read.
bool ReadPlayerRecordV3(PlayerRecord& record, zephra::filesystem::BoundedReader& in);
bool ReadPlayerRecordV2(PlayerRecord& record, zephra::filesystem::BoundedReader& in);
// A kind byte and the body of that kind; any other kind reads nothing more, so the next
// byte is taken as the next record's kind. True when a body was read whole; the record
// then counts as unchanged.
bool ReadPlayerRecord(PlayerRecord& record, zephra::filesystem::BoundedReader& in);

// A sink for the save file that checks every write: the first failed write sticks, and
// every later one fails too.
class SaveFileWriter {
public:
    virtual ~SaveFileWriter() = default;
    bool ok() const { return ok_; }
    void u8(uint8_t value) { bytes(&value, 1); }
    void u32(uint32_t value);
    void bytes(const void* data, uint32_t count);

protected:
    virtual bool put(const void* data, uint32_t count) = 0;

private:
    bool ok_ = true;
};

// The record as kind 3, field by field; the record itself is not touched.
void EncodePlayerRecord(const PlayerRecord& record, SaveFileWriter& out);
