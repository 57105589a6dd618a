/*
 * Loads sounds by name, starts and reclaims their instances, and runs the mixer thread that keeps
 * them fed. The first manager creates SoundLock, the device and the thread, and the last one takes
 * them down. GetSound caches one CSound per file name, and PlaySoundA gives it an instance,
 * reusing a finished one's buffer where it can. The mixer walks the registered managers, ramps
 * their volumes, steps the instances under SoundLock, then sleeps outside the lock until a stream,
 * a deadline or SoundMixerWake needs it.
 */
#include "engine/sound/sound_manager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/report_error.h"
#include "engine/filesystem/file.h"
#include "engine/sound/sound_file_ogg.h"

CRITICAL_SECTION SoundLock;

namespace {

// 1 MiB, just under six seconds of 44100 Hz, 16-bit stereo; a longer wave is streamed instead of
// being copied whole into a buffer.
constexpr uint32_t kStreamedWaveBytes = 0x100000;

// The manager the mixer is visiting right now; a destructor waits until it is another.
std::atomic<CSoundManager*> visiting{nullptr};

// Managers alive, registered or not: the device and SoundLock live while any exists, so a
// fifth manager (which the mixer never visits) still finds the lock it uses.
int liveManagers = 0;

// The result points into the argument, so it lasts no longer than that string: "a/b/shot.wav"
// gives its "shot.wav" tail.
const char* nameAfterSlash(const char* name) {
    const char* slash = std::strrchr(name, '/');
    return slash ? slash + 1 : name;
}

// The file-name part of the file's name, for the report of a second streamed instance.
const char* soundFileName(CSound* sound) {
    if (!sound->decoder || !sound->decoder->file()) return sound->name();
    return nameAfterSlash(sound->decoder->file()->name().c_str());
}

// The buffer goes at once, whatever the object's own reference count, and then the table's
// reference is dropped.
void releaseInstance(CSoundInstance* instance) {
    instance->ReleaseBuffer();
    instance->release();
}

}  // namespace

SoundManagerRegistry& SoundManagers() {
    static SoundManagerRegistry registry;
    return registry;
}

SoundDeviceState& SoundDevice() {
    static SoundDeviceState state;
    return state;
}

// ---- CSound

CSound::CSound(CSoundFile* decoder_, CSoundManager* manager_, bool streamed_, const char* name)
    : decoder(decoder_), manager(manager_), streamed(streamed_), name_(name) {}

// Instances go first, because stopping one seeks it, and that reads the decoder's format.
CSound::~CSound() {
    StopAll();
    delete decoder;
}

// First looks for an ended instance of the same kind whose buffer can be reused, and otherwise
// creates one. Null means that a streamed sound is already in use, the table is full or no buffer
// could be made.
CSoundInstance* CSound::PlaySoundA(const SoundPlayParams& request) {
    SoundLockGuard hold;
    for (uint32_t i = 0; i < count; ++i) {
        CSoundInstance* old = instances[i];
        if (!old || !old->ended || !old->hasBuffer() || old->positional != request.positional) continue;
        CSoundInstance* made = CSoundInstance::TakeOver(old);
        old->release();
        // The request decides whether this start loops, not the instance it replaces.
        made->setLoop(request.loop);
        made->Setup(request);
        // Both natural end and Stop leave paused set, and TakeOver copies it, so this is what
        // starts the reused buffer. Setup has to come first, since SetPaused ignores an ended
        // instance.
        if (!made->ended && made->paused) made->SetPaused(false);
        instances[i] = made;
        RemoveEnded();
        SoundMixerWake();
        return made;
    }
    if (streamed && count > 0) {
        ReportError("CSound::PlaySoundA", soundFileName(this));
        return nullptr;
    }
    if (count >= kMaxInstances) return nullptr;
    CSoundInstance* made = CSoundInstance::Create(this, request, request.positional);
    if (!made) return nullptr;
    made->Setup(request);
    // Creation left a flat instance playing; a positional one starts here, from its position.
    DWORD status = 0;
    if (made->buffer() && SUCCEEDED(made->buffer()->GetStatus(&status)) && !(status & DSBSTATUS_PLAYING))
        made->buffer()->Play(0, 0, (made->loop() || made->streamed()) ? DSBPLAY_LOOPING : 0);
    instances[count++] = made;
    RemoveEnded();
    SoundMixerWake();
    return made;
}

CSoundInstance* CSound::Play(bool loop, float volume, float startPosition, float pan) {
    SoundPlayParams request;
    request.startPosition = startPosition;
    request.pan = pan;
    request.volume = volume;
    request.loop = loop;
    request.positional = false;
    request.streamed = streamed;
    request.minDistance = 1.0f;
    request.maxDistance = 100.0f;
    return PlaySoundA(request);
}

void CSound::StopAll() {
    SoundLockGuard hold;
    for (uint32_t i = 0; i < count; ++i) {
        if (!instances[i]) continue;
        instances[i]->Stop();
        releaseInstance(instances[i]);
        instances[i] = nullptr;
    }
    count = 0;
}

void CSound::RemoveEnded() {
    SoundLockGuard hold;
    // Walking down lets the last entry fill the gap, as it has already been checked. With entries
    // 0 and 2 of three ended, 2 is dropped, 1 is kept, then 1 moves into 0 and count is 1. Order
    // is not preserved.
    for (uint32_t i = count; i-- > 0;) {
        if (!instances[i] || !instances[i]->ended) continue;
        releaseInstance(instances[i]);
        instances[i] = instances[count - 1];
        instances[count - 1] = nullptr;
        --count;
    }
}

uint32_t CSound::CountPlaying() {
    SoundLockGuard hold;
    uint32_t playing = 0;
    for (uint32_t i = 0; i < count; ++i)
        if (instances[i] && !instances[i]->ended) ++playing;
    return playing;
}

// ---- CSoundManager

CSoundManager::CSoundManager() {
    SoundManagerRegistry& registry = SoundManagers();
    // The lock must exist before the device starts, because the mixer thread enters it.
    // liveManagers is a plain int changed outside the lock, so managers must not be created or
    // destroyed concurrently.
    if (liveManagers++ == 0) {
        InitializeCriticalSection(&SoundLock);
        startSoundDevice();
    }
    {
        SoundLockGuard hold;
        uint8_t n = registry.count.load();
        if (n < SoundManagerRegistry::kCapacity) {
            // The slot is filled before the count grows, because the mixer reads both without the
            // lock.
            registry.managers[n].store(this);
            registry.count.store(static_cast<uint8_t>(n + 1));
        }
    }
    listener = Mat4Inverse(Mat4{});
}

CSoundManager::~CSoundManager() {
    StopAll();
    ReleaseAll();
    SoundManagerRegistry& registry = SoundManagers();
    {
        SoundLockGuard hold;
        uint8_t n = registry.count.load();
        for (uint8_t i = 0; i < n; ++i) {
            if (registry.managers[i].load() != this) continue;
            registry.managers[i].store(registry.managers[n - 1].load());
            registry.managers[n - 1].store(nullptr);
            registry.count.store(static_cast<uint8_t>(n - 1));
            break;
        }
    }
    // The mixer may be ramping this manager outside the lock; let it move on first.
    while (visiting.load() == this) Sleep(1);
    // The mixer thread has to be gone before the lock it enters is deleted.
    if (--liveManagers == 0) {
        stopSoundDevice();
        DeleteCriticalSection(&SoundLock);
    }
}

// The cache key is the part after the last slash, so "a/x.wav" and "b/x.wav" share one sound, the
// first loaded. The file is opened outside the lock, so loading does not hold up the mixer.
CSound* CSoundManager::GetSound(const char* name) {
    if (!name) return nullptr;
    const char* key = nameAfterSlash(name);
    {
        SoundLockGuard hold;
        if (auto* node = sounds.find(key)) return node->value;
    }
    zephra::filesystem::File* file = zephra::filesystem::openFile(name);
    if (!file || (!file->isOpen() && !file->open())) {
        ReportError("CSoundManager::GetSound", name);
        return nullptr;
    }
    EngineString fileName(key);
    const char* extension = fileName.PathExtension();
    CSoundFile* decoder = nullptr;
    bool streamed = false;
    if (extension && std::strcmp(extension, "wav") == 0) {
        decoder = new CSoundFileWave;
    } else if (extension && std::strcmp(extension, "ogg") == 0) {
        decoder = new CSoundFileOgg;
        streamed = true;
    } else {
        ReportError("CSoundManager::GetSound", name);
        file->close();
        return nullptr;
    }
    decoder->Open(file);
    if (!decoder->isOpen()) {
        ReportError("CSoundManager::GetSound", name);
        delete decoder;
        return nullptr;
    }
    if (!streamed && decoder->GetTotalBytes() > kStreamedWaveBytes) streamed = true;
    auto* sound = new CSound(decoder, this, streamed, nameAfterSlash(file->name().c_str()));
    SoundLockGuard hold;
    // Another thread may have loaded the same name while the lock was free. The entry already in
    // the table wins, so callers share one CSound.
    if (!sounds.insert(sound->name(), sound)) {
        CSound* existing = sounds.find(sound->name())->value;
        delete sound;
        return existing;
    }
    return sound;
}

void CSoundManager::StopAll() {
    SoundLockGuard hold;
    sounds.forEach([](auto* node) { node->value->StopAll(); });
}

void CSoundManager::ReleaseAll() {
    SoundLockGuard hold;
    // Starts again from the first node each time, since removing an entry ends the use of its
    // node. Pointers handed out by GetSound are dead after this.
    for (auto* node = sounds.first(); node; node = sounds.first()) {
        CSound* sound = node->value;
        sound->StopAll();
        sounds.remove(node->key);
        delete sound;
    }
    sounds.clear();
}

// ---- device and mixer

bool initDirectSound() {
    SoundDeviceState& device = SoundDevice();
    if (FAILED(DirectSoundCreate(&DSDEVID_DefaultPlayback, &device.directSound, nullptr)) || !device.directSound)
        return false;
    HWND window = GetForegroundWindow();
    if (!window) window = GetDesktopWindow();
    if (FAILED(device.directSound->SetCooperativeLevel(window, DSSCL_PRIORITY))) return false;
    DSBUFFERDESC description{};
    description.dwSize = sizeof description;
    description.dwFlags = DSBCAPS_PRIMARYBUFFER;
    if (FAILED(device.directSound->CreateSoundBuffer(&description, &device.primary, nullptr)) || !device.primary)
        return false;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = 44100;
    format.wBitsPerSample = 16;
    format.nBlockAlign = 4;
    format.nAvgBytesPerSec = 176400;
    return SUCCEEDED(device.primary->SetFormat(&format));
}

namespace {

void closeWake() {
    HANDLE wake = SoundDevice().wake.exchange(nullptr);
    if (wake) CloseHandle(wake);
}

void releaseDevice() {
    SoundDeviceState& device = SoundDevice();
    if (device.primary) device.primary->Release();
    device.primary = nullptr;
    if (device.directSound) device.directSound->Release();
    device.directSound = nullptr;
}

}  // namespace

void startSoundDevice() {
    SoundDeviceState& device = SoundDevice();
    if (!initDirectSound()) {
        releaseDevice();
        return;
    }
    // Set before the thread exists, because the thread checks it on entry and would leave at once.
    device.running.store(true);
    device.wake.store(CreateEventA(nullptr, FALSE, FALSE, nullptr));
    device.thread = device.wake.load() ? CreateThread(nullptr, 0, &SoundMixerThread, nullptr, 0, nullptr) : nullptr;
    if (!device.thread) {
        // Without a mixer nothing would feed or end the instances: go on as with no device.
        device.running.store(false);
        closeWake();
        releaseDevice();
        return;
    }
    while (!device.started.load()) Sleep(1);
}

void stopSoundDevice() {
    SoundDeviceState& device = SoundDevice();
    // Cleared before the wake: in the other order the mixer could wake, still see running set and
    // go back to sleep. The wake handle is closed after the thread has ended, as the thread waits
    // on it.
    device.running.store(false);
    if (device.thread) {
        SoundMixerWake();
        while (device.started.load()) Sleep(1);
        WaitForSingleObject(device.thread, INFINITE);
        CloseHandle(device.thread);
        device.thread = nullptr;
    }
    closeWake();
    releaseDevice();
}

// Moves by 0.1 a call and lands on the target once closer than that: from 1.0 to 0.75 the values
// are 0.9, 0.8 and 0.75, and the next call returns false.
bool SoundRampVolume(std::atomic<float>& current, float target) {
    float c = current.load();
    float d = c - target;
    float size = std::fabs(d);
    if (size < 0.01f) return false;
    if (size < 0.1f) current.store(target);
    else current.store(d >= 0.0f ? c - 0.1f : c + 0.1f);
    return true;
}

// Whether the ramp rule would still move the current toward the target.
static bool stillRamping(const std::atomic<float>& current, float target) {
    // The threshold must match SoundRampVolume's: a smaller one would keep the mixer waking each
    // millisecond over a gap that the ramp leaves alone.
    return std::fabs(current.load() - target) >= 0.01f;
}

bool SoundMixerPass(CSoundManager* manager, SoundMixerWaits* waits) {
    SoundRampVolume(manager->masterCurrent, manager->masterTarget.load());
    float master = manager->masterCurrent.load();
    // Groups head for their target times the master as it stands now, so a target of 0.8 under a
    // master of 0.5 ramps to 0.4, and a master fade reaches the instances through their groups.
    bool sfxChanged = SoundRampVolume(manager->sfxCurrent, manager->sfxTarget.load() * master);
    bool musicChanged = SoundRampVolume(manager->musicCurrent, manager->musicTarget.load() * master);
    {
        SoundLockGuard hold;
        manager->sounds.forEach([&](auto* node) {
            CSound* sound = node->value;
            for (uint32_t i = 0; i < sound->count; ++i) {
                CSoundInstance* instance = sound->instances[i];
                if (!instance || instance->ended) continue;
                if (instance->music.load() ? musicChanged : sfxChanged) instance->ApplyVolume();
                // The step comes before CollectWaits, so an instance that ends here adds no wait.
                instance->Update();
                if (waits) instance->CollectWaits(*waits);
            }
        });
    }
    master = manager->masterCurrent.load();
    return stillRamping(manager->masterCurrent, manager->masterTarget.load()) ||
           stillRamping(manager->sfxCurrent, manager->sfxTarget.load() * master) ||
           stillRamping(manager->musicCurrent, manager->musicTarget.load() * master);
}

// The event resets itself when a wait takes it, so a wake sent during a pass stays set and ends
// the next wait at once. Without a device this does nothing.
void SoundMixerWake() {
    if (HANDLE wake = SoundDevice().wake.load()) SetEvent(wake);
}

SoundMixerWaits::SoundMixerWaits(HANDLE wake) {
    handles[count++] = wake;
}

SoundMixerWaits::~SoundMixerWaits() {
    for (DWORD i = 1; i < count; ++i) CloseHandle(handles[i]);
}

// The wait runs outside SoundLock, where the main thread may close an instance's event, so it
// holds its own duplicate. With no room or no duplicate, the mixer falls back to looking again
// after 1 ms.
void SoundMixerWaits::addEvent(HANDLE event) {
    HANDLE own = nullptr;
    if (count < kMaxHandles &&
        DuplicateHandle(GetCurrentProcess(), event, GetCurrentProcess(), &own, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
        handles[count++] = own;
        return;
    }
    within(1);
}

// The soonest request wins: 970 and then 1 leaves 1.
void SoundMixerWaits::within(DWORD milliseconds) {
    timeoutMs = std::min(timeoutMs, milliseconds);
}

void SoundMixerWaits::wait(bool ramping) {
    // Slot 0 is the wake handle, which needs no second signal; the later slots are duplicates, and
    // setting one sets the stream's own event.
    DWORD r = WaitForMultipleObjects(count, handles, FALSE, ramping ? std::min<DWORD>(timeoutMs, 1) : timeoutMs);
    // The wait took a stream's notification; signalled again, the pass's own look finds it.
    if (r > WAIT_OBJECT_0 && r < WAIT_OBJECT_0 + count) SetEvent(handles[r - WAIT_OBJECT_0]);
}

DWORD SoundMixerThread(LPVOID) {
    SoundDeviceState& device = SoundDevice();
    device.started.store(true);
    if (!device.running.load()) {
        device.started.store(false);
        return 0;
    }
    SoundManagerRegistry& registry = SoundManagers();
    while (device.running.load()) {
        device.passesBegun.fetch_add(1);
        // Made anew for each pass, so the duplicated events are closed before the next one and the
        // deadlines start fresh.
        SoundMixerWaits waits(device.wake.load());
        bool ramping = false;
        for (int i = 0; i < registry.count.load() && i < SoundManagerRegistry::kCapacity; ++i) {
            CSoundManager* manager = registry.managers[i].load();
            if (!manager) continue;
            // The manager's destructor unregisters first and then waits for this to change, so the
            // manager cannot go away during its pass.
            visiting.store(manager);
            // Re-read after announcing the visit: a manager removed meanwhile is skipped.
            if (registry.managers[i].load() == manager && SoundMixerPass(manager, &waits)) ramping = true;
            visiting.store(nullptr);
        }
        device.passesDone.fetch_add(1);
        // Outside SoundLock: until a stream is notified, a one-shot buffer is due to stop,
        // the main thread asks (a new start, a volume, the stop), or 1 ms while ramping.
        if (device.running.load()) waits.wait(ramping);
    }
    // Tells stopSoundDevice that the loop is over; it still waits for the thread itself before it
    // closes the handles.
    device.started.store(false);
    return 0;
}
