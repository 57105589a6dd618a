#pragma once
// "nl.sav" as the tests lay it out and read it back: by the file's offsets, apart from the
// game's own reader and writer.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "game/app/player_record.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/save_file_writer.h"

namespace savetest {

constexpr size_t kRecordBytes = 346;
constexpr size_t kFileBytes = 2 + 6 * kRecordBytes;

inline std::string saveFolder(const std::string& home) {
    return home + "/nl";
}

inline std::string savePath(const std::string& home) {
    return saveFolder(home) + "/nl.sav";
}

// The player's own save folder with this "nl.sav" in it.
inline bool putSaveFile(const std::string& home, const std::string& bytes) {
    mkdir(saveFolder(home).c_str(), 0700);
    return fixtures::writeFile(savePath(home), bytes);
}

// Record i of a file this version wrote.
inline std::string recordIn(const std::string& file, int i) {
    return file.size() >= kFileBytes ? file.substr(2 + i * kRecordBytes, kRecordBytes) : std::string();
}

// The name of record i, from its UTF-16LE field.
inline std::u16string nameIn(const std::string& file, int i) {
    const std::string record = recordIn(file, i);
    std::u16string name;
    for (size_t at = 1; at + 1 < 27 && at + 1 < record.size(); at += 2) {
        const char16_t unit = static_cast<char16_t>(static_cast<uint8_t>(record[at]) | static_cast<uint8_t>(record[at + 1]) << 8);
        if (!unit) break;
        name += unit;
    }
    return name;
}

inline std::vector<std::string> kind3Records(const std::vector<PlayerRecord>& records) {
    std::vector<std::string> out;
    for (const PlayerRecord& r : records) out.push_back(fixtures::playerRecordBytes(r));
    return out;
}

// One profile of difficulty easy, current, continuing at that scene and location.
inline std::string oneProfile(const char16_t* name, const char* scene, const char* location) {
    PlayerRecord r;
    for (int i = 0; name[i] && i < PlayerRecord::kNameUnits - 1; ++i) r.name[i] = name[i];
    for (int i = 0; scene[i] && i < PlayerRecord::kSceneBytes - 1; ++i) r.scene[i] = scene[i];
    for (int i = 0; location[i] && i < PlayerRecord::kLocationBytes - 1; ++i) r.location[i] = location[i];
    r.difficulty = kDifficultyEasy;
    std::vector<std::string> records{fixtures::playerRecordBytes(r)};
    for (int i = 1; i < 6; ++i) records.push_back(fixtures::playerRecordBytes(PlayerRecord()));
    return fixtures::saveFileBytes(0, records);
}

}  // namespace savetest
