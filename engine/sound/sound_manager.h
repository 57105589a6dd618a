#pragma once
#include <atomic>
#include <cstdint>

#include "engine/core/engine_string.h"
#include "engine/core/str_hash_table.h"
#include "engine/core/vector_math.h"
#include "engine/sound/sound_file.h"
#include "engine/sound/sound_instance.h"
#include "port/dsound/dsound.h"

class CSoundManager;

// Asks the mixer for a pass now: the main thread changed something a pass acts on.
void SoundMixerWake();

// A volume the game asks for: a plain value that either thread reads; writing a different
// one wakes the mixer, so the ramp toward it starts at once.
class SoundVolumeTarget {
public:
    SoundVolumeTarget& operator=(float value) {
        if (value_.exchange(value) != value) SoundMixerWake();
        return *this;
    }
    float load() const { return value_.load(); }
    operator float() const { return load(); }

private:
    std::atomic<float> value_{1.0f};
};

// A play request, filled by the caller on its stack.
struct SoundPlayParams {
    float startPosition = 0.0f;
    float pan = 0.0f;
    float volume = 1.0f;
    bool loop = false;
    bool positional = false;
    bool streamed = false;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float reserved = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 100.0f;
};

// One loaded sound file and its playing instances.
class CSound {
public:
    static constexpr uint32_t kMaxInstances = 16;

    CSound(CSoundFile* decoder, CSoundManager* manager, bool streamed, const char* name);
    ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // The instance stays owned by the sound; callers use it at once and keep no pointer.
    CSoundInstance* PlaySoundA(const SoundPlayParams& request);
    CSoundInstance* Play(bool loop, float volume, float startPosition, float pan);
    void StopAll();
    void RemoveEnded();
    uint32_t CountPlaying();

    const char* name() const { return name_.c_str(); }

    CSoundFile* decoder;
    CSoundInstance* instances[kMaxInstances] = {};
    uint32_t count = 0;
    CSoundManager* manager;
    bool streamed;

private:
    // The table's key: the file-name part of the opened file's name.
    EngineString name_;
};

// Loads sounds by file name, keeps them, and owns the volumes the mixer ramps.
class CSoundManager {
public:
    CSoundManager();
    ~CSoundManager();
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    CSound* GetSound(const char* name);
    void StopAll();
    void ReleaseAll();

    StrHashTable<CSound*, 256> sounds;
    // Targets are written by the game, currents by the mixer's ramp only.
    SoundVolumeTarget masterTarget;
    std::atomic<float> masterCurrent{1.0f};
    SoundVolumeTarget sfxTarget;
    std::atomic<float> sfxCurrent{1.0f};
    SoundVolumeTarget musicTarget;
    std::atomic<float> musicCurrent{1.0f};
    // Inverse of the listener's transform, used by positional instances.
    Mat4 listener;
};

// The registry the mixer walks: up to four managers.
struct SoundManagerRegistry {
    static constexpr int kCapacity = 4;
    std::atomic<CSoundManager*> managers[kCapacity] = {};
    std::atomic<uint8_t> count{0};
};
SoundManagerRegistry& SoundManagers();

// The program's one lock over every sound table and every instance list (recursive).
extern CRITICAL_SECTION SoundLock;

class SoundLockGuard {
public:
    SoundLockGuard() { EnterCriticalSection(&SoundLock); }
    ~SoundLockGuard() { LeaveCriticalSection(&SoundLock); }
    SoundLockGuard(const SoundLockGuard&) = delete;
    SoundLockGuard& operator=(const SoundLockGuard&) = delete;
};

// The output device and the mixer thread, one per process.
struct SoundDeviceState {
    IDirectSound* directSound = nullptr;
    IDirectSoundBuffer* primary = nullptr;
    HANDLE thread = nullptr;
    // Auto-reset; set by the main thread to end the mixer's wait (SoundMixerWake).
    std::atomic<HANDLE> wake{nullptr};
    std::atomic<bool> running{false};
    std::atomic<bool> started{false};
    // Mixer passes begun and run to their end (over every manager); tests wait on them.
    std::atomic<uint32_t> passesBegun{0};
    std::atomic<uint32_t> passesDone{0};
};
SoundDeviceState& SoundDevice();

bool initDirectSound();
void startSoundDevice();
void stopSoundDevice();
DWORD SoundMixerThread(LPVOID parameter);

// The ramp of one volume toward its target; true when the current was written.
bool SoundRampVolume(std::atomic<float>& current, float target);

// The one wait that ends a mixer pass: the wake event, the notification events of the
// streams that play (each a handle of the mixer's own, so it stays valid while the main
// thread closes the instance's) and the time until the first one-shot static buffer should
// stop. Beyond the handles a wait can take, the mixer looks again after 1 ms.
struct SoundMixerWaits {
    static constexpr DWORD kMaxHandles = 64;
    explicit SoundMixerWaits(HANDLE wake);
    ~SoundMixerWaits();
    SoundMixerWaits(const SoundMixerWaits&) = delete;
    SoundMixerWaits& operator=(const SoundMixerWaits&) = delete;

    void addEvent(HANDLE event);
    void within(DWORD milliseconds);
    // Blocks until something needs a pass or the time is up (1 ms when `ramping`).
    void wait(bool ramping);

    HANDLE handles[kMaxHandles] = {};
    DWORD count = 0;
    DWORD timeoutMs = INFINITE;
};

// One pass of the mixer over one manager: the ramps, then the walk under SoundLock; with
// `waits`, what can need the next pass is added to them. True while a volume of the manager
// has not reached its target (the next pass will move it).
bool SoundMixerPass(CSoundManager* manager, SoundMixerWaits* waits = nullptr);
