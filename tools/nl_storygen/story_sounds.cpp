/*
 * Turns each description line into a mono Ogg Vorbis file held in memory. The line is parsed and
 * checked, then its waveform is computed sample by sample from the time alone and packed as 16-bit
 * PCM. The finished buffer is encoded in one go, and no state passes from one sound to the next.
 */
#include "tools/nl_storygen/story_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "tests/fixtures/ogg_writer.h"
#include "tools/nl_storygen/source_lines.h"

namespace storygen {

namespace {

constexpr int kRate = 22050;

void appendSample(std::string& pcm, double value) {
    const auto s = static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
    pcm += static_cast<char>(s & 0xFF);
    pcm += static_cast<char>((s >> 8) & 0xFF);
}

// The two ramps raise the level over the first 5 ms and lower it over the last 20 ms, so a sound
// doesn't click at its ends.
double sampleAt(const std::string& kind, double f, double t, double length) {
    const double in = std::min(1.0, t * 200.0), out = std::min(1.0, (length - t) * 50.0);
    if (kind == "chord") {
        const double notes = std::sin(2 * M_PI * f * t) + std::sin(2 * M_PI * f * 1.25 * t) +
                             std::sin(2 * M_PI * f * 1.5 * t);
        return 0.22 * notes * in * out * std::exp(-t * 1.5);
    }
    if (kind == "voice") {
        // Syllables of a fifth of a second, the pitch stepping round the speaker's own.
        const int syllable = static_cast<int>(t * 5);
        // The step runs -2, 0, 2, -1, 1 and repeats: a 200 Hz voice goes through 168, 200, 232,
        // 184 and 216 Hz.
        const double pitch = f * (1.0 + 0.08 * ((syllable * 7) % 5 - 2));
        const double local = t * 5 - syllable;
        // Zero at both edges of a syllable, which hides the jump in pitch there.
        const double envelope = std::sin(M_PI * local);
        const double tone = std::sin(2 * M_PI * pitch * t) + 0.4 * std::sin(4 * M_PI * pitch * t);
        return 0.4 * tone * envelope * in * out;
    }
    return 0.5 * std::sin(2 * M_PI * f * t) * in * out * std::exp(-t * 3.0);
}

}  // namespace

bool MakeSounds(const std::string& text, std::vector<std::pair<std::string, std::string>>& out,
                std::string& error) {
    return ForEachSourceLine(text, [&](const std::string& line, int number) {
        std::istringstream in(line);
        std::string file, kind;
        double frequency = 0, seconds = 0;
        // The length test must come before compare, since size() - 4 would wrap round on a shorter
        // name.
        if (!(in >> file >> kind >> frequency >> seconds) || file.size() < 5 ||
            file.compare(file.size() - 4, 4, ".ogg") != 0 || (kind != "tone" && kind != "chord" && kind != "voice") ||
            frequency < 20 || frequency > 8000 || seconds <= 0 || seconds > 30) {
            error = "line " + std::to_string(number) + ": expected <file.ogg> tone|chord|voice <Hz> <seconds>";
            return false;
        }
        const int total = static_cast<int>(seconds * kRate);
        std::string pcm;
        pcm.reserve(static_cast<size_t>(total) * 2);
        for (int i = 0; i < total; ++i) appendSample(pcm, sampleAt(kind, frequency, double(i) / kRate, seconds));
        out.emplace_back(file, fixtures::oggVorbisFile(pcm, 1, kRate, 0.2f));
        return true;
    });
}

}  // namespace storygen
