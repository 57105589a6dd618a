/*
 * Plays a sound through a DirectSound buffer that holds either the whole PCM or, for a stream, one
 * second refilled a quarter at a time. An instance comes from Create, or from TakeOver, which
 * moves a finished one's buffer into a new object; Setup then sets position and volume. After that
 * the mixer calls Update, which refills a stream or notices that a one-shot buffer has stopped,
 * and CollectWaits, which tells it when to look again. An ended instance keeps its buffer until it
 * is taken over or released.
 */
#include "engine/sound/sound_instance.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/scalar_math.h"
#include "engine/core/vector_math.h"
#include "engine/sound/sound_manager.h"

namespace {

// How long before a one-shot buffer's expected end the mixer starts looking every
// millisecond; more than an output period (about 23 ms on our layer, 10 ms on DirectSound).
constexpr uint64_t kStopLookAheadMs = 30;

constexpr DWORD kBufferFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLVOLUME |
                               DSBCAPS_CTRLPAN | DSBCAPS_LOCSOFTWARE;

// Hundredths of a decibel for an amplitude factor, as the buffers take them.
LONG attenuationOf(float factor) {
    // The cutoff meets the bottom of the scale: 2500 * log10(0.0001) is -10000, the value of
    // DSBVOLUME_MIN. A factor of 0.5 gives about -752.
    if (factor > 0.0001f) return static_cast<LONG>(2500.0f * Log10(factor));
    return DSBVOLUME_MIN;
}

float clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

}  // namespace

CSoundInstance::~CSoundInstance() {
    ReleaseBuffer();
}

// Pointers are cleared once freed, so the destructor's call after an explicit one does nothing.
// After TakeOver the old instance holds nulls, and the moved buffer is left alone.
void CSoundInstance::ReleaseBuffer() {
    // Stopped first: a stopped buffer signals nothing, so no notification can reach an
    // event while it is being closed.
    if (buffer_) buffer_->Stop();
    for (uint32_t i = kEvents; i-- > 0;) {
        if (events_[i]) CloseHandle(events_[i]);
        events_[i] = nullptr;
    }
    if (notify_) notify_->Release();
    notify_ = nullptr;
    if (buffer_) buffer_->Release();
    buffer_ = nullptr;
    eventCount = 0;
}

void CSoundInstance::fillSilence(uint8_t* at, uint32_t bytes) const {
    // 8-bit PCM is unsigned and rests at 0x80, so zero bytes there would be a full negative swing;
    // 16-bit samples are signed and rest at 0.
    std::memset(at, sound_->decoder->format().wBitsPerSample == 16 ? 0x00 : 0x80, bytes);
}

void CSoundInstance::silenceWholeBuffer() {
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    if (FAILED(buffer_->Lock(0, bufferBytes, &part1, &bytes1, &part2, &bytes2, DSBLOCK_ENTIREBUFFER))) return;
    fillSilence(static_cast<uint8_t*>(part1), bytes1);
    if (part2) fillSilence(static_cast<uint8_t*>(part2), bytes2);
    buffer_->Unlock(part1, bytes1, part2, bytes2);
}

bool CSoundInstance::createBuffer() {
    IDirectSound* device = SoundDevice().directSound;
    CSoundFile* decoder = sound_->decoder;
    if (!device || !decoder || !decoder->isOpen()) return false;
    WAVEFORMATEX format = decoder->format();
    DSBUFFERDESC description{};
    description.dwSize = sizeof description;
    description.lpwfxFormat = &format;
    description.guid3DAlgorithm = GUID_NULL;
    if (streamed_) {
        const WAVEFORMATEX& f = decoder->format();
        // At 44100 Hz, 16-bit stereo, this is 176400 bytes a second and a quarter of 44100.
        // Trimming to nBlockAlign keeps a refill from splitting a sample frame.
        uint32_t perSecond = f.wBitsPerSample * f.nSamplesPerSec * f.nChannels / 8;
        uint32_t quarter = perSecond / 4;
        quarter -= quarter % f.nBlockAlign;
        bufferBytes = 4 * quarter;
        description.dwFlags = kBufferFlags | DSBCAPS_CTRLPOSITIONNOTIFY;
        description.dwBufferBytes = bufferBytes;
        if (quarter == 0 || FAILED(device->CreateSoundBuffer(&description, &buffer_, nullptr))) return false;
        DSBPOSITIONNOTIFY positions[kEvents];
        for (uint32_t i = 0; i < kEvents; ++i) {
            events_[i] = CreateEventA(nullptr, FALSE, FALSE, nullptr);
            if (!events_[i]) return false;
            // Event i fires halfway through quarter i, which leaves about 125 ms to fill the next
            // quarter before the cursor gets there. With quarters of 44100 the offsets are 22048,
            // 66144, 110248 and 154344, rounded down to multiples of 8.
            positions[i].dwOffset = (quarter / 2 + i * quarter) / 8 * 8;
            positions[i].hEventNotify = events_[i];
        }
        if (FAILED(buffer_->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify_))) ||
            FAILED(notify_->SetNotificationPositions(kEvents, positions)))
            return false;
        eventCount = kEvents;
        // A stream starts on silence: its first notification, in the middle of quarter 0, fills
        // quarter 1, so the sound is heard about a quarter of a second after the start.
        silenceWholeBuffer();
        return true;
    }
    bufferBytes = decoder->GetTotalBytes();
    description.dwFlags = kBufferFlags;
    description.dwBufferBytes = bufferBytes;
    if (bufferBytes == 0 || FAILED(device->CreateSoundBuffer(&description, &buffer_, nullptr))) return false;
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    if (FAILED(buffer_->Lock(0, bufferBytes, &part1, &bytes1, &part2, &bytes2, DSBLOCK_ENTIREBUFFER))) return false;
    const uint8_t* pcm = decoder->GetBytes(0, bytes1);
    if (pcm) std::memcpy(part1, pcm, bytes1);
    else fillSilence(static_cast<uint8_t*>(part1), bytes1);
    buffer_->Unlock(part1, bytes1, part2, bytes2);
    return true;
}

// A flat instance leaves here already playing; a positional one is still stopped, and
// CSound::PlaySoundA starts it after Setup.
CSoundInstance* CSoundInstance::Create(CSound* sound, const SoundPlayParams& request, bool positional) {
    CSoundInstance* made = positional ? static_cast<CSoundInstance*>(new CSoundInstance3D)
                                      : static_cast<CSoundInstance*>(new CSoundInstance2D);
    made->sound_ = sound;
    made->loop_ = request.loop;
    made->streamed_ = request.streamed;
    made->positional = positional;
    if (!made->createBuffer()) {
        made->release();
        return nullptr;
    }
    if (!positional) {
        auto* flat = static_cast<CSoundInstance2D*>(made);
        flat->pan = 0.0f;
        flat->Seek(request.startPosition);
        flat->storeVolume(clamp01(request.volume));
        flat->ApplyVolume();
        flat->ApplyPan(request.pan);
        flat->ended = false;
        flat->play();
    }
    return made;
}

// The buffer, notification interface and events change owner, so releasing the old instance frees
// none of them. Volume, the music flag and the draining state are not carried over: Setup must
// follow, and a music sound needs SetMusic again.
CSoundInstance* CSoundInstance::TakeOver(CSoundInstance* old) {
    CSoundInstance* made;
    if (old->positional) {
        made = new CSoundInstance3D;
    } else {
        auto* flat = new CSoundInstance2D;
        flat->pan = 1.0f;
        made = flat;
    }
    made->positional = old->positional;
    made->sound_ = old->sound_;
    made->ended = old->ended;
    made->loop_ = old->loop_;
    made->streamed_ = old->streamed_;
    made->notify_ = old->notify_;
    made->eventCount = old->eventCount;
    made->bufferBytes = old->bufferBytes;
    made->streamPos = old->streamPos;
    made->buffer_ = old->buffer_;
    made->paused = old->paused;
    for (uint32_t i = 0; i < kEvents; ++i) {
        made->events_[i] = old->events_[i];
        old->events_[i] = nullptr;
    }
    old->notify_ = nullptr;
    old->buffer_ = nullptr;
    old->eventCount = 0;
    old->bufferBytes = 0;
    return made;
}

void CSoundInstance::play() {
    // A stream's buffer holds one second and must go round even when the sound plays once; Refill
    // decides where it ends.
    if (buffer_) buffer_->Play(0, 0, (loop_ || streamed_) ? DSBPLAY_LOOPING : 0);
}

void CSoundInstance::ApplyVolume() {
    if (!buffer_) return;
    CSoundManager* manager = sound_->manager;
    // The group level already has the master multiplied in by the mixer. An instance at 0.5 in a
    // group at 0.8 gives 0.4, about -994.
    float group = music.load() ? manager->musicCurrent.load() : manager->sfxCurrent.load();
    buffer_->SetVolume(attenuationOf(volume_.load() * group));
}

// DirectSound takes a negative pan as quieter on the right and a positive one as quieter on the
// left: -0.5 gives about -752 and 0.5 gives 752.
LONG CSoundInstance::PanValue(float pan) {
    LONG attenuation = attenuationOf(1.0f - std::fabs(pan));
    return pan <= 0.0f ? attenuation : -attenuation;
}

void CSoundInstance::ApplyPan(float p) {
    p = std::clamp(p, -1.0f, 1.0f);
    if (!positional) static_cast<CSoundInstance2D*>(this)->pan = p;
    if (buffer_) buffer_->SetPan(PanValue(p));
}

// Goes from seconds to whole frames and then to bytes, so the offset stays on a frame boundary:
// 1.5 s at 44100 Hz, 16-bit stereo, is 66150 frames, or byte 264600.
void CSoundInstance::Seek(float seconds) {
    const WAVEFORMATEX& f = sound_->decoder->format();
    uint32_t total = sound_->decoder->GetTotalBytes();
    if (f.nAvgBytesPerSec == 0 || f.nBlockAlign == 0) return;
    float duration = static_cast<float>(total) / static_cast<float>(f.nAvgBytesPerSec);
    if (!(seconds > 0.0f)) seconds = 0.0f;
    if (seconds >= duration) seconds = duration;
    uint64_t offset = static_cast<uint64_t>(seconds * static_cast<float>(f.nSamplesPerSec)) * f.nBlockAlign;
    // Float rounding may land past the data; the position never leaves the sound.
    if (offset > total) offset = total - total % f.nBlockAlign;
    draining_ = false;
    if (streamed_) {
        streamPos = static_cast<uint32_t>(offset);
    } else if (buffer_) {
        // A stream may stand at its very end, where Refill loops or ends it, but a static buffer's
        // cursor has to lie inside the buffer, so it stops at the last frame.
        if (offset >= bufferBytes) offset = bufferBytes >= f.nBlockAlign ? bufferBytes - f.nBlockAlign : 0;
        buffer_->SetCurrentPosition(static_cast<DWORD>(offset));
    }
}

void CSoundInstance::SetMusic() {
    // Under the lock, so the flag and the volume it selects cannot cross a mixer pass.
    SoundLockGuard hold;
    music.store(true);
    ApplyVolume();
}

void CSoundInstance::SetVolume(float v) {
    SoundLockGuard hold;
    v = clamp01(v);
    if (v != volume_.load()) {
        volume_.store(v);
        ApplyVolume();
    }
}

void CSoundInstance::SetPaused(bool flag) {
    SoundLockGuard hold;
    // An ended instance ignores this call, so PlaySoundA runs Setup, which clears ended, before it
    // resumes a taken-over buffer.
    if (ended || flag == paused || !buffer_) return;
    paused = flag;
    if (flag) buffer_->Stop();
    else play();
    SoundMixerWake();
}

void CSoundInstance::Stop() {
    SoundLockGuard hold;
    paused = true;
    ended = true;
    if (buffer_) {
        buffer_->Stop();
        // A stopped stream keeps no stale quarters for the next start of its buffer.
        if (streamed_) silenceWholeBuffer();
    }
    Seek(0.0f);
}

void CSoundInstance::SetPosition(float x, float y, float z) {
    if (!positional) return;
    SoundLockGuard hold;
    auto* spatial = static_cast<CSoundInstance3D*>(this);
    spatial->position = Vec3{x, y, z};
    SoundMixerWake();
}

void CSoundInstance::SetDistances(float minDistance, float maxDistance) {
    if (!positional) return;
    SoundLockGuard hold;
    auto* spatial = static_cast<CSoundInstance3D*>(this);
    spatial->minDistance = minDistance;
    spatial->maxDistance = maxDistance;
    SoundMixerWake();
}

void CSoundInstance::Update() {
    if (!buffer_ || ended || paused) return;
    if (streamed_) {
        if (eventCount == 0) return;
        // Only a look: the wait that ends the mixer's pass is where the mixer sleeps.
        DWORD r = MsgWaitForMultipleObjects(eventCount, events_, FALSE, 0, QS_ALLINPUT);
        // The unsigned comparison also rejects a timeout, a failure and the result for window
        // input, which equals eventCount. A second signalled event stays set for the next pass.
        if (r - WAIT_OBJECT_0 < eventCount) Refill(r - WAIT_OBJECT_0);
        return;
    }
    DWORD status = 0;
    if (SUCCEEDED(buffer_->GetStatus(&status)) && !(status & DSBSTATUS_PLAYING)) {
        paused = true;
        ended = true;
    }
}

void CSoundInstance::CollectWaits(SoundMixerWaits& waits) {
    if (!buffer_ || ended || paused) return;
    if (streamed_) {
        for (uint32_t i = 0; i < eventCount; ++i) waits.addEvent(events_[i]);
        return;
    }
    if (loop_) return;
    const WAVEFORMATEX& f = sound_->decoder->format();
    DWORD play = 0;
    if (f.nAvgBytesPerSec == 0 || FAILED(buffer_->GetCurrentPosition(&play, nullptr))) {
        waits.within(1);
        return;
    }
    const uint64_t left = play < bufferBytes ? bufferBytes - play : 0;
    // With 1000 ms left the mixer waits at most 970, with 20 ms left at most 1. The 64-bit product
    // matters above about 4 MB, where 32 bits would overflow.
    const uint64_t leftMs = left * 1000 / f.nAvgBytesPerSec;
    // The play cursor moves in steps of the output's period: from a little before the end
    // the mixer looks each millisecond, so the stop is seen as soon as it happens.
    waits.within(leftMs > kStopLookAheadMs ? static_cast<DWORD>(leftMs - kStopLookAheadMs) : 1);
}

// An end of 0 stands for the end of the buffer, in quarter 3. With quarters of 44100 and an end at
// 120000, the last quarter is 2: a cursor at 110248 has not passed it, and one at 154344 has. An
// unreadable cursor counts as past, so the stream ends instead of circling on silence.
bool CSoundInstance::playCursorPassedEnd() {
    uint32_t quarter = bufferBytes / 4;
    DWORD play = 0;
    if (quarter == 0 || FAILED(buffer_->GetCurrentPosition(&play, nullptr))) return true;
    uint32_t lastQuarter = lastByteEnd_ == 0 ? 3 : (lastByteEnd_ - 1) / quarter;
    uint32_t cursorQuarter = play / quarter;
    if (cursorQuarter != lastQuarter) return true;
    return play >= (lastByteEnd_ == 0 ? bufferBytes : lastByteEnd_);
}

bool CSoundInstance::Refill(uint32_t signalled) {
    CSoundFile* decoder = sound_->decoder;
    const uint32_t quarter = bufferBytes / 4;
    const uint32_t total = decoder->GetTotalBytes();
    if (streamPos > total) streamPos = total;
    auto bytesLeft = [&] {
        return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{streamPos} + quarter, total) - streamPos);
    };
    uint32_t n = bytesLeft();
    if (n == 0 && loop_) {
        Seek(0.0f);
        n = bytesLeft();
    }
    const uint32_t q = (signalled + 1) % 4;
    // Either a stream without loop has reached its end or the sound has no bytes. With draining_
    // unset, as after a seek to the end, there are no last bytes to wait for.
    if (n == 0) {
        // The last bytes may still be ahead of the play cursor: keep playing them, with
        // silence behind, and end once the cursor is past them.
        if (!draining_ || playCursorPassedEnd()) {
            paused = true;
            ended = true;
            buffer_->Stop();
            Seek(0.0f);
            silenceWholeBuffer();
            return false;
        }
        void* part1 = nullptr;
        void* part2 = nullptr;
        DWORD bytes1 = 0, bytes2 = 0;
        if (SUCCEEDED(buffer_->Lock(q * quarter, quarter, &part1, &bytes1, &part2, &bytes2, 0))) {
            fillSilence(static_cast<uint8_t*>(part1), bytes1);
            buffer_->Unlock(part1, bytes1, part2, bytes2);
        }
        return true;
    }
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0, bytes2 = 0;
    if (FAILED(buffer_->Lock(q * quarter, quarter, &part1, &bytes1, &part2, &bytes2, 0))) return false;
    auto* out = static_cast<uint8_t*>(part1);
    // A missing result (a damaged stream) plays as silence, never as the quarter's old bytes.
    const uint8_t* pcm = decoder->GetBytes(streamPos, n);
    if (pcm) std::memcpy(out, pcm, n);
    else fillSilence(out, n);
    // This moves on even when the decoder gave nothing, so a damaged stretch lasts its own length
    // and the stream does not stick there.
    streamPos += n;
    if (n < quarter) {
        uint32_t filled = n;
        if (loop_) {
            // A sound shorter than a quarter goes round more than once: 20000 bytes fill a quarter
            // of 44100 as 20000, 20000 and 4100, leaving streamPos at 4100. An empty sound has
            // already ended above.
            while (filled < quarter) {
                streamPos = 0;
                uint32_t m = std::min(quarter - filled, total);
                const uint8_t* again = decoder->GetBytes(0, m);
                if (again) std::memcpy(out + filled, again, m);
                else fillSilence(out + filled, m);
                streamPos += m;
                filled += m;
            }
        } else {
            fillSilence(out + filled, quarter - filled);
        }
    }
    if (!loop_ && streamPos >= total) {
        draining_ = true;
        // With quarters of 44100, a last 31800 bytes in quarter 2 end at 120000. A full quarter 3
        // ends at bufferBytes, which is stored as 0.
        lastByteEnd_ = q * quarter + std::min(n, quarter);
        if (lastByteEnd_ >= bufferBytes) lastByteEnd_ = 0;
    }
    buffer_->Unlock(part1, bytes1, part2, bytes2);
    return true;
}

// This leaves paused alone, since PlaySoundA reads it to tell that a taken-over buffer still has
// to be started.
void CSoundInstance2D::Setup(const SoundPlayParams& request) {
    Seek(request.startPosition);
    storeVolume(clamp01(request.volume));
    ApplyVolume();
    ApplyPan(request.pan);
    ended = false;
}

void CSoundInstance3D::Setup(const SoundPlayParams& request) {
    Seek(request.startPosition);
    storeVolume(clamp01(request.volume));
    ApplyVolume();
    position = Vec3{request.position[0], request.position[1], request.position[2]};
    minDistance = request.minDistance;
    maxDistance = request.maxDistance;
    ended = false;
}

void CSoundInstance3D::Update() {
    CSoundInstance::Update();
    if (!buffer_) return;
    const Vec3 p = Vec3TransformCoord(position, sound_->manager->listener);
    const float d = FastSqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    float g;
    // The gain falls linearly between the two distances and is then squared: with 1 and 10, a
    // distance of 5.5 gives 0.5, then 0.25. The division is reached only with d strictly between
    // them, so the divisor is above zero.
    if (d <= minDistance) g = 1.0f;
    else if (d >= maxDistance) g = 0.0f;
    else g = 1.0f - (d - minDistance) / (maxDistance - minDistance);
    g = clamp01(g * g);
    if (g != volume_.load()) {
        volume_.store(g);
        ApplyVolume();
    }
    // The ratio is the sine of the angle from straight ahead: (3, 0, 4) gives 0.6, a pan of about
    // 994 to the right. Directly above or below, the pan stays as it was, which avoids dividing by
    // zero.
    if (p.x != 0.0f || p.z != 0.0f) {
        float s = p.x / FastSqrt(p.x * p.x + p.z * p.z);
        buffer_->SetPan(PanValue(std::clamp(s, -1.0f, 1.0f)));
    }
}
