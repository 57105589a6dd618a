#pragma once
// The story's sounds from readable lines, `<file.ogg> <kind> <frequency Hz> <seconds>` each:
// "tone" (one note that fades), "chord" (a major triad on the frequency, for music and
// stings) or "voice" (short syllables round the frequency, so each speaker sounds apart).
#include <string>
#include <utility>
#include <vector>

namespace storygen {

// The files and their Ogg Vorbis bytes; false with a message naming the line.
bool MakeSounds(const std::string& text, std::vector<std::pair<std::string, std::string>>& out,
                std::string& error);

}  // namespace storygen
