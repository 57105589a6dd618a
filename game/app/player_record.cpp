/*
 * Turns a PlayerRecord into the 346-byte kind 3 form and reads that form or the 105-byte kind 2
 * form back. ReadPlayerRecord takes the kind byte and hands the rest to the matching body reader.
 * Both body readers fill a local record and assign it to the caller's only once the reader still
 * reports ok, so reading is all or nothing. EncodePlayerRecord and ReadPlayerRecordV3 must keep
 * the same field order and widths, since the file holds no field names or lengths.
 */
#include "game/app/player_record.h"

#include <cstring>

#include "engine/filesystem/bounded_reader.h"

using zephra::filesystem::BoundedReader;

namespace {

// A text field of the file: a text that fills its field is cut to keep the terminator.
bool readTextField(BoundedReader& in, char* out, uint32_t size) {
    // A short read leaves the field without its terminator, so such a record must be dropped, as
    // the callers do through in.ok().
    if (!in.readBytes(out, size)) return false;
    out[size - 1] = 0;
    return true;
}

bool readName(BoundedReader& in, char16_t (&name)[PlayerRecord::kNameUnits]) {
    for (char16_t& unit : name) unit = in.u16();
    name[PlayerRecord::kNameUnits - 1] = 0;
    return in.ok();
}

// The fields both kinds begin with, in the same order.
void readCommonHead(PlayerRecord& read, BoundedReader& in) {
    readName(in, read.name);
    readTextField(in, read.scene, sizeof read.scene);
    readTextField(in, read.location, sizeof read.location);
    in.readBytes(read.itemIndexes, sizeof read.itemIndexes);
}

}  // namespace

PlayerRecord::PlayerRecord() {
    // Lets the body readers start from an empty record, so fields a layout lacks keep their reset
    // values.
    ResetPlayerRecord(*this);
}

void ResetPlayerRecord(PlayerRecord& record) {
    std::memset(record.name, 0, sizeof record.name);
    std::memset(record.scene, 0, sizeof record.scene);
    std::memset(record.location, 0, sizeof record.location);
    // memset can store kNoItem here because a slot index is a single byte.
    std::memset(record.itemIndexes, PlayerRecord::kNoItem, sizeof record.itemIndexes);
    std::memset(record.counts, 0, sizeof record.counts);
    std::memset(record.needed, 0, sizeof record.needed);
    std::memset(record.goals, 0, sizeof record.goals);
    std::memset(record.questBits, 0, sizeof record.questBits);
    std::memset(record.foundMasks, 0, sizeof record.foundMasks);
    record.dreamPieces = 0;
    record.finished = 0;
    record.changed = 1;
    record.difficulty = kDifficultyNone;
}

bool ReadPlayerRecordV3(PlayerRecord& record, BoundedReader& in) {
    PlayerRecord read;
    readCommonHead(read, in);
    in.readBytes(read.counts, sizeof read.counts);
    in.readBytes(read.needed, sizeof read.needed);
    for (char* goal : read.goals) readTextField(in, goal, PlayerRecord::kGoalBytes);
    in.readBytes(read.questBits, sizeof read.questBits);
    for (uint32_t& mask : read.foundMasks) mask = in.u32();
    read.dreamPieces = in.u8();
    read.finished = in.u8() != 0;
    read.difficulty = in.u8();
    if (!in.ok()) return false;
    // The flag is not part of the file: the local copy starts at 1, so the caller's value is
    // carried over before the assignment.
    read.changed = record.changed;
    record = read;
    return true;
}

bool ReadPlayerRecordV2(PlayerRecord& record, BoundedReader& in) {
    PlayerRecord read;
    readCommonHead(read, in);
    // Kind byte 1, common head 78, these 24 and the two bytes below make up the 105.
    in.skip(24);  // a field of the earlier layout that this version has no use for
    read.dreamPieces = in.u8();
    read.finished = in.u8() != 0;
    if (!in.ok()) return false;
    // The earlier layout kept no location worth resuming at.
    read.location[0] = 0;
    read.changed = record.changed;
    record = read;
    return true;
}

bool ReadPlayerRecord(PlayerRecord& record, BoundedReader& in) {
    uint8_t kind = in.u8();
    if (!in.ok()) return false;
    bool read = false;
    if (kind == kPlayerRecordKind) read = ReadPlayerRecordV3(record, in);
    else if (kind == kPlayerRecordKindV2) read = ReadPlayerRecordV2(record, in);
    if (read) record.changed = 0;
    return read;
}

void SaveFileWriter::u32(uint32_t value) {
    // Lowest byte first whatever the machine's order: 0x01020304 is written as 04 03 02 01.
    const uint8_t le[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                           static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
    bytes(le, 4);
}

void SaveFileWriter::bytes(const void* data, uint32_t count) {
    // After a failure put is not called again, so callers can write a whole record and check ok()
    // once.
    if (ok_ && !put(data, count)) ok_ = false;
}

void EncodePlayerRecord(const PlayerRecord& record, SaveFileWriter& out) {
    out.u8(kPlayerRecordKind);
    // 13 units of two bytes, low byte first, take 26 bytes including the terminator.
    for (char16_t unit : record.name) {
        out.u8(static_cast<uint8_t>(unit));
        out.u8(static_cast<uint8_t>(unit >> 8));
    }
    out.bytes(record.scene, sizeof record.scene);
    out.bytes(record.location, sizeof record.location);
    out.bytes(record.itemIndexes, sizeof record.itemIndexes);
    out.bytes(record.counts, sizeof record.counts);
    out.bytes(record.needed, sizeof record.needed);
    for (const char* goal : record.goals) out.bytes(goal, PlayerRecord::kGoalBytes);
    out.bytes(record.questBits, sizeof record.questBits);
    for (uint32_t mask : record.foundMasks) out.u32(mask);
    out.u8(record.dreamPieces);
    out.u8(record.finished ? 1 : 0);
    out.u8(static_cast<uint8_t>(record.difficulty));
}
