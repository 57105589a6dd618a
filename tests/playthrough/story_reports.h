#pragma once
// The reports of a playthrough run that say something about the story's data: the player's
// reports less the found-object sound that the sample data does not hold yet ("take.wav",
// played by every hidden object taken).
#include <string>
#include <vector>

#include "tests/fixtures/story_player.h"

namespace playthrough {

inline std::vector<std::string> StoryReports(const fixtures::StoryPlayer& player) {
    std::vector<std::string> kept;
    for (const std::string& r : player.reports())
        if (r != "CSoundManager::GetSound take.wav") kept.push_back(r);
    return kept;
}

}  // namespace playthrough
