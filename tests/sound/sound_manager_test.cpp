/*
 * Runs the mixer's tests against a fake DirectSound device and sound files held in memory, so
 * outcomes are read from what the fakes recorded instead of heard. A rig is filled with files
 * first and then started, which yields a manager; sounds come from the manager, instances from the
 * sounds, and the fake buffers are numbered in order of creation. The mixer works on its own
 * thread, so a test either holds the sound lock to keep a pass from running while it sets up or
 * inspects, or releases it and polls until a pass has had its effect. Holding the lock while
 * polling would block the very pass being waited for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <memory>
#include <chrono>
#include <string>
#include <thread>

#include "tests/fixtures/ogg_writer.h"
#include "tests/fixtures/wave_writer.h"
#include "tests/sound/sound_rig.h"

namespace {

using soundtest::reports;
using soundtest::SoundRig;

// A tenth of a second of 16-bit mono at 22050 Hz is 2205 samples, or 4410 bytes. That is far below
// the 0x100000 bytes up to which a wave is kept static, so such a sound can play several times at
// once, each start with its own buffer.
std::string smallWave() {
    return fixtures::waveFile(fixtures::WaveSpec{}, fixtures::sineTonePcm(22050, 16, 1, 440.0, 0.1, 0.5));
}

// One byte per sample lets the data have any length, odd ones such as 0x100001 included, which the
// size limit test needs. The value 0x80 is the midpoint of unsigned 8-bit PCM, that is, silence.
std::string waveOfBytes(uint32_t bytes) {
    fixtures::WaveSpec spec;
    spec.bits = 8;
    return fixtures::waveFile(spec, std::string(bytes, '\x80'));
}

// An Ogg sound is streamed however short it is, so this serves wherever a test needs a stream or a
// piece of music.
std::string smallOgg() {
    return fixtures::oggVorbisFile(fixtures::sineTonePcm(44100, 16, 2, 440.0, 0.3, 0.5), 2, 44100);
}

// Polls from the test's thread. A condition that reads state shared with the mixer takes the lock
// inside its own body, so the lock is free again during the sleep and the mixer can run between
// two tries.
template <typename F>
bool eventually(F&& condition) {
    // The deadline only guards against a hang; it never decides a result.
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One last try after the deadline, so that a change made during the final sleep still counts.
    return condition();
}

TEST(SoundMixer, RampRule) {
    // Three outcomes are covered. A gap under 0.01 is ignored (0.5 to 0.509 stays), a gap of up to
    // 0.1 is closed at once (0.4 to 0.45), and a larger one moves by 0.1 towards the target (0.3
    // to 0.15 gives 0.2). The result tells whether the value moved.
    const struct {
        float current, target, after;
        bool changed;
    } cases[] = {
        {1.0f, 1.0f, 1.0f, false},  {1.0f, 0.995f, 1.0f, false}, {0.5f, 0.509f, 0.5f, false},
        {1.0f, 0.95f, 0.95f, true}, {0.4f, 0.45f, 0.45f, true},   {1.0f, 0.0f, 0.9f, true},
        {0.0f, 1.0f, 0.1f, true},   {0.3f, 0.15f, 0.2f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " -> " + std::to_string(c.target));
        std::atomic<float> current{c.current};
        EXPECT_EQ(SoundRampVolume(current, c.target), c.changed);
        EXPECT_NEAR(current.load(), c.after, 1e-6f);
    }
}

TEST(SoundMixer, MasterVolumeBringsBothGroupsDownAndAppliesThem) {
    SoundRig rig;
    rig.provider.add("take.wav", smallWave());
    rig.provider.add("theme.ogg", smallOgg());
    CSoundManager& manager = rig.start();
    fixtures::FakeSoundBuffer* effect;
    fixtures::FakeSoundBuffer* music;
    {
        // Held across both starts and the clearing, so no pass can slip in between and the
        // recorded volumes begin with the ramp alone. The effect is started first and is therefore
        // buffer 0, the theme buffer 1.
        SoundLockGuard hold;
        ASSERT_NE(manager.GetSound("take.wav")->Play(true, 1.0f, 0.0f, 0.0f), nullptr);
        effect = rig.buffer(0);
        CSoundInstance* theme = manager.GetSound("theme.ogg")->Play(true, 1.0f, 0.0f, 0.0f);
        ASSERT_NE(theme, nullptr);
        theme->SetMusic();
        music = rig.buffer(1);
        effect->volumes.clear();
        music->volumes.clear();
    }
    manager.masterTarget = 0.0f;
    // The group currents are atomics, so they can be polled without the lock.
    EXPECT_TRUE(eventually([&] { return manager.sfxCurrent.load() == 0.0f && manager.musicCurrent.load() == 0.0f; }));
    EXPECT_EQ(manager.masterCurrent.load(), 0.0f);
    // The currents may reach zero while the pass that moved them is still applying volumes. Taking
    // the lock waits for that pass to finish before the recorded volumes are read.
    SoundLockGuard hold;
    // One application per pass in which the group's current moved: ten steps down.
    EXPECT_EQ(effect->volumes.size(), 10u);
    EXPECT_EQ(music->volumes.size(), 10u);
    EXPECT_EQ(effect->volume, DSBVOLUME_MIN);
    EXPECT_EQ(music->volume, DSBVOLUME_MIN);
    // Sorted when read backwards means that no step of the fade made the sound louder.
    EXPECT_TRUE(std::is_sorted(effect->volumes.rbegin(), effect->volumes.rend()));
}

TEST(SoundMixer, AChangeBelowTheStepHasNoEffect) {
    SoundRig rig;
    CSoundManager& manager = rig.start();
    const soundtest::MixerPassMark mark;
    manager.sfxTarget = 0.995f;
    manager.musicTarget = 1.009f;
    // That nothing changed proves something only after a pass has run; without this wait the
    // checks below would also hold if the mixer had not yet looked at the targets.
    ASSERT_TRUE(eventually([&] { return mark.reached(); }));
    EXPECT_EQ(manager.sfxCurrent.load(), 1.0f);
    EXPECT_EQ(manager.musicCurrent.load(), 1.0f);
    EXPECT_EQ(manager.masterCurrent.load(), 1.0f);
}

// Between passes the mixer sleeps until something needs one; each of these needs it
// without any other call: a one-shot buffer that stops, a listener-relative position moved.
TEST(SoundMixer, EndsAOneShotSoundWhenItsBufferStops) {
    SoundRig rig;
    rig.provider.add("take.wav", smallWave());
    CSoundManager& manager = rig.start();
    CSoundInstance* take = manager.GetSound("take.wav")->Play(false, 1.0f, 0.0f, 0.0f);
    ASSERT_NE(take, nullptr);
    // The pass after the start has seen the sound playing and gone back to sleep.
    const soundtest::MixerPassMark started;
    ASSERT_TRUE(eventually([&] { return started.reached(); }));
    {
        // The fake's cursor never moves; its buffer stops as at the end of the sound.
        SoundLockGuard hold;
        rig.buffer(0)->playing = false;
    }
    // The instance can still be read after it has ended, because it keeps its slot until a later
    // start reuses or removes it.
    EXPECT_TRUE(eventually([&] {
        SoundLockGuard hold;
        return take->ended;
    }));
}

TEST(SoundMixer, APositionalSoundFollowsItsNewPosition) {
    SoundRig rig;
    rig.provider.add("hum.wav", smallWave());
    CSoundManager& manager = rig.start();
    CSoundInstance* hum;
    {
        SoundLockGuard hold;
        SoundPlayParams request;
        request.loop = true;  // a looping static buffer never asks for a pass by itself
        request.positional = true;
        // The position is left at its default, which coincides with the listener, so the sound
        // starts at full volume. The later move to a distance of 50 lies well beyond this range of
        // 10 and must silence it.
        request.maxDistance = 10.0f;
        hum = manager.GetSound("hum.wav")->PlaySoundA(request);
        ASSERT_NE(hum, nullptr);
    }
    const soundtest::MixerPassMark started;
    ASSERT_TRUE(eventually([&] { return started.reached(); }));
    {
        SoundLockGuard hold;
        EXPECT_EQ(rig.buffer(0)->volume, 0);  // at the listener: full volume
    }
    hum->SetPosition(0.0f, 0.0f, 50.0f);
    EXPECT_TRUE(eventually([&] {
        SoundLockGuard hold;
        return rig.buffer(0)->volume == DSBVOLUME_MIN;
    }));
}

TEST(CSound, SixteenSlotsAndTheReuseOfAnEndedOne) {
    SoundRig rig;
    rig.provider.add("take.wav", smallWave());
    CSoundManager& manager = rig.start();
    // Held to the end of the test, so the mixer cannot mark instances ended by itself. The test
    // calls Update by hand and decides exactly which slots become free.
    SoundLockGuard hold;
    CSound* sound = manager.GetSound("take.wav");
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->streamed);
    for (int i = 0; i < 16; ++i) ASSERT_NE(sound->Play(false, 1.0f, 0.0f, 0.0f), nullptr) << i;
    // The seventeenth start is refused while all sixteen are playing, and the refusal leaves the
    // count as it was.
    EXPECT_EQ(sound->Play(false, 1.0f, 0.0f, 0.0f), nullptr);
    EXPECT_EQ(sound->count, 16u);
    EXPECT_EQ(sound->CountPlaying(), 16u);

    // The fourth one plays to its end; the mixer marks it ended.
    CSoundInstance* fourth = sound->instances[3];
    rig.buffer(3)->playing = false;
    fourth->Update();
    EXPECT_TRUE(fourth->ended);
    EXPECT_EQ(sound->CountPlaying(), 15u);

    // A leftover cursor position, to show that reuse rewinds the buffer; otherwise the new start
    // would begin in the middle of the sound.
    rig.buffer(3)->position = 999;
    CSoundInstance* again = sound->Play(true, 0.5f, 0.0f, -1.0f);
    ASSERT_NE(again, nullptr);
    // Reuse is judged by the buffer and the slot, not by the instance's address. The old pointer
    // is not used again from here on.
    EXPECT_EQ(again->buffer(), static_cast<IDirectSoundBuffer*>(rig.buffer(3)));
    EXPECT_EQ(sound->instances[3], again);
    EXPECT_EQ(rig.bufferCount(), 16u);  // no new buffer
    EXPECT_FALSE(again->ended);
    EXPECT_TRUE(rig.buffer(3)->playing);
    EXPECT_TRUE(rig.buffer(3)->looping);  // this start asked for a loop
    EXPECT_EQ(rig.buffer(3)->position, 0u);
    EXPECT_EQ(rig.buffer(3)->pan, -10000);
    // 2500 x log10(0.5) is -752.57, cut to -752 hundredths of a decibel. The pan of -1.0 above is
    // fully left, -10000.
    EXPECT_EQ(rig.buffer(3)->volume, -752);
    EXPECT_EQ(sound->CountPlaying(), 16u);
    EXPECT_EQ(sound->Play(false, 1.0f, 0.0f, 0.0f), nullptr);

    // Ended instances that are not reused leave their slots at the next start.
    rig.buffer(0)->playing = false;
    rig.buffer(1)->playing = false;
    sound->instances[0]->Update();
    sound->instances[1]->Update();
    // Sixteen less the two just ended leaves fourteen, and removal also releases their buffers.
    sound->RemoveEnded();
    EXPECT_EQ(sound->count, 14u);
    EXPECT_TRUE(rig.buffer(0)->released);
    EXPECT_TRUE(rig.buffer(1)->released);
}

TEST(CSound, AStreamedSoundPlaysOnceAtATime) {
    SoundRig rig;
    // Stored in a folder but asked for by its bare name, which is also the name the report below
    // carries.
    rig.provider.add("sounds/theme.ogg", smallOgg());
    CSoundManager& manager = rig.start();
    SoundLockGuard hold;
    CSound* sound = manager.GetSound("theme.ogg");
    ASSERT_NE(sound, nullptr);
    EXPECT_TRUE(sound->streamed);
    CSoundInstance* first = sound->Play(false, 1.0f, 0.0f, 0.0f);
    ASSERT_NE(first, nullptr);
    reports().clear();
    // A second start of a playing stream is refused and reported, and the first goes on
    // undisturbed. Clearing the reports beforehand makes this refusal the only entry.
    EXPECT_EQ(sound->Play(false, 1.0f, 0.0f, 0.0f), nullptr);
    ASSERT_EQ(reports().size(), 1u);
    EXPECT_EQ(reports()[0], "CSound::PlaySoundA|theme.ogg");
    EXPECT_FALSE(first->ended);
    EXPECT_TRUE(rig.buffer(0)->playing);

    first->Stop();
    CSoundInstance* second = sound->Play(false, 1.0f, 0.0f, 0.0f);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(rig.bufferCount(), 1u);
    EXPECT_TRUE(rig.buffer(0)->playing);
    EXPECT_EQ(second->eventCount, 4u);
    // The stopped stream left no stale bytes in the buffer it handed on.
    for (uint8_t b : rig.buffer(0)->data) ASSERT_EQ(b, 0);
}

TEST(CSoundManager, GetSoundLoadsOnceAndRefusesWhatItCannotPlay) {
    SoundRig rig;
    fixtures::MemoryFile* take = rig.provider.add("sfx/take.wav", smallWave());
    fixtures::MemoryFile* text = rig.provider.add("notes.txt", "hello");
    fixtures::MemoryFile* broken = rig.provider.add("broken.wav", "RIFF....WAVE");
    fixtures::MemoryFile* caps = rig.provider.add("LOUD.WAV", smallWave());
    // These two straddle the limit: 0x100000 bytes of data is still static, one byte more is
    // streamed.
    rig.provider.add("exact.wav", waveOfBytes(0x100000));
    rig.provider.add("over.wav", waveOfBytes(0x100001));
    CSoundManager& manager = rig.start();

    CSound* sound = manager.GetSound("take.wav");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(manager.GetSound("take.wav"), sound);
    // A path in front of the file name makes no difference: the same object comes back, and the
    // file has been opened only once for all three requests.
    EXPECT_EQ(manager.GetSound("data/sfx/take.wav"), sound);
    EXPECT_EQ(take->opens, 1);
    EXPECT_FALSE(take->isOpen());

    reports().clear();
    EXPECT_EQ(manager.GetSound("missing.wav"), nullptr);
    EXPECT_EQ(manager.GetSound("notes.txt"), nullptr);
    // A refused file has to be closed again as well; each failing case that has a file checks
    // this.
    EXPECT_FALSE(text->isOpen());
    EXPECT_EQ(manager.GetSound("broken.wav"), nullptr);
    EXPECT_FALSE(broken->isOpen());
    EXPECT_EQ(manager.GetSound("LOUD.WAV"), nullptr);  // the extension test is exact
    EXPECT_FALSE(caps->isOpen());
    const std::vector<std::string> expected = {
        "CSoundManager::GetSound|missing.wav", "CSoundManager::GetSound|notes.txt",
        "CSoundManager::GetSound|broken.wav", "CSoundManager::GetSound|LOUD.WAV"};
    EXPECT_EQ(reports(), expected);

    ASSERT_NE(manager.GetSound("exact.wav"), nullptr);
    EXPECT_FALSE(manager.GetSound("exact.wav")->streamed);
    ASSERT_NE(manager.GetSound("over.wav"), nullptr);
    EXPECT_TRUE(manager.GetSound("over.wav")->streamed);

    // Released sounds load again on the next request.
    manager.ReleaseAll();
    EXPECT_TRUE(manager.sounds.empty());
    ASSERT_NE(manager.GetSound("take.wav"), nullptr);
    // One open for the first load and one for the load after the release.
    EXPECT_EQ(take->opens, 2);
}

TEST(CSoundInstance, SetMusicAppliesItsVolumeUnderTheLock) {
    SoundRig rig;
    rig.provider.add("theme.ogg", smallOgg());
    CSoundManager& manager = rig.start();
    manager.musicTarget = 0.5f;
    // The ramp ends near the target, not necessarily on it, hence the tolerance. The exact value
    // set next matters for the final check: a current of 0.505 would give -741 instead of -752.
    ASSERT_TRUE(eventually([&] { return std::fabs(manager.musicCurrent.load() - 0.5f) < 0.01f; }));
    manager.musicCurrent = 0.5f;  // exact; within the step of the target, so the mixer leaves it
    CSoundInstance* theme = manager.GetSound("theme.ogg")->Play(true, 1.0f, 0.0f, 0.0f);
    ASSERT_NE(theme, nullptr);
    // The pass after the start has run: the mixer sleeps, nothing notifies the stream.
    const soundtest::MixerPassMark started;
    ASSERT_TRUE(eventually([&] { return started.reached(); }));
    // As the mixer does during a pass, the flag and the volume it selects change only
    // under the lock: the buffer's volume is set while the lock is held.
    std::vector<bool> heldWhileSet;
    rig.buffer(0)->onSetVolume = [&] {
        bool free = false;
        // A critical section can be entered again by the thread that owns it, so the thread
        // setting the volume would always succeed. Only a try from another thread shows whether
        // the lock is held.
        std::thread([&] {
            free = TryEnterCriticalSection(&SoundLock);
            if (free) LeaveCriticalSection(&SoundLock);
        }).join();
        heldWhileSet.push_back(!free);
    };
    // The test's thread must not hold the lock here: SetMusic would wait for it while the join
    // waits for SetMusic.
    std::thread([&] { theme->SetMusic(); }).join();
    SoundLockGuard hold;
    // The callback refers to a local vector that is destroyed before the rig, so it must be gone
    // before the rig is torn down.
    rig.buffer(0)->onSetVolume = nullptr;
    EXPECT_TRUE(theme->music.load());
    // Exactly one volume was set, and the lock was held while it happened.
    EXPECT_EQ(heldWhileSet, std::vector<bool>{true});
    EXPECT_EQ(rig.buffer(0)->volume, -752);
}

TEST(CSoundManager, StopAllKeepsTheSoundsLoaded) {
    SoundRig rig;
    rig.provider.add("take.wav", smallWave());
    CSoundManager& manager = rig.start();
    CSound* sound = manager.GetSound("take.wav");
    ASSERT_NE(sound->Play(false, 1.0f, 0.0f, 0.0f), nullptr);
    ASSERT_NE(sound->Play(false, 1.0f, 0.0f, 0.0f), nullptr);
    manager.StopAll();
    EXPECT_EQ(sound->count, 0u);
    EXPECT_EQ(manager.GetSound("take.wav"), sound);
    SoundLockGuard hold;
    EXPECT_TRUE(rig.buffer(0)->released);
    EXPECT_TRUE(rig.buffer(1)->released);
}

TEST(SoundDevice, LifecycleWithADevice) {
    SoundRig rig;
    rig.provider.add("theme.ogg", smallOgg());
    rig.start();
    fixtures::FakeDirectSound* device = rig.fake.device();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->cooperativeLevel, static_cast<DWORD>(DSSCL_PRIORITY));
    ASSERT_NE(device->primary, nullptr);
    EXPECT_TRUE(device->primary->formatSet);
    EXPECT_EQ(device->primary->format.nSamplesPerSec, 44100u);
    EXPECT_EQ(device->primary->format.nChannels, 2);
    EXPECT_EQ(device->primary->format.wBitsPerSample, 16);
    // Two channels of two bytes make a frame of 4 bytes, and 44100 frames a second make 176400
    // bytes a second.
    EXPECT_EQ(device->primary->format.nBlockAlign, 4);
    EXPECT_EQ(device->primary->format.nAvgBytesPerSec, 176400u);
    EXPECT_TRUE(SoundDevice().started.load());
    EXPECT_NE(SoundDevice().thread, nullptr);
    {
        SoundLockGuard hold;
        ASSERT_NE(rig.manager->GetSound("theme.ogg")->Play(true, 1.0f, 0.0f, 0.0f), nullptr);
    }
    // The mixer answers notifications by itself.
    {
        SoundLockGuard hold;
        rig.buffer(0)->fireNotification(0);
    }
    EXPECT_TRUE(eventually([&] {
        SoundLockGuard hold;
        return rig.buffer(0)->locks.size() >= 2;
    }));

    // Cleared so that the log holds nothing but the shutdown started by destroying the last
    // manager.
    fixtures::FakeSoundSystem::log().clear();
    rig.manager.reset();
    EXPECT_FALSE(SoundDevice().started.load());
    EXPECT_EQ(SoundDevice().thread, nullptr);
    EXPECT_EQ(SoundDevice().directSound, nullptr);
    // The order matters: the playing buffer is stopped before it is released, and the device goes
    // last, after the buffers made from it.
    const std::vector<std::string> expected = {"stop buffer", "release buffer", "release primary", "release device"};
    EXPECT_EQ(fixtures::FakeSoundSystem::log(), expected);
    EXPECT_TRUE(device->released);
}

TEST(SoundDevice, WithoutADeviceSoundsLoadButNothingPlays) {
    SoundRig rig(false);
    rig.provider.add("take.wav", smallWave());
    CSoundManager& manager = rig.start();
    EXPECT_EQ(SoundDevice().thread, nullptr);
    EXPECT_FALSE(SoundDevice().started.load());
    CSound* sound = manager.GetSound("take.wav");
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->Play(false, 1.0f, 0.0f, 0.0f), nullptr);
    EXPECT_EQ(sound->count, 0u);
    // Stopping and releasing must also work when there is no device and no instance was made.
    sound->StopAll();
    manager.StopAll();
    manager.ReleaseAll();
}

TEST(SoundDevice, AMixerThatCannotStartLeavesTheGameSilent) {
    SoundRig rig;
    rig.provider.add("take.wav", smallWave());
    // Has to come before the start, since it makes the next thread creation fail. The device has
    // been created by then and must be given back.
    Win32FailNextThreadForTesting();
    CSoundManager& manager = rig.start();
    ASSERT_NE(rig.fake.device(), nullptr);
    EXPECT_TRUE(rig.fake.device()->released);
    EXPECT_EQ(SoundDevice().directSound, nullptr);
    EXPECT_EQ(SoundDevice().thread, nullptr);
    EXPECT_FALSE(SoundDevice().running.load());
    EXPECT_EQ(manager.GetSound("take.wav")->Play(false, 1.0f, 0.0f, 0.0f), nullptr);
}

TEST(SoundDevice, BuffersThatCannotBeMadeYieldNoInstance) {
    SoundRig rig;
    rig.provider.add("take.wav", smallWave());
    // A wave with a header but no samples: it loads as a sound, yet there is nothing to make a
    // buffer from.
    rig.provider.add("empty.wav", fixtures::waveFile(fixtures::WaveSpec{}, ""));
    CSoundManager& manager = rig.start();
    SoundLockGuard hold;
    EXPECT_EQ(manager.GetSound("empty.wav")->Play(false, 1.0f, 0.0f, 0.0f), nullptr);
    rig.fake.device()->failBuffers = true;
    EXPECT_EQ(manager.GetSound("take.wav")->Play(false, 1.0f, 0.0f, 0.0f), nullptr);
    // A failed start must not leave a slot occupied.
    EXPECT_EQ(manager.GetSound("take.wav")->count, 0u);
}

TEST(SoundDevice, SeveralManagersShareOneMixer) {
    SoundRig rig;
    rig.provider.add("take.wav", smallWave());
    CSoundManager& first = rig.start();
    {
        CSoundManager second;
        EXPECT_EQ(SoundManagers().count.load(), 2);
        // Volumes and loaded sounds belong to each manager, so this fade is the second one's own
        // and the same file gives each manager a different object.
        second.masterTarget = 0.0f;
        EXPECT_TRUE(eventually([&] { return second.sfxCurrent.load() == 0.0f; }));
        ASSERT_NE(second.GetSound("take.wav"), nullptr);
        EXPECT_NE(second.GetSound("take.wav"), first.GetSound("take.wav"));
    }
    EXPECT_EQ(SoundManagers().count.load(), 1);
    EXPECT_TRUE(SoundDevice().started.load());
    {
        // A fifth manager is not visited by the mixer but works, and may outlive the rest.
        auto second = std::make_unique<CSoundManager>();
        auto third = std::make_unique<CSoundManager>();
        auto fourth = std::make_unique<CSoundManager>();
        auto fifth = std::make_unique<CSoundManager>();
        // Together with the rig's manager five exist now, but the count stops at four.
        EXPECT_EQ(SoundManagers().count.load(), 4);
        const soundtest::MixerPassMark mark;
        fifth->masterTarget = 0.0f;
        ASSERT_TRUE(eventually([&] { return mark.reached(); }));
        EXPECT_EQ(fifth->masterCurrent.load(), 1.0f);
        EXPECT_EQ(fifth->sfxCurrent.load(), 1.0f);
        ASSERT_NE(fifth->GetSound("take.wav"), nullptr);
        second.reset();
        third.reset();
        fourth.reset();
        // The reference to the first manager is dangling from here on. The count drops to zero,
        // yet the device keeps running because the fifth manager still needs it.
        rig.manager.reset();
        EXPECT_EQ(SoundManagers().count.load(), 0);
        EXPECT_TRUE(SoundDevice().started.load());
        EXPECT_NE(fifth->GetSound("take.wav")->Play(false, 1.0f, 0.0f, 0.0f), nullptr);
    }
    // The fifth manager was the last one alive, so the end of its block shuts the device down.
    EXPECT_FALSE(SoundDevice().started.load());
}

}  // namespace
