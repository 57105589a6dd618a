// The real mixer end to end: SDL's "disk" audio driver writes what the layer mixes to a
// file, 44100 Hz 16-bit stereo, which these tests read back.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/ogg_writer.h"
#include "tests/fixtures/wave_writer.h"
#include "tests/sound/sound_rig.h"

namespace {

struct Output {
    std::vector<int16_t> left, right;
};

Output readOutput(const std::string& path) {
    std::string bytes = fixtures::readFile(path);
    Output out;
    for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
        int16_t l, r;
        std::memcpy(&l, bytes.data() + i, 2);
        std::memcpy(&r, bytes.data() + i + 2, 2);
        out.left.push_back(l);
        out.right.push_back(r);
    }
    return out;
}

size_t firstLoud(const std::vector<int16_t>& s, int threshold) {
    for (size_t i = 0; i < s.size(); ++i)
        if (std::abs(s[i]) > threshold) return i;
    return s.size();
}

double frequency(const std::vector<int16_t>& s, size_t from, size_t count) {
    int crossings = 0;
    for (size_t i = from + 1; i < from + count; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++crossings;
    return crossings / 2.0 / (count / 44100.0);
}

int peak(const std::vector<int16_t>& s, size_t from, size_t count) {
    int p = 0;
    for (size_t i = from; i < from + count; ++i) p = std::max(p, std::abs(static_cast<int>(s[i])));
    return p;
}

constexpr double kRate = 44100.0;

// The output's sample clock, in frames since the device opened (the file's frame index).
uint64_t mixedFrames() {
    return DirectSoundMixedFramesForTesting(SoundDevice().directSound);
}

// Polls a condition; the deadline only guards against a hang, it never decides a result.
template <typename F>
bool eventually(F&& condition) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > until) return false;
        Sleep(5);
    }
    return true;
}

// What was played and the frames of the output clock between which the play call ran.
struct Played {
    Output out;
    uint64_t calledFrom = 0, calledTo = 0;
};

class DiskOutput : public ::testing::Test {
protected:
    void SetUp() override {
        path_ = dir_.file("mix.raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
    }
    void TearDown() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }

    // Plays one sound through a manager until it has ended, then 0.3 s more of output.
    Played play(const std::string& name, const std::string& file, float volume) {
        fixtures::MemoryProvider provider;
        provider.add(name, file);
        zephra::filesystem::resetProviders();
        zephra::filesystem::registerProvider(&provider);
        Played played;
        {
            CSoundManager manager;
            CSound* sound = manager.GetSound(name.c_str());
            EXPECT_NE(sound, nullptr);
            EXPECT_NE(SoundDevice().directSound, nullptr);
            if (sound) {
                played.calledFrom = mixedFrames();
                EXPECT_NE(sound->Play(false, volume, 0.0f, 0.0f), nullptr);
                played.calledTo = mixedFrames();
                EXPECT_TRUE(eventually([&] { return sound->CountPlaying() == 0; }));
            }
            const uint64_t ended = mixedFrames();
            EXPECT_TRUE(eventually([&] { return mixedFrames() >= ended + static_cast<uint64_t>(0.3 * kRate); }));
        }
        zephra::filesystem::unregisterProvider(&provider);
        played.out = readOutput(path_);
        // The output may open with silence of SDL's own before the first frame the layer
        // mixed; the clock counts from that frame, so the file's frames are moved to it.
        const uint64_t mixed = DirectSoundMixedFramesForTesting(nullptr);
        EXPECT_GE(played.out.left.size(), mixed);
        const size_t before = played.out.left.size() > mixed ? played.out.left.size() - mixed : 0;
        played.out.left.erase(played.out.left.begin(), played.out.left.begin() + before);
        played.out.right.erase(played.out.right.begin(), played.out.right.begin() + before);
        return played;
    }

    fixtures::TempDir dir_;
    std::string path_;
};

// leadIn: the silence the layer plays before the first samples once the buffer has started
// (a stream plays its first quarter second as silence). The buffer starts at the first
// frame mixed after the play call, which the output clock brackets.
void expectToneThenSilence(const Played& played, double hz, double seconds, int expectedPeak, double leadIn) {
    const Output& out = played.out;
    const size_t start = firstLoud(out.left, 200);
    const auto lead = static_cast<size_t>(leadIn * kRate);
    EXPECT_GE(start, played.calledFrom + lead);
    // A few frames for the wave to climb past the threshold.
    EXPECT_LE(start, played.calledTo + lead + static_cast<size_t>(0.005 * kRate));
    ASSERT_LT(start, out.left.size());
    const size_t window = static_cast<size_t>(0.4 * kRate);
    ASSERT_GT(out.left.size(), start + static_cast<size_t>((seconds + 0.25) * kRate));
    size_t from = start + 2205;
    EXPECT_NEAR(frequency(out.left, from, window), hz, hz * 0.02);
    EXPECT_NEAR(peak(out.left, from, window), expectedPeak, expectedPeak * 0.04);
    EXPECT_NEAR(peak(out.right, from, window), expectedPeak, expectedPeak * 0.04);
    // Nothing but silence once the sound is over.
    size_t after = start + static_cast<size_t>((seconds + 0.02) * kRate);
    EXPECT_LT(peak(out.left, after, out.left.size() - after), 40);
    EXPECT_LT(peak(out.right, after, out.right.size() - after), 40);
}

TEST_F(DiskOutput, AWaveToneAtHalfVolume) {
    const std::string pcm = fixtures::sineTonePcm(22050, 16, 1, 441.0, 0.6, 0.5);
    Played out = play("tone.wav", fixtures::waveFile(fixtures::WaveSpec{}, pcm), 0.5f);
    // Volume 0.5 is 2500 x log10(0.5) hundredths of a decibel: an amplitude of 0.5^1.25.
    expectToneThenSilence(out, 441.0, 0.6, static_cast<int>(0.5 * std::pow(0.5, 1.25) * 32767), 0.0);
}

TEST_F(DiskOutput, AnEightBitStereoWaveAtAnotherRate) {
    fixtures::WaveSpec spec;
    spec.rate = 11025;
    spec.bits = 8;
    spec.channels = 2;
    const std::string pcm = fixtures::sineTonePcm(11025, 8, 2, 315.0, 0.6, 0.5);
    Played out = play("low.wav", fixtures::waveFile(spec, pcm), 1.0f);
    expectToneThenSilence(out, 315.0, 0.6, static_cast<int>(0.5 * 127.0 / 128.0 * 32767), 0.0);
}

TEST_F(DiskOutput, AnOggToneStreamsToItsEnd) {
    const std::string pcm = fixtures::sineTonePcm(44100, 16, 2, 660.0, 1.0, 0.5);
    Played played = play("tone.ogg", fixtures::oggVorbisFile(pcm, 2, 44100), 1.0f);
    expectToneThenSilence(played, 660.0, 1.0, static_cast<int>(0.5 * 32767), 0.25);
    // The whole second arrived, the last quarter included.
    const std::vector<int16_t>& left = played.out.left;
    size_t start = firstLoud(left, 200);
    size_t end = start;
    for (size_t i = start; i < left.size(); ++i)
        if (std::abs(left[i]) > 200) end = i;
    EXPECT_NEAR((end - start) / 44100.0, 1.0, 0.01);
}

TEST_F(DiskOutput, PanAttenuatesTheFarSide) {
    IDirectSound* device = nullptr;
    ASSERT_EQ(DirectSoundCreate(nullptr, &device, nullptr), DS_OK);
    ASSERT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, 11025, 22050, 2, 16, 0};
    const std::string pcm = fixtures::sineTonePcm(11025, 16, 1, 275.625, 0.4, 0.8);  // whole periods
    DSBUFFERDESC d{sizeof(DSBUFFERDESC), DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME, static_cast<DWORD>(pcm.size()), 0, &f,
                   GUID_NULL};
    IDirectSoundBuffer* b = nullptr;
    ASSERT_EQ(device->CreateSoundBuffer(&d, &b, nullptr), DS_OK);
    void* p = nullptr;
    DWORD n = 0;
    ASSERT_EQ(b->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
    std::memcpy(p, pcm.data(), n);
    b->Unlock(p, n, nullptr, 0);
    b->SetPan(-600);  // right side 6 dB down
    b->Play(0, 0, 0);
    // A one-shot buffer stops at its end.
    DWORD status = DSBSTATUS_PLAYING;
    EXPECT_TRUE(eventually([&] { return b->GetStatus(&status) == DS_OK && !(status & DSBSTATUS_PLAYING); }));
    b->Release();
    device->Release();
    Output out = readOutput(path_);
    size_t start = firstLoud(out.left, 200);
    ASSERT_LT(start + 8000, out.left.size());
    double ratio = static_cast<double>(peak(out.right, start + 1000, 8000)) / peak(out.left, start + 1000, 8000);
    EXPECT_NEAR(ratio, std::pow(10.0, -600 / 2000.0), 0.01);
    EXPECT_NEAR(peak(out.left, start + 1000, 8000), 0.8 * 32767, 0.8 * 32767 * 0.02);
    EXPECT_NEAR(frequency(out.left, start + 1000, 8000), 275.625, 5.0);
}

}  // namespace
