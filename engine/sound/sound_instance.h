#pragma once
#include <atomic>
#include <cstdint>

#include "engine/core/unknown.h"
#include "engine/core/vector_math.h"
#include "port/dsound/dsound.h"

class CSound;
struct SoundPlayParams;
struct SoundMixerWaits;

// One playing sound with its own buffer: static (the whole sound) or streaming (one
// second in four quarters, refilled by the mixer thread).
class CSoundInstance : public zephra::Unknown {
public:
    static constexpr uint32_t kEvents = 4;

    ~CSoundInstance() override;
    virtual void Setup(const SoundPlayParams& request) = 0;
    // One mixer step; runs on the mixer thread with SoundLock held.
    virtual void Update();

    void ApplyVolume();
    void ApplyPan(float pan);
    void Seek(float seconds);
    // The calls the game makes on the main thread take SoundLock, so none of them lands in
    // the middle of a mixer step over the same instance.
    void SetMusic();
    void SetVolume(float volume);
    void SetPaused(bool paused);
    void Stop();
    void SetPosition(float x, float y, float z);
    void SetDistances(float minDistance, float maxDistance);
    bool Refill(uint32_t signalled);
    // What can need this instance's next mixer step, added to the wait that ends a mixer
    // pass: a stream's notification events, or when a one-shot static buffer should stop.
    // Runs on the mixer thread with SoundLock held.
    void CollectWaits(SoundMixerWaits& waits);

    // Builds the instance's buffer for a request; null when no buffer can be made.
    static CSoundInstance* Create(CSound* sound, const SoundPlayParams& request, bool positional);
    // A new instance of the old one's kind that takes its buffer, events and state.
    static CSoundInstance* TakeOver(CSoundInstance* old);
    // Closes the events and releases the notification interface and the buffer.
    void ReleaseBuffer();

    CSound* sound() const { return sound_; }
    float volume() const { return volume_.load(); }
    bool loop() const { return loop_; }
    bool streamed() const { return streamed_; }
    bool hasBuffer() const { return buffer_ != nullptr; }
    IDirectSoundBuffer* buffer() const { return buffer_; }
    HANDLE event(uint32_t i) const { return i < kEvents ? events_[i] : nullptr; }
    void setLoop(bool loop) { loop_ = loop; }

    bool paused = false;
    bool ended = false;
    bool positional = false;
    std::atomic<bool> music{false};
    uint32_t eventCount = 0;
    uint32_t bufferBytes = 0;
    uint32_t streamPos = 0;

protected:
    CSoundInstance() = default;
    void play();
    void storeVolume(float volume) { volume_.store(volume); }
    static LONG PanValue(float pan);

    CSound* sound_ = nullptr;
    std::atomic<float> volume_{0.0f};
    bool loop_ = false;
    bool streamed_ = false;
    IDirectSoundBuffer* buffer_ = nullptr;
    IDirectSoundNotify* notify_ = nullptr;
    HANDLE events_[kEvents] = {};
    // Set once a stream without loop has written its last bytes: the buffer offset just
    // past them, so the instance ends only after the play cursor has passed it.
    bool draining_ = false;
    uint32_t lastByteEnd_ = 0;

private:
    bool createBuffer();
    void fillSilence(uint8_t* at, uint32_t bytes) const;
    void silenceWholeBuffer();
    bool playCursorPassedEnd();
};

class CSoundInstance2D final : public CSoundInstance {
public:
    void Setup(const SoundPlayParams& request) override;
    float pan = 0.0f;
};

class CSoundInstance3D final : public CSoundInstance {
public:
    void Setup(const SoundPlayParams& request) override;
    void Update() override;
    Vec3 position;
    float reserved = 0.0f;
    float minDistance = 1.0f;
    float maxDistance = 10.0f;
};
