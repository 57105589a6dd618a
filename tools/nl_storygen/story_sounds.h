#pragma once
// The story's sounds from readable lines, `<file> <kind> <frequency Hz> <seconds>` each, the
// file an Ogg Vorbis ".ogg" (streamed by the game) or a WAVE ".wav" (held whole):
// "tone" (one note that fades), "chord" (a major triad on the frequency, for music and
// stings) or "voice" (short syllables round the frequency, so each speaker sounds apart).
#include <string>
#include <utility>
#include <vector>

namespace storygen {

// The files and their bytes; false with a message naming the line.
bool MakeSounds(const std::string& text, std::vector<std::pair<std::string, std::string>>& out,
                std::string& error);

}  // namespace storygen
