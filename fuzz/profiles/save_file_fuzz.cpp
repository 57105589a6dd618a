// Any bytes as "nl.sav": every text the table then holds ends inside its field, the
// current index is a place in the table or the file counts as missing, a file read whole
// holds at least six records, and whatever loaded writes back whole and reads again to the
// same records.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/filesystem/bounded_reader.h"
#include "game/app/player_profiles.h"

namespace {

// Collects the encoded bytes in memory; put never fails, so the size check further down sees
// everything that was written.
class StringWriter final : public SaveFileWriter {
public:
    std::string bytes;

private:
    bool put(const void* data, uint32_t count) override {
        bytes.append(static_cast<const char*>(data), count);
        return true;
    }
};

// The array's length is deduced from the field, so the search for the ending zero can't leave it.
template <size_t N>
void requireTerminated(const char (&text)[N]) {
    if (!std::memchr(text, 0, N)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PlayerProfiles profiles;
    zephra::filesystem::BoundedReader in(data, size);
    const SaveFileReading reading = ReadPlayerProfiles(profiles, in);
    const int32_t current = reading.current;
    if (current < -1 || current >= PlayerProfiles::kCount) std::abort();
    if (reading.whole && (current < 0 || size < 2 + PlayerProfiles::kCount * kPlayerRecordV2Bytes)) std::abort();
    if (current < 0) return 0;

    StringWriter out;
    out.u8(kSaveFileVersion);
    out.u8(static_cast<uint8_t>(current));
    for (const PlayerRecord& r : profiles.records) {
        if (r.name[PlayerRecord::kNameUnits - 1] != 0) std::abort();
        requireTerminated(r.scene);
        requireTerminated(r.location);
        for (const char(&goal)[PlayerRecord::kGoalBytes] : r.goals) requireTerminated(goal);
        if (r.difficulty < 0 || r.difficulty > 255 || r.finished > 1) std::abort();
        EncodePlayerRecord(r, out);
    }
    if (out.bytes.size() != kSaveFileBytes) std::abort();

    static PlayerProfiles again;
    zephra::filesystem::BoundedReader back(out.bytes.data(), out.bytes.size());
    const SaveFileReading reread = ReadPlayerProfiles(again, back);
    if (reread.current != current || !reread.whole) std::abort();
    for (int i = 0; i < PlayerProfiles::kCount; ++i) {
        StringWriter a, b;
        EncodePlayerRecord(profiles.records[i], a);
        EncodePlayerRecord(again.records[i], b);
        if (a.bytes != b.bytes || again.records[i].changed) std::abort();
    }
    return 0;
}
