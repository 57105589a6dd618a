/*
 * Tests how a playing sound fills, refills and ends its buffer, and how volume, pan and position
 * reach that buffer. A SoundRig supplies files from memory and fake buffers that record locks,
 * notifications and settings. Streaming tests fire a notification by hand and call Update to run
 * the refill it asks for, so nothing depends on time. In each test the SoundLockGuard is created
 * after the rig and so is released before the rig is torn down.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/sound/sound_file_ogg.h"
#include "tests/fixtures/ogg_writer.h"
#include "tests/fixtures/wave_writer.h"
#include "tests/sound/sound_rig.h"

namespace {

using soundtest::SoundRig;

// Bytes that never repeat within a quarter, so a misplaced copy shows.
std::string patternPcm(size_t bytes) {
    std::string out(bytes, '\0');
    // The seed must not be zero, as xorshift would then yield only zeros. Being fixed, it makes
    // equal sizes give equal bytes, so a test can build its expected data with a second call.
    uint32_t x = 2463534242u;
    for (size_t i = 0; i < bytes; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        out[i] = static_cast<char>(x & 0xFF);
    }
    return out;
}

std::string waveOf(uint32_t rate, uint16_t bits, uint16_t channels, const std::string& pcm) {
    fixtures::WaveSpec spec;
    spec.rate = rate;
    spec.bits = bits;
    spec.channels = channels;
    return fixtures::waveFile(spec, pcm);
}

// Six seconds of 44100 Hz stereo: above the size from which a WAVE sound streams.
constexpr uint32_t kStereoBytes = 6 * 176400;

// A quarter is a fourth of a second in bytes, cut to whole frames: 22050 / 4 gives 5512. Each
// notification sits at the middle of its quarter, rounded down to a multiple of 8: 44100 + 22050 =
// 66150 becomes 66144. Silence is 0x80 for 8-bit samples because they are unsigned.
struct GeometryCase {
    uint32_t rate;
    uint16_t bits;
    uint16_t channels;
    uint32_t quarter;
    uint32_t notifications[4];
    uint8_t silence;
};

TEST(SoundInstanceStream, GeometryOfTheStreamingBuffer) {
    const GeometryCase cases[] = {
        {44100, 16, 2, 44100, {22048, 66144, 110248, 154344}, 0x00},
        {22050, 8, 1, 5512, {2752, 8264, 13776, 19288}, 0x80},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.rate);
        SoundRig rig;
        // For 8-bit mono this gives 1058400 bytes, the same as six seconds of 16-bit stereo at
        // 44100 Hz.
        uint32_t bytes = c.rate * c.bits / 8 * c.channels * 48;  // long enough to stream
        rig.provider.add("long.wav", waveOf(c.rate, c.bits, c.channels, patternPcm(bytes)));
        CSoundManager& manager = rig.start();
        SoundLockGuard hold;
        CSound* sound = manager.GetSound("long.wav");
        ASSERT_NE(sound, nullptr);
        ASSERT_TRUE(sound->streamed);
        CSoundInstance* instance = sound->Play(false, 1.0f, 0.0f, 0.0f);
        ASSERT_NE(instance, nullptr);
        fixtures::FakeSoundBuffer* buffer = rig.buffer(0);
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(instance->bufferBytes, 4 * c.quarter);
        EXPECT_EQ(buffer->data.size(), 4u * c.quarter);
        EXPECT_EQ(instance->eventCount, 4u);
        EXPECT_TRUE(buffer->flags & DSBCAPS_CTRLPOSITIONNOTIFY);
        EXPECT_TRUE(buffer->flags & DSBCAPS_GLOBALFOCUS);
        ASSERT_EQ(buffer->notifications.size(), 4u);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(buffer->notifications[i].dwOffset, c.notifications[i]);
        // Play leaves the whole buffer silent; sound arrives with the first notification.
        for (uint8_t b : buffer->data) ASSERT_EQ(b, c.silence);
        EXPECT_TRUE(buffer->playing);
        // The buffer loops although Play was called without loop: it is a ring, and the end of the
        // sound is handled by the instance.
        EXPECT_TRUE(buffer->looping);
    }
}

struct StreamRig {
    explicit StreamRig(const std::string& name, const std::string& file) {
        rig.provider.add(name, file);
        rig.start();
        sound = rig.manager->GetSound(name.c_str());
    }
    CSoundInstance* play(bool loop, float start = 0.0f) {
        instance = sound ? sound->Play(loop, 1.0f, start, 0.0f) : nullptr;
        // The buffer just created is the last one in the rig.
        buffer = rig.buffer(rig.bufferCount() - 1);
        return instance;
    }
    // The notification fires and the mixer step that answers it runs.
    void fire(uint32_t i) {
        buffer->fireNotification(i);
        instance->Update();
    }
    SoundRig rig;
    CSound* sound = nullptr;
    CSoundInstance* instance = nullptr;
    fixtures::FakeSoundBuffer* buffer = nullptr;
};

TEST(SoundInstanceStream, RefillsFollowTheNotifications) {
    const std::string pcm = patternPcm(kStereoBytes);
    StreamRig s("music.wav", waveOf(44100, 16, 2, pcm));
    SoundLockGuard hold;
    ASSERT_NE(s.play(false), nullptr);
    const uint32_t q = 44100;
    // Each notification fills the quarter after the one that plays.
    const uint32_t order[] = {0, 1, 2, 3, 0};
    // Notification 0 puts source bytes 0 to 44099 into quarter 1, notification 3 wraps round to
    // quarter 0, and the fifth step overwrites quarter 1 with the source from 176400.
    for (uint32_t k = 0; k < 5; ++k) {
        // Cleared each time, so the checks below see only this refill: one lock over exactly one
        // quarter.
        s.buffer->locks.clear();
        s.fire(order[k]);
        uint32_t filled = (order[k] + 1) % 4;
        ASSERT_EQ(s.buffer->locks.size(), 1u);
        EXPECT_EQ(s.buffer->locks[0].offset, filled * q);
        EXPECT_EQ(s.buffer->locks[0].bytes, q);
        EXPECT_EQ(s.buffer->quarter(filled), pcm.substr(k * q, q)) << k;
        EXPECT_EQ(s.instance->streamPos, (k + 1) * q);
    }
    // A timed-out wait refills nothing.
    s.buffer->locks.clear();
    s.instance->Update();
    EXPECT_TRUE(s.buffer->locks.empty());
}

TEST(SoundInstanceStream, AShortLoopingSoundRepeatsWithinAQuarter) {
    // 0.1 s of sound: 17640 bytes, well under a quarter of 44100.
    const std::string source = fixtures::sineTonePcm(44100, 16, 2, 440.0, 0.1, 0.5);
    const std::string ogg = fixtures::oggVorbisFile(source, 2, 44100);
    fixtures::MemoryFile reference("ref.ogg", ogg);
    CSoundFileOgg decoder;
    // Ogg Vorbis is lossy, so the expected bytes come from a second decoder over the same file and
    // not from the source tone.
    decoder.Open(&reference);
    ASSERT_TRUE(decoder.isOpen());
    const uint32_t total = decoder.GetTotalBytes();
    ASSERT_LT(total, 44100u);
    const std::string decoded(reinterpret_cast<const char*>(decoder.GetBytes(0, total)), total);

    StreamRig s("loop.ogg", ogg);
    SoundLockGuard hold;
    ASSERT_NE(s.play(true), nullptr);
    std::string played;
    for (uint32_t k = 0; k < 4; ++k) {
        s.fire(k);
        // Taken right after its refill, before the ring comes round and overwrites it.
        played += s.buffer->quarter((k + 1) % 4);
    }
    std::string expected;
    while (expected.size() < played.size()) expected += decoded;
    // A quarter holds two and a half repeats of 17640 bytes, so the copies run on across quarter
    // borders without a gap.
    expected.resize(played.size());
    // Compared as a bool, which keeps 176400 bytes of binary out of a failure message.
    EXPECT_TRUE(played == expected);
    EXPECT_FALSE(s.instance->ended);
}

struct EndCase {
    const char* name;
    uint32_t tailBytes;   // bytes left after the first full quarter
    uint32_t endsAt;      // the notification at which the instance ends
};

// The tail lies in quarter 2, whose notification comes 22048 bytes into it. With 10000 bytes the
// sound is over by then and the instance ends at notification 2; with 30000 or 44100 bytes some is
// still to be played, so it ends at notification 3.
TEST(SoundInstanceStream, AStreamWithoutLoopEndsAfterItsLastByte) {
    const EndCase cases[] = {
        {"last bytes before the middle of their quarter", 10000, 2},
        {"last bytes after the middle of their quarter", 30000, 3},
        {"last bytes fill their quarter", 44100, 3},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t q = 44100;
        // Started 6 s in, a quarter and the tail before the end of the data.
        const uint32_t startByte = 6 * 176400;
        const std::string pcm = patternPcm(startByte + q + c.tailBytes);
        StreamRig s("voice.wav", waveOf(44100, 16, 2, pcm));
        SoundLockGuard hold;
        ASSERT_NE(s.play(false, 6.0f), nullptr);
        ASSERT_EQ(s.instance->streamPos, startByte);
        s.fire(0);
        EXPECT_EQ(s.buffer->quarter(1), pcm.substr(startByte, q));
        s.fire(1);
        // The part of the quarter behind the last byte must be zeros, or old data would be heard
        // after the end.
        std::string tail = pcm.substr(startByte + q, c.tailBytes) + std::string(q - c.tailBytes, '\0');
        EXPECT_EQ(s.buffer->quarter(2), tail);
        // Runs once when the end is at notification 3 and not at all when it is at 2.
        for (uint32_t n = 2; n < c.endsAt; ++n) {
            s.fire(n);
            EXPECT_FALSE(s.instance->ended) << n;
            // The bytes still ahead of the cursor stay; the quarter after them is silence.
            EXPECT_EQ(s.buffer->quarter(2), tail);
            EXPECT_EQ(s.buffer->quarter((n + 1) % 4), std::string(q, '\0'));
            EXPECT_TRUE(s.buffer->playing);
        }
        s.fire(c.endsAt);
        EXPECT_TRUE(s.instance->ended);
        EXPECT_TRUE(s.instance->paused);
        EXPECT_FALSE(s.buffer->playing);
        // Ending also rewinds the stream and silences the whole ring, so no remains of the sound
        // stay in the buffer.
        EXPECT_EQ(s.instance->streamPos, 0u);
        for (uint8_t b : s.buffer->data) ASSERT_EQ(b, 0);
    }
}

TEST(SoundInstanceStream, ADamagedStreamRefillsWithSilence) {
    std::string ogg = fixtures::oggVorbisFile(fixtures::sineTonePcm(44100, 16, 2, 440.0, 3.0, 0.5), 2, 44100);
    StreamRig s("damaged.ogg", ogg);
    SoundLockGuard hold;
    ASSERT_NE(s.play(false), nullptr);
    auto* file = static_cast<fixtures::MemoryFile*>(s.rig.provider.open("damaged.ogg"));
    file->failReadsFrom(0);
    // Whatever the decoder gives from here, no quarter keeps the fake's fill pattern.
    for (uint32_t k = 0; k < 8 && !s.instance->ended; ++k) {
        s.fire(k % 4);
        std::string quarter = s.buffer->quarter((k + 1) % 4);
        // Looks for a run of 64 because a single 0xCD can be a genuine sample byte.
        EXPECT_EQ(quarter.find(std::string(64, '\xCD')), std::string::npos);
    }
}

struct VolumeCase {
    float volume;
    float group;
    LONG expected;
};

TEST(SoundInstance, VolumePanAndSeekTables) {
    SoundRig rig;
    const std::string pcm = fixtures::sineTonePcm(22050, 16, 1, 440.0, 1.0, 0.5);
    rig.provider.add("click.wav", waveOf(22050, 16, 1, pcm));
    rig.provider.add("music.wav", waveOf(44100, 16, 2, patternPcm(kStereoBytes)));
    CSoundManager& manager = rig.start();
    SoundLockGuard hold;
    CSound* sound = manager.GetSound("click.wav");
    ASSERT_NE(sound, nullptr);
    CSoundInstance* instance = sound->Play(false, 1.0f, 0.0f, 0.0f);
    ASSERT_NE(instance, nullptr);
    fixtures::FakeSoundBuffer* buffer = rig.buffer(0);
    EXPECT_EQ(buffer->volume, 0);

    const VolumeCase volumes[] = {
        {1.0f, 1.0f, 0},          {0.5f, 1.0f, -752},  {1.0f, 0.5f, -752},
        {0.5f, 0.5f, -1505},      {0.0001f, 1.0f, -10000}, {0.0f, 1.0f, -10000},
        {0.25f, 1.0f, -1505},     {2.0f, 1.0f, 0},
    };
    for (const VolumeCase& v : volumes) {
        SCOPED_TRACE(v.volume);
        // Target and current are set alike, so the group is at its final level and no fade affects
        // the result.
        manager.sfxTarget = v.group;
        manager.sfxCurrent = v.group;
        // Moves the level away from the previous row's, so in rows other than 0.25 a second call
        // without effect would show.
        instance->SetVolume(0.25f);
        instance->SetVolume(v.volume);
        EXPECT_EQ(buffer->volume, v.expected);
    }
    manager.sfxTarget = 1.0f;
    manager.sfxCurrent = 1.0f;
    // Music takes the music group's volume at once.
    manager.musicTarget = 0.5f;
    manager.musicCurrent = 0.5f;
    instance->SetVolume(1.0f);
    // No SetVolume follows: the switch itself must apply the group's 0.5, giving -752.
    instance->SetMusic();
    EXPECT_EQ(buffer->volume, -752);

    // Pan uses the same curve on 1 - |pan|, with the sign giving the side: 0.5 gives 752. For
    // -0.99995 the curve passes -10000 and is held there.
    const struct {
        float pan;
        LONG expected;
    } pans[] = {{-1.0f, -10000}, {-0.5f, -752}, {0.0f, 0}, {0.5f, 752}, {1.0f, 10000}, {3.0f, 10000}, {-0.99995f, -10000}};
    for (const auto& p : pans) {
        SCOPED_TRACE(p.pan);
        instance->ApplyPan(p.pan);
        EXPECT_EQ(buffer->pan, p.expected);
        EXPECT_EQ(static_cast<CSoundInstance2D*>(instance)->pan, std::clamp(p.pan, -1.0f, 1.0f));
    }

    // Whole frames; at or past the end the position stays inside the buffer.
    const struct {
        float seconds;
        DWORD position;
    } seeks[] = {{0.0f, 0}, {0.5f, 22050}, {0.123f, 5424}, {1.0f, 44098}, {5.0f, 44098}, {-1.0f, 0}};
    // 0.123 s is 2712.15 frames, cut to 2712, or byte 5424. One second would be 44100, the end
    // itself, so the position falls back to the last frame at 44098; negative times go to 0.
    for (const auto& s : seeks) {
        SCOPED_TRACE(s.seconds);
        instance->Seek(s.seconds);
        EXPECT_EQ(buffer->position, s.position);
    }

    CSound* music = manager.GetSound("music.wav");
    ASSERT_NE(music, nullptr);
    CSoundInstance* stream = music->Play(false, 1.0f, 0.0f, 0.0f);
    ASSERT_NE(stream, nullptr);
    // A stream position counts source bytes, 176400 a second, so 1.5 s is 264600. Unlike the
    // cursor of a static buffer it may stand exactly at the end, where later times are held too.
    const struct {
        float seconds;
        uint32_t streamPos;
    } streamSeeks[] = {{0.0f, 0}, {1.5f, 264600}, {6.0f, kStereoBytes}, {60.0f, kStereoBytes}};
    for (const auto& s : streamSeeks) {
        SCOPED_TRACE(s.seconds);
        stream->Seek(s.seconds);
        EXPECT_EQ(stream->streamPos, s.streamPos);
    }
}

TEST(SoundInstance, PauseStopAndTheEndOfAStaticSound) {
    SoundRig rig;
    rig.provider.add("click.wav", waveOf(22050, 8, 1, patternPcm(22050)));
    CSoundManager& manager = rig.start();
    SoundLockGuard hold;
    CSound* sound = manager.GetSound("click.wav");
    CSoundInstance* instance = sound->Play(false, 1.0f, 0.0f, 0.0f);
    ASSERT_NE(instance, nullptr);
    fixtures::FakeSoundBuffer* buffer = rig.buffer(0);
    EXPECT_EQ(buffer->data.size(), 22050u);
    // A static sound is copied whole into its buffer by Play, with no refills to follow.
    EXPECT_EQ(std::string(buffer->data.begin(), buffer->data.end()), patternPcm(22050));
    EXPECT_TRUE(buffer->playing);
    EXPECT_FALSE(buffer->looping);

    // Stands for 1000 bytes already played; pausing must keep this position.
    buffer->position = 1000;
    instance->SetPaused(true);
    EXPECT_FALSE(buffer->playing);
    EXPECT_EQ(buffer->position, 1000u);
    // A paused buffer is not playing either, so an Update that looked at it would take the pause
    // for the end.
    instance->Update();
    EXPECT_FALSE(instance->ended);  // a paused instance is not polled
    instance->SetPaused(false);
    EXPECT_TRUE(buffer->playing);

    buffer->playing = false;  // the buffer played to its end
    instance->Update();
    EXPECT_TRUE(instance->ended);
    EXPECT_TRUE(instance->paused);
    instance->SetPaused(false);  // an ended instance does not resume
    EXPECT_FALSE(buffer->playing);
}

TEST(SoundInstance3D, DistanceGainAndPan) {
    SoundRig rig;
    rig.provider.add("drip.wav", waveOf(22050, 16, 1, patternPcm(4410)));
    CSoundManager& manager = rig.start();
    SoundLockGuard hold;
    CSound* sound = manager.GetSound("drip.wav");
    // Gain is the square of 1 - (distance - min) / (max - min), 1 below the minimum distance and 0
    // beyond the maximum. Pan comes from x over the length: 3 / 5 would give 2500 * log10(0.4),
    // about 995, but the slightly short length of about 4.98 raises it to 1000. Negative x pans
    // left.
    const struct {
        float x, y, z;
        float gain;
        LONG pan;
    } cases[] = {
        // (1 - 4/9)^2 is 0.3086; the fast square root's length of 5 lands a little short.
        {0, 0, 5, 0.3108f, 0}, {3, 0, 4, 0.3108f, 1000}, {-3, 0, 4, 0.3108f, -1000},
        {0, 0, 0.5f, 1.0f, 0}, {0, 0, 20, 0.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x + c.z);
        SoundPlayParams request;
        request.positional = true;
        request.position[0] = c.x;
        request.position[1] = c.y;
        request.position[2] = c.z;
        request.minDistance = 1.0f;
        request.maxDistance = 10.0f;
        CSoundInstance* instance = sound->PlaySoundA(request);
        ASSERT_NE(instance, nullptr);
        ASSERT_TRUE(instance->positional);
        fixtures::FakeSoundBuffer* buffer = rig.buffer(rig.bufferCount() - 1);
        // Holds for the source at distance 20 as well: it starts like the others, and its silence
        // comes from the gain alone.
        EXPECT_TRUE(buffer->playing);
        // Distance gain and pan are read after a mixer step, not straight after the start.
        instance->Update();
        EXPECT_NEAR(instance->volume(), c.gain, 0.001f);
        EXPECT_EQ(buffer->pan, c.pan);
        instance->Stop();
    }
}

}  // namespace
