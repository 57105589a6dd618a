/*
 * Offers DirectSound's device, buffer and notification interfaces over a single SDL audio output.
 * DirectSoundCreate opens that output and hands back a device; the device makes sound buffers,
 * which hold their own sample bytes, cursor, volume and pan. On SDL's audio thread audioCallback
 * asks the listed secondary buffers to add their next frames to a float accumulator, then clamps
 * the sum to 16-bit stereo and signals the events that came due. Both sides meet in MixerCore,
 * whose one mutex guards the buffer list and the mixing state. A caller sets a cooperative level
 * before creating buffers, then fills a secondary buffer through Lock and Unlock.
 */
#include "port/dsound/dsound.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

const GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
const GUID DSDEVID_DefaultPlayback = {0xDEF00000, 0x9C6D, 0x47ED, {0xAA, 0xF1, 0x4D, 0xDA, 0x8F, 0x2B, 0x5C, 0x03}};
const GUID IID_IDirectSoundNotify = {0xB0210783, 0x89CD, 0x11D0, {0xAF, 0x08, 0x00, 0xA0, 0xC9, 0x25, 0xCD, 0x16}};
const GUID IID_IDirectSoundBuffer = {0x279AFA85, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};
const GUID IID_IDirectSound = {0x279AFA83, 0x4981, 0x11CE, {0xA5, 0x21, 0x00, 0x20, 0xAF, 0x0B, 0xE5, 0x60}};

namespace {

constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;
constexpr int kCallbackFrames = 1024;
// The write cursor leads the play cursor by about 15 ms, as DirectSound documents it.
constexpr DWORD kWriteLeadMs = 15;

DirectSoundFactory factoryForTesting = nullptr;
// The sample clock of the device closed last, read by tests once the output is complete.
std::atomic<uint64_t> lastClosedFrames{0};

// Hundredths of a decibel to an amplitude factor; the floor is silence.
float gainOf(LONG hundredths) {
    if (hundredths <= DSBVOLUME_MIN) return 0.0f;
    if (hundredths >= 0) return 1.0f;
    return std::pow(10.0f, static_cast<float>(hundredths) / 2000.0f);
}

class SoundBuffer;

// What the audio callback shares with the API side: the list of secondary buffers and the
// lock over every buffer's mixing state. Buffers keep it alive after the device is released.
struct MixerCore {
    std::mutex lock;
    // Raw pointers that hold no reference. CreateSoundBuffer adds a secondary buffer and the
    // buffer's last Release takes it out, both under the lock, so the callback never walks over a
    // deleted one. Primary buffers are not listed and so are never mixed.
    std::vector<SoundBuffer*> buffers;
    // Interleaved left and right sums for one callback, kept here so that its storage is reused
    // from one callback to the next.
    std::vector<float> accumulator;
    // The output's sample clock: frames mixed since the device opened.
    uint64_t framesMixed = 0;
    // Held by a test: the output plays silence and no buffer moves on.
    bool held = false;
};

class SoundBuffer final : public IDirectSoundBuffer {
public:
    SoundBuffer(std::shared_ptr<MixerCore> core, bool primary, DWORD flags, const WAVEFORMATEX& format,
                DWORD bytes)
        : core_(std::move(core)), primary_(primary), flags_(flags), format_(format), data_(bytes) {
        // 8-bit PCM is unsigned with its midpoint at 0x80, so zero bytes would be a full negative
        // level there; 16-bit PCM is signed and rests at 0.
        silence_ = format.wBitsPerSample == 8 ? 0x80 : 0x00;
        if (!data_.empty()) std::memset(data_.data(), silence_, data_.size());
        frames_ = format.nBlockAlign ? bytes / format.nBlockAlign : 0;
        // Source frames to advance per output frame, in 32.32 fixed point: 22050 Hz gives 0.5
        // (2^31) and 44100 Hz gives exactly 1 << 32, the value mixInto tests for to skip
        // interpolation.
        step_ = (static_cast<uint64_t>(format.nSamplesPerSec) << 32) / kOutputRate;
    }

    // IUnknown
    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return DSERR_INVALIDPARAM;
        *object = nullptr;
        if (iid == IID_IDirectSoundBuffer) {
            AddRef();
            *object = static_cast<IDirectSoundBuffer*>(this);
            return DS_OK;
        }
        // The notify interface is offered only on a secondary buffer created with the
        // position-notify flag. It is a member of this object and shares its count, so a reference
        // to either interface keeps both alive.
        if (iid == IID_IDirectSoundNotify && !primary_ && (flags_ & DSBCAPS_CTRLPOSITIONNOTIFY)) {
            AddRef();
            *object = static_cast<IDirectSoundNotify*>(&notify_);
            return DS_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        ULONG left = --references_;
        if (left == 0) {
            // The buffer leaves the mixer's list before it is deleted, and the guard's scope
            // closes before that too: deleting drops core_, which may be the last owner of the
            // very mutex the guard holds.
            if (!primary_) {
                std::lock_guard<std::mutex> hold(core_->lock);
                auto& list = core_->buffers;
                list.erase(std::remove(list.begin(), list.end(), this), list.end());
            }
            delete this;
        }
        return left;
    }

    HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) override {
        std::lock_guard<std::mutex> hold(core_->lock);
        // The whole-frame part of the position times the frame size, so the cursor falls on a
        // frame boundary. A primary buffer has no data and reports 0 for both cursors.
        DWORD play = primary_ ? 0 : static_cast<DWORD>(position_ >> 32) * format_.nBlockAlign;
        if (playCursor) *playCursor = play;
        if (writeCursor) {
            // The lead is cut down to whole frames. At 44100 Hz 16-bit stereo, 176400 * 15 / 1000
            // is 2646 bytes, which becomes 2644, or 661 frames.
            DWORD lead = format_.nAvgBytesPerSec * kWriteLeadMs / 1000;
            lead -= lead % std::max<DWORD>(1, format_.nBlockAlign);
            *writeCursor = data_.empty() ? 0 : static_cast<DWORD>((play + lead) % data_.size());
        }
        return DS_OK;
    }

    HRESULT GetFormat(WAVEFORMATEX* format, DWORD sizeAllocated, DWORD* sizeWritten) override {
        if (sizeWritten) *sizeWritten = sizeof(WAVEFORMATEX);
        // A null format with sizeWritten set is a query for the size needed, and succeeds without
        // copying anything.
        if (!format) return sizeWritten ? DS_OK : DSERR_INVALIDPARAM;
        if (sizeAllocated < sizeof(WAVEFORMATEX)) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> hold(core_->lock);
        *format = format_;
        return DS_OK;
    }

    HRESULT GetVolume(LONG* volume) override {
        if (!volume) return DSERR_INVALIDPARAM;
        if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        std::lock_guard<std::mutex> hold(core_->lock);
        *volume = volume_;
        return DS_OK;
    }

    HRESULT GetPan(LONG* pan) override {
        if (!pan) return DSERR_INVALIDPARAM;
        if (!(flags_ & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
        std::lock_guard<std::mutex> hold(core_->lock);
        *pan = pan_;
        return DS_OK;
    }

    HRESULT GetStatus(DWORD* status) override {
        if (!status) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> hold(core_->lock);
        *status = 0;
        if (playing_) *status |= DSBSTATUS_PLAYING | (looping_ ? DSBSTATUS_LOOPING : 0);
        return DS_OK;
    }

    // The caller writes into a staging copy of the locked range, which Unlock copies back
    // under the mixer's lock; so the audio thread never reads bytes while they are written.
    HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                 DWORD flags) override {
        // A primary buffer is refused here, which also keeps the modulo by size below from
        // dividing by zero.
        if (primary_ || !part1 || !bytes1) return DSERR_INVALIDCALL;
        std::lock_guard<std::mutex> hold(core_->lock);
        if (locked_) return DSERR_INVALIDCALL;
        DWORD size = static_cast<DWORD>(data_.size());
        // With this flag the caller's offset is ignored and replaced by the write cursor, worked
        // out as in GetCurrentPosition. That method can't be called from here, since it takes the
        // same non-recursive mutex.
        if (flags & DSBLOCK_FROMWRITECURSOR) {
            DWORD play = static_cast<DWORD>(position_ >> 32) * format_.nBlockAlign;
            DWORD lead = format_.nAvgBytesPerSec * kWriteLeadMs / 1000;
            lead -= lead % std::max<DWORD>(1, format_.nBlockAlign);
            offset = (play + lead) % size;
        }
        // Only the length is replaced; the offset still counts, so an entire-buffer lock that
        // starts past 0 comes back in two parts.
        if (flags & DSBLOCK_ENTIREBUFFER) bytes = size;
        if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
        // A range that runs past the end wraps to the start. With 1000 bytes, offset 900 and 300
        // bytes wanted, the first part is 100 bytes at 900 and the second 200 bytes at 0.
        DWORD first = std::min(bytes, size - offset);
        DWORD second = bytes - first;
        // Both parts lie back to back in the staging copy, which starts with the present contents
        // so that bytes the caller leaves alone survive Unlock. The pointers are taken only after
        // the insert, because it may move the storage.
        staging_.assign(data_.begin() + offset, data_.begin() + offset + first);
        staging_.insert(staging_.end(), data_.begin(), data_.begin() + second);
        locked_ = true;
        lockOffset_ = offset;
        *part1 = staging_.data();
        *bytes1 = first;
        if (part2) *part2 = second ? staging_.data() + first : nullptr;
        if (bytes2) *bytes2 = second;
        // A wrapped range is of no use to a caller who gave nowhere to report its second part, so
        // the lock is undone and the call fails.
        if (second && (!part2 || !bytes2)) {
            locked_ = false;
            return DSERR_INVALIDPARAM;
        }
        return DS_OK;
    }

    HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) override {
        std::lock_guard<std::mutex> hold(core_->lock);
        // The first pointer has to be the one Lock returned. On a mismatch the buffer stays locked
        // and a correct Unlock can still follow.
        if (!locked_ || part1 != staging_.data()) return DSERR_INVALIDPARAM;
        DWORD size = static_cast<DWORD>(data_.size());
        // The caller's byte counts are clamped to the room left in the buffer and in the staging
        // copy. The wrapped part also stops at lockOffset_, where the first part began, so it
        // can't run over bytes just written.
        DWORD first = std::min<DWORD>(bytes1, size - lockOffset_);
        first = std::min<DWORD>(first, static_cast<DWORD>(staging_.size()));
        std::memcpy(data_.data() + lockOffset_, staging_.data(), first);
        if (part2 && bytes2) {
            DWORD second = std::min<DWORD>(bytes2, static_cast<DWORD>(staging_.size()) - first);
            second = std::min(second, lockOffset_);
            std::memcpy(data_.data(), staging_.data() + first, second);
        }
        locked_ = false;
        return DS_OK;
    }

    HRESULT Play(DWORD, DWORD, DWORD flags) override {
        std::lock_guard<std::mutex> hold(core_->lock);
        if (primary_) {
            playing_ = true;
            looping_ = true;
            return DS_OK;
        }
        // The position is left alone: a buffer stopped midway resumes there, one that ran out
        // starts at 0 because mixInto reset it, and one already playing only has its looping
        // changed.
        looping_ = (flags & DSBPLAY_LOOPING) != 0;
        playing_ = true;
        return DS_OK;
    }

    HRESULT SetCurrentPosition(DWORD position) override {
        if (primary_) return DSERR_INVALIDCALL;
        std::lock_guard<std::mutex> hold(core_->lock);
        if (position >= data_.size()) return DSERR_INVALIDPARAM;
        // Rounds down to a whole frame and clears the fraction: byte 1002 with 4-byte frames gives
        // frame 250. The zero fraction matters to mixFrames, which skips interpolation for 44100
        // Hz sources.
        position_ = static_cast<uint64_t>(position / std::max<WORD>(1, format_.nBlockAlign)) << 32;
        return DS_OK;
    }

    HRESULT SetFormat(const WAVEFORMATEX* format) override {
        if (!primary_) return DSERR_INVALIDCALL;
        if (!format || format->wFormatTag != WAVE_FORMAT_PCM) return DSERR_BADFORMAT;
        // The device always mixes at 44100 Hz 16-bit stereo; other output formats are not
        // offered, so asking for one fails as on hardware that lacks it.
        if (format->nChannels != kOutputChannels || format->nSamplesPerSec != kOutputRate ||
            format->wBitsPerSample != 16 || format->nBlockAlign != 4 ||
            format->nAvgBytesPerSec != kOutputRate * 4u)
            return DSERR_BADFORMAT;
        std::lock_guard<std::mutex> hold(core_->lock);
        format_ = *format;
        return DS_OK;
    }

    HRESULT SetVolume(LONG volume) override {
        if (!(flags_ & DSBCAPS_CTRLVOLUME)) return DSERR_CONTROLUNAVAIL;
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> hold(core_->lock);
        volume_ = volume;
        // The callback reads only the two stored gains, so they have to be worked out again
        // whenever volume_ or pan_ changes.
        updateGains();
        return DS_OK;
    }

    HRESULT SetPan(LONG pan) override {
        if (!(flags_ & DSBCAPS_CTRLPAN)) return DSERR_CONTROLUNAVAIL;
        if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> hold(core_->lock);
        pan_ = pan;
        updateGains();
        return DS_OK;
    }

    HRESULT Stop() override {
        std::lock_guard<std::mutex> hold(core_->lock);
        // Stop events are signalled only on the change from playing to stopped, so a second Stop,
        // or one after the sound ran out, signals nothing. The cursor keeps its place.
        if (playing_) {
            std::vector<HANDLE> stopEvents;
            collectStopEvents(stopEvents);
            for (HANDLE event : stopEvents) SetEvent(event);
        }
        playing_ = false;
        return DS_OK;
    }

    HRESULT setNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions) {
        if (count > 0 && !positions) return DSERR_INVALIDPARAM;
        if (count > DSBNOTIFICATIONS_MAX) return DSERR_INVALIDPARAM;
        std::lock_guard<std::mutex> hold(core_->lock);
        // Positions can't be changed while the buffer plays. All entries are checked before the
        // list is replaced, so a rejected call leaves the earlier one in force, and a count of 0
        // clears it.
        if (playing_) return DSERR_INVALIDCALL;
        for (DWORD i = 0; i < count; ++i) {
            if (positions[i].dwOffset != DSBPN_OFFSETSTOP && positions[i].dwOffset >= data_.size())
                return DSERR_INVALIDPARAM;
            if (!positions[i].hEventNotify) return DSERR_INVALIDPARAM;
        }
        notifications_.assign(positions, positions + count);
        return DS_OK;
    }

    // Adds this buffer's next frames to the accumulator; runs on the audio thread with the
    // core's lock held. Events whose positions the play cursor passed are collected.
    void mixInto(float* out, int frames, std::vector<HANDLE>& fired) {
        if (!playing_ || frames_ == 0) return;
        const uint32_t startFrame = static_cast<uint32_t>(position_ >> 32);
        uint64_t advanced = 0;
        bool reachedEnd = false;
        const bool mono = format_.nChannels == 1;
        const bool eight = format_.wBitsPerSample == 8;
        const bool sameRate = step_ == (1ull << 32);
        // One loop per source layout, so the per-frame work carries no format tests.
        if (mono && eight) mixFrames<true, true>(out, frames, sameRate, advanced, reachedEnd);
        else if (mono) mixFrames<true, false>(out, frames, sameRate, advanced, reachedEnd);
        else if (eight) mixFrames<false, true>(out, frames, sameRate, advanced, reachedEnd);
        else mixFrames<false, false>(out, frames, sameRate, advanced, reachedEnd);
        const WORD align = format_.nBlockAlign;
        // Frames the cursor went over in this chunk: [startFrame, startFrame + passed).
        uint64_t passed = advanced >> 32;
        if (reachedEnd) passed = frames_ - startFrame;
        for (const DSBPOSITIONNOTIFY& n : notifications_) {
            if (n.dwOffset == DSBPN_OFFSETSTOP) continue;
            uint64_t at = n.dwOffset / align;
            // A position behind the start can only be reached after a wrap, so it is moved one
            // buffer length on. With 1000 frames, a start at 900 and 200 passed, frame 50 becomes
            // 1050, below 1100, and fires; frame 150 becomes 1150 and does not.
            if (at < startFrame) at += frames_;
            if (at < startFrame + passed) fired.push_back(n.hEventNotify);
        }
        // The sound ran out: rewinding lets the next Play start from the beginning. Its stop
        // events join the fired list, which audioCallback signals before it gives up the lock.
        if (reachedEnd) {
            playing_ = false;
            position_ = 0;
            collectStopEvents(fired);
        }
    }

    // Turns one source frame into two floats from -1 up to just under 1; mono feeds both sides.
    // For 8 bits, 0 becomes -1 and 128 becomes 0; for 16 bits, 16384 becomes 0.5. The 16-bit
    // values go through memcpy because the byte pointer promises no alignment.
    template <bool Mono, bool Eight>
    static void sampleAt(const uint8_t* p, float& left, float& right) {
        if constexpr (Eight) {
            left = (static_cast<float>(p[0]) - 128.0f) * (1.0f / 128.0f);
            right = Mono ? left : (static_cast<float>(p[1]) - 128.0f) * (1.0f / 128.0f);
        } else {
            int16_t l, r;
            std::memcpy(&l, p, 2);
            if constexpr (Mono) r = l;
            else std::memcpy(&r, p + 2, 2);
            left = static_cast<float>(l) * (1.0f / 32768.0f);
            right = static_cast<float>(r) * (1.0f / 32768.0f);
        }
    }

    // Steps position_ through the source once per output frame and adds to out, so buffers sum up.
    // The strides rest on CreateSoundBuffer having checked that nBlockAlign matches channels and
    // sample size.
    template <bool Mono, bool Eight>
    void mixFrames(float* out, int frames, bool sameRate, uint64_t& advanced, bool& reachedEnd) {
        constexpr size_t kAlign = (Mono ? 1 : 2) * (Eight ? 1 : 2);
        const uint8_t* base = data_.data();
        const uint64_t end = static_cast<uint64_t>(frames_) << 32;
        const float gl = gainLeft_, gr = gainRight_;
        for (int i = 0; i < frames; ++i) {
            // The end is noticed only when another frame is wanted. A sound whose last frame falls
            // exactly at the end of a chunk therefore still counts as playing until the next
            // callback.
            if (position_ >= end) {
                if (!looping_) {
                    reachedEnd = true;
                    break;
                }
                position_ -= end;
            }
            const uint32_t frame = static_cast<uint32_t>(position_ >> 32);
            float l0, r0;
            sampleAt<Mono, Eight>(base + frame * kAlign, l0, r0);
            if (!sameRate) {
                // Linear interpolation towards the next frame (the first one when looping).
                const uint32_t next = frame + 1 < frames_ ? frame + 1 : (looping_ ? 0 : frame);
                // The low 32 bits are the fraction between the two frames. A 22050 Hz source
                // alternates between 0 and 0.5, so neighbours 0.2 and 0.4 come out as 0.2, 0.3,
                // 0.4. The last frame of a sound that does not loop is blended with itself and so
                // is held.
                const float t = static_cast<float>(position_ & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
                float l1, r1;
                sampleAt<Mono, Eight>(base + next * kAlign, l1, r1);
                l0 += (l1 - l0) * t;
                r0 += (r1 - r0) * t;
            }
            out[2 * i] += l0 * gl;
            out[2 * i + 1] += r0 * gr;
            position_ += step_;
            // Kept apart from position_, which jumps back on a wrap, so that mixInto learns the
            // full distance covered.
            advanced += step_;
        }
    }

private:
    // A thin second interface on the buffer. It has no count of its own: references taken through
    // it are the owner's, so it can't outlive the buffer it points to.
    class Notify final : public IDirectSoundNotify {
    public:
        explicit Notify(SoundBuffer* owner) : owner_(owner) {}
        HRESULT QueryInterface(REFIID iid, void** object) override { return owner_->QueryInterface(iid, object); }
        ULONG AddRef() override { return owner_->AddRef(); }
        ULONG Release() override { return owner_->Release(); }
        HRESULT SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions) override {
            return owner_->setNotificationPositions(count, positions);
        }

    private:
        SoundBuffer* owner_;
    };

    // Private, so a buffer can't be deleted from outside and its life ends through Release.
    ~SoundBuffer() = default;

    // DirectSound's pan law: the side away from the pan is attenuated by the pan's amount
    // in hundredths of a decibel, the near side keeps the buffer's volume.
    void updateGains() {
        float volume = gainOf(volume_);
        gainLeft_ = volume * (pan_ > 0 ? gainOf(-pan_) : 1.0f);
        gainRight_ = volume * (pan_ < 0 ? gainOf(pan_) : 1.0f);
    }

    // Takes no lock itself: Stop and mixInto both call it with the core's lock already held.
    void collectStopEvents(std::vector<HANDLE>& out) const {
        for (const DSBPOSITIONNOTIFY& n : notifications_)
            if (n.dwOffset == DSBPN_OFFSETSTOP) out.push_back(n.hEventNotify);
    }

    std::shared_ptr<MixerCore> core_;
    std::atomic<ULONG> references_{1};
    Notify notify_{this};
    const bool primary_;
    const DWORD flags_;
    WAVEFORMATEX format_;
    std::vector<uint8_t> data_;
    std::vector<uint8_t> staging_;
    uint8_t silence_ = 0;
    uint32_t frames_ = 0;
    uint64_t step_ = 0;
    // The high 32 bits are the frame index, the low 32 the fraction within it.
    uint64_t position_ = 0;  // frames, 32.32 fixed point
    bool playing_ = false;
    bool looping_ = false;
    bool locked_ = false;
    DWORD lockOffset_ = 0;
    LONG volume_ = 0;
    LONG pan_ = 0;
    float gainLeft_ = 1.0f;
    float gainRight_ = 1.0f;
    std::vector<DSBPOSITIONNOTIFY> notifications_;
};

void SDLCALL audioCallback(void* user, Uint8* stream, int length) {
    auto* core = static_cast<MixerCore*>(user);
    auto* out = reinterpret_cast<int16_t*>(stream);
    // SDL gives the length in bytes, and a stereo 16-bit frame takes 4: 4096 bytes are 1024
    // frames.
    int frames = length / (2 * kOutputChannels);
    // Events are signalled before the lock is dropped: once Stop or Release has returned,
    // no signal of that buffer can reach an event its owner is about to close.
    static thread_local std::vector<HANDLE> fired;
    fired.clear();
    {
        std::lock_guard<std::mutex> hold(core->lock);
        // While held, the callback returns before mixing: cursors, events and framesMixed stay
        // where they are, and the output still has to be filled with zeros.
        if (core->held) {
            std::memset(stream, 0, static_cast<size_t>(length));
            return;
        }
        auto& accumulator = core->accumulator;
        accumulator.assign(static_cast<size_t>(frames) * kOutputChannels, 0.0f);
        for (SoundBuffer* buffer : core->buffers) buffer->mixInto(accumulator.data(), frames, fired);
        for (size_t i = 0; i < accumulator.size(); ++i) {
            // Several loud buffers can sum beyond full scale, so the total is clamped rather than
            // left to wrap round in int16_t. A sum of 0.5 gives 16383.5; adding 32768.5 makes
            // 49152, and taking off 32768 leaves 16384.
            float v = std::clamp(accumulator[i] * 32767.0f, -32768.0f, 32767.0f);
            // Rounds to nearest without a library call: the offset keeps the value positive.
            out[i] = static_cast<int16_t>(static_cast<int32_t>(v + 32768.5f) - 32768);
        }
        // The clock counts output frames whether or not a buffer is playing.
        core->framesMixed += static_cast<uint64_t>(frames);
        for (HANDLE event : fired) SetEvent(event);
    }
}

class SoundDevice final : public IDirectSound {
public:
    SoundDevice(std::shared_ptr<MixerCore> core, SDL_AudioDeviceID device) : core_(std::move(core)), device_(device) {}

    HRESULT QueryInterface(REFIID iid, void** object) override {
        if (!object) return DSERR_INVALIDPARAM;
        *object = nullptr;
        if (!(iid == IID_IDirectSound)) return E_NOINTERFACE;
        AddRef();
        *object = static_cast<IDirectSound*>(this);
        return DS_OK;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT SetCooperativeLevel(HWND, DWORD level) override {
        if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
        level_ = level;
        return DS_OK;
    }

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer, void* outer) override {
        if (!buffer || !description || outer) return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        if (description->dwSize < sizeof(DSBUFFERDESC)) return DSERR_INVALIDPARAM;
        // Zero means that SetCooperativeLevel has not yet succeeded; until then neither primary
        // nor secondary buffers can be made.
        if (level_ == 0) return DSERR_PRIOLEVELNEEDED;
        // A primary buffer here is only a stand-alone object with the output's format and no data.
        // The caller may give neither a size nor a format for it.
        if (description->dwFlags & DSBCAPS_PRIMARYBUFFER) {
            if (description->dwBufferBytes != 0 || description->lpwfxFormat) return DSERR_INVALIDPARAM;
            WAVEFORMATEX output = {WAVE_FORMAT_PCM, kOutputChannels, kOutputRate, kOutputRate * 4, 4, 16, 0};
            *buffer = new SoundBuffer(core_, true, description->dwFlags, output, 0);
            return DS_OK;
        }
        const WAVEFORMATEX* f = description->lpwfxFormat;
        if (!f) return DSERR_INVALIDPARAM;
        // These limits are what the mixer relies on: one or two channels, 8 or 16 bits, and a
        // frame size equal to the stride in mixFrames. A zero frame size fails too, so the
        // division below is sound.
        if (f->wFormatTag != WAVE_FORMAT_PCM || (f->nChannels != 1 && f->nChannels != 2) ||
            (f->wBitsPerSample != 8 && f->wBitsPerSample != 16) || f->nSamplesPerSec == 0 ||
            f->nSamplesPerSec > 192000 || f->nBlockAlign != f->nChannels * f->wBitsPerSample / 8)
            return DSERR_BADFORMAT;
        DWORD bytes = description->dwBufferBytes;
        if (bytes < DSBSIZE_MIN || bytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;
        // A trailing partial frame is dropped, so 10 bytes with 4-byte frames become 8.
        bytes -= bytes % f->nBlockAlign;
        auto* made = new (std::nothrow) SoundBuffer(core_, false, description->dwFlags, *f, bytes);
        if (!made) return DSERR_OUTOFMEMORY;
        {
            // Adding to the list may move its storage, which must not happen while the callback is
            // walking it.
            std::lock_guard<std::mutex> hold(core_->lock);
            core_->buffers.push_back(made);
        }
        *buffer = made;
        return DS_OK;
    }

    uint64_t framesMixed() {
        std::lock_guard<std::mutex> hold(core_->lock);
        return core_->framesMixed;
    }

    void holdClock(bool held) {
        std::lock_guard<std::mutex> hold(core_->lock);
        core_->held = held;
    }

private:
    ~SoundDevice() {
        // Closing waits for a running callback; afterwards the buffers are plain memory.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        std::lock_guard<std::mutex> hold(core_->lock);
        lastClosedFrames.store(core_->framesMixed);
    }

    std::shared_ptr<MixerCore> core_;
    SDL_AudioDeviceID device_;
    std::atomic<ULONG> references_{1};
    DWORD level_ = 0;
};

}  // namespace

void DirectSoundSetFactoryForTesting(DirectSoundFactory factory) {
    factoryForTesting = factory;
}

uint64_t DirectSoundMixedFramesForTesting(IDirectSound* device) {
    // With no device given, the count saved by the last destructor is returned, so a test can
    // still read the total after releasing the device.
    if (!device) return lastClosedFrames.load();
    auto* ours = dynamic_cast<SoundDevice*>(device);
    // A device that came from a test factory is not a SoundDevice; the cast then gives null and
    // the count is 0.
    return ours ? ours->framesMixed() : 0;
}

void DirectSoundHoldClockForTesting(IDirectSound* device, bool held) {
    if (auto* ours = dynamic_cast<SoundDevice*>(device)) ours->holdClock(held);
}

HRESULT DirectSoundCreate(LPCGUID device, IDirectSound** directSound, void* outer) {
    if (!directSound || outer) return DSERR_INVALIDPARAM;
    *directSound = nullptr;
    // A test factory takes over before the device id is checked and before SDL is started.
    if (factoryForTesting) return factoryForTesting(device, directSound);
    if (device && !(*device == GUID_NULL) && !(*device == DSDEVID_DefaultPlayback)) return DSERR_NODRIVER;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return DSERR_NODRIVER;
    auto core = std::make_shared<MixerCore>();
    SDL_AudioSpec wanted{};
    wanted.freq = kOutputRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kOutputChannels;
    wanted.samples = kCallbackFrames;
    wanted.callback = audioCallback;
    wanted.userdata = core.get();
    SDL_AudioSpec got{};
    // Passing 0 for the allowed changes makes SDL convert to the hardware's format itself, so the
    // callback can rely on 44100 Hz 16-bit stereo.
    SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (id == 0) {
        // Balances the SDL_InitSubSystem above. Once a device has been made, its destructor does
        // this instead.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return DSERR_NODRIVER;
    }
    // SDL opens devices paused, and this starts the callback. It may run before the SoundDevice
    // below exists, which works because the core is complete and its buffer list is empty. Moving
    // the shared pointer does not move the core, so userdata stays valid.
    SDL_PauseAudioDevice(id, 0);
    *directSound = new SoundDevice(std::move(core), id);
    return DS_OK;
}
