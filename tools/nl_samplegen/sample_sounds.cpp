/*
 * Builds each sound as raw 16-bit samples and hands them to the Ogg Vorbis encoder. The public
 * functions share one pattern: a loop over sample positions finds the time within the current
 * note, shapes a sine with a decaying envelope and passes the value to appendSample.
 */
#include "tools/nl_samplegen/sample_sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tests/fixtures/ogg_writer.h"

namespace samplegen {

namespace {

constexpr int kRate = 44100;

// Clamping before scaling keeps the rounded value within 16 bits: 1.0 gives 32767 and -1.0 gives
// -32767. The low byte goes first.
void appendSample(std::string& pcm, double value) {
    const auto s = static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
    pcm += static_cast<char>(s & 0xFF);
    pcm += static_cast<char>((s >> 8) & 0xFF);
}

}  // namespace

std::string menuMusic() {
    // A minor arpeggio, one note every quarter second, eight seconds in all: every note fades
    // out within its own step, so the end meets the start in silence.
    const double notes[] = {220.0, 261.63, 329.63, 392.0, 440.0, 392.0, 329.63, 261.63};
    const int step = kRate / 4;
    const int total = 8 * kRate;
    std::string pcm;
    pcm.reserve(static_cast<size_t>(total) * 4);
    for (int i = 0; i < total; ++i) {
        const int n = i / step;
        const double t = static_cast<double>(i % step) / kRate;
        // Every second run of eight notes plays a fifth higher: n = 9 falls in run 1, so it sounds
        // 261.63 * 1.5, about 392 Hz.
        const double f = notes[n % 8] * (n / 8 % 2 ? 1.5 : 1.0);
        const double envelope = std::min(1.0, t * 200.0) * std::exp(-t * 9.0);
        const double tone = std::sin(2 * M_PI * f * t) + 0.3 * std::sin(4 * M_PI * f * t);
        const double pan = 0.5 + 0.4 * std::sin(2 * M_PI * n / 8.0);
        appendSample(pcm, 0.25 * tone * envelope * (1.0 - pan));
        appendSample(pcm, 0.25 * tone * envelope * pan);
    }
    return fixtures::oggVorbisFile(pcm, 2, kRate, 0.3f);
}

std::string buttonSound() {
    const int total = kRate / 8;
    std::string pcm;
    for (int i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) / kRate;
        appendSample(pcm, 0.6 * std::sin(2 * M_PI * 1200.0 * t) * std::exp(-t * 40.0));
    }
    return fixtures::oggVorbisFile(pcm, 1, kRate, 0.4f);
}

std::string winSound() {
    const double notes[] = {523.25, 659.25, 783.99};
    const int step = kRate / 6;
    std::string pcm;
    for (int i = 0; i < 4 * step; ++i) {
        // The cap holds the last note for two steps: at i = 3 * step, n stays 2 and t carries on
        // from one step, which is why that note decays more slowly.
        const int n = std::min(i / step, 2);
        const double t = static_cast<double>(i - n * step) / kRate;
        const double decay = n == 2 ? 4.0 : 12.0;
        appendSample(pcm, 0.5 * std::sin(2 * M_PI * notes[n] * t) * std::min(1.0, t * 300.0) * std::exp(-t * decay));
    }
    return fixtures::oggVorbisFile(pcm, 1, kRate, 0.4f);
}

}  // namespace samplegen
