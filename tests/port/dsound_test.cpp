/*
 * Drives the DirectSound layer through its public interfaces and checks the result codes, the
 * buffer memory, the cursor and the events it signals. The fixture opens a new device for every
 * test, on SDL's silent driver, and a helper builds the secondary buffers from a flag set and a
 * PCM format. Each test raises the cooperative level to priority before it makes the buffers it
 * works on. Buffers are released inside the tests, the device after them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "port/dsound/dsound.h"

namespace {

// Fills in the two derived fields so that they agree with the rest: stereo 16-bit at 44100 gives a
// frame of 2 * 16 / 8 = 4 bytes and 176400 bytes a second. Nothing is validated here, so the tests
// can also build formats that the layer must refuse.
WAVEFORMATEX pcmFormat(WORD channels, DWORD rate, WORD bits) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

class DirectSoundLayer : public ::testing::Test {
protected:
    void SetUp() override {
        // The layer's own behaviour, whatever output the machine has: SDL's silent driver.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // SDL reads the driver name when its audio starts, so the variable has to be set before
        // the device is made.
        ASSERT_EQ(DirectSoundCreate(&DSDEVID_DefaultPlayback, &device, nullptr), DS_OK);
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion in SetUp, when there may be no device.
        if (device) device->Release();
    }
    // Returns the new buffer, which the caller must release, or null when creation fails; the code
    // goes to result if one is given. The descriptor points at this call's own copy of the format,
    // which lives only until the return.
    IDirectSoundBuffer* make(DWORD flags, WAVEFORMATEX format, DWORD bytes, HRESULT* result = nullptr) {
        DSBUFFERDESC d{};
        d.dwSize = sizeof d;
        d.dwFlags = flags;
        d.dwBufferBytes = bytes;
        d.lpwfxFormat = &format;
        IDirectSoundBuffer* b = nullptr;
        HRESULT hr = device->CreateSoundBuffer(&d, &b, nullptr);
        if (result) *result = hr;
        return b;
    }
    IDirectSound* device = nullptr;
};

// Volume and pan control are asked for here, but position notification is not: a test that needs
// events adds DSBCAPS_CTRLPOSITIONNOTIFY itself.
constexpr DWORD kFlags = DSBCAPS_GETCURRENTPOSITION2 | DSBCAPS_GLOBALFOCUS | DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN |
                         DSBCAPS_LOCSOFTWARE;

TEST_F(DirectSoundLayer, PrimaryBufferAndFormats) {
    DSBUFFERDESC primary{};
    primary.dwSize = sizeof primary;
    primary.dwFlags = DSBCAPS_PRIMARYBUFFER;
    IDirectSoundBuffer* out = nullptr;
    // The same descriptor is tried before and after the priority level is set, so the level alone
    // decides the result.
    EXPECT_EQ(device->CreateSoundBuffer(&primary, &out, nullptr), DSERR_PRIOLEVELNEEDED);
    ASSERT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    ASSERT_EQ(device->CreateSoundBuffer(&primary, &out, nullptr), DS_OK);
    WAVEFORMATEX wanted = pcmFormat(2, 44100, 16);
    EXPECT_EQ(out->SetFormat(&wanted), DS_OK);
    WAVEFORMATEX other = pcmFormat(1, 22050, 8);
    EXPECT_EQ(out->SetFormat(&other), DSERR_BADFORMAT);
    void* p = nullptr;
    DWORD n = 0;
    // At the priority level the primary buffer's memory stays closed to callers.
    EXPECT_EQ(out->Lock(0, 4, &p, &n, nullptr, nullptr, 0), DSERR_INVALIDCALL);
    out->Release();

    const struct {
        const char* name;
        WAVEFORMATEX format;
        DWORD bytes;
        HRESULT result;
    } cases[] = {
        {"16-bit stereo", pcmFormat(2, 44100, 16), 4000, DS_OK},
        {"8-bit mono at 11025", pcmFormat(1, 11025, 8), 1000, DS_OK},
        {"three channels", pcmFormat(3, 44100, 16), 6000, DSERR_BADFORMAT},
        {"24 bits", pcmFormat(2, 44100, 24), 6000, DSERR_BADFORMAT},
        {"rate 0", pcmFormat(2, 0, 16), 4000, DSERR_BADFORMAT},
        {"zero bytes", pcmFormat(2, 44100, 16), 0, DSERR_INVALIDPARAM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HRESULT hr = 0;
        IDirectSoundBuffer* b = make(kFlags, c.format, c.bytes, &hr);
        EXPECT_EQ(hr, c.result);
        // A buffer must come back exactly when the code is DS_OK; a failure leaves the pointer
        // null.
        EXPECT_EQ(b != nullptr, c.result == DS_OK);
        if (b) b->Release();
    }
    WAVEFORMATEX badAlign = pcmFormat(2, 44100, 16);
    // Two 16-bit channels make a 4-byte frame, so a block align of 3 contradicts the other fields,
    // though each of those is acceptable by itself.
    badAlign.nBlockAlign = 3;
    HRESULT hr = 0;
    EXPECT_EQ(make(kFlags, badAlign, 4000, &hr), nullptr);
    EXPECT_EQ(hr, DSERR_BADFORMAT);
}

TEST_F(DirectSoundLayer, LockWrapsAroundTheEnd) {
    ASSERT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    IDirectSoundBuffer* b = make(kFlags, pcmFormat(1, 22050, 8), 1000);
    ASSERT_NE(b, nullptr);
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // 400 bytes from offset 800 run past the end of a 1000-byte buffer: the first part covers 800
    // to 999 and the second goes on from 0 to 199.
    ASSERT_EQ(b->Lock(800, 400, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 200u);
    EXPECT_EQ(n2, 200u);
    ASSERT_NE(p2, nullptr);
    // One lock at a time.
    void* q = nullptr;
    DWORD m = 0;
    EXPECT_EQ(b->Lock(0, 10, &q, &m, nullptr, nullptr, 0), DSERR_INVALIDCALL);
    std::memset(p1, 0x11, n1);
    std::memset(p2, 0x22, n2);
    // Unlock takes back both parts with their sizes, and only then can the buffer be locked again.
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);

    // With DSBLOCK_ENTIREBUFFER the size of 0 is ignored, and the whole buffer comes as one piece
    // with no second part.
    ASSERT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
    ASSERT_EQ(n1, 1000u);
    EXPECT_EQ(n2, 0u);
    const auto* bytes = static_cast<const uint8_t*>(p1);
    // The wrapped part landed at the start and the first part at the end, so the checks look at
    // both edges of each range: 0 to 199, the untouched 200 to 799, and 800 to 999.
    EXPECT_EQ(bytes[0], 0x22);
    EXPECT_EQ(bytes[199], 0x22);
    EXPECT_EQ(bytes[200], 0x80);  // a new 8-bit buffer holds silence
    EXPECT_EQ(bytes[799], 0x80);
    EXPECT_EQ(bytes[800], 0x11);
    EXPECT_EQ(bytes[999], 0x11);
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    // The last valid offset is 999; one equal to the buffer size is refused, not wrapped to 0.
    EXPECT_EQ(b->Lock(1000, 10, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    b->Release();
}

TEST_F(DirectSoundLayer, ControlsAndTheirRanges) {
    ASSERT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    IDirectSoundBuffer* b = make(kFlags, pcmFormat(2, 44100, 16), 4000);
    ASSERT_NE(b, nullptr);
    // Starts at a value no volume can have, so a GetVolume that wrote nothing would show.
    LONG v = 1;
    EXPECT_EQ(b->SetVolume(-752), DS_OK);
    EXPECT_EQ(b->GetVolume(&v), DS_OK);
    EXPECT_EQ(v, -752);
    // Volume is an attenuation in hundredths of a decibel, from -10000 to 0, so both neighbours of
    // that range are refused.
    EXPECT_EQ(b->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
    EXPECT_EQ(b->SetPan(10000), DS_OK);
    EXPECT_EQ(b->SetPan(10001), DSERR_INVALIDPARAM);
    // With 4-byte frames, 3996 is the start of the last frame in 4000 bytes.
    EXPECT_EQ(b->SetCurrentPosition(3996), DS_OK);
    EXPECT_EQ(b->SetCurrentPosition(4000), DSERR_INVALIDPARAM);
    DWORD play = 0, write = 0;
    EXPECT_EQ(b->GetCurrentPosition(&play, &write), DS_OK);
    EXPECT_EQ(play, 3996u);
    IDirectSoundNotify* notify = nullptr;
    // The notify interface exists only on a buffer made with DSBCAPS_CTRLPOSITIONNOTIFY, which
    // kFlags lacks.
    EXPECT_EQ(b->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify)), E_NOINTERFACE);
    b->Release();

    // Made without the control flags: even 0, a valid volume and pan, is refused.
    IDirectSoundBuffer* fixed = make(DSBCAPS_LOCSOFTWARE, pcmFormat(2, 44100, 16), 4000);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->SetVolume(0), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(fixed->SetPan(0), DSERR_CONTROLUNAVAIL);
    fixed->Release();
}

TEST_F(DirectSoundLayer, NotificationsAndTheEndOfAOneShotBuffer) {
    ASSERT_EQ(device->SetCooperativeLevel(nullptr, DSSCL_PRIORITY), DS_OK);
    // 0.2 s of 22050 Hz mono 16-bit, played faster than the output rate would need.
    IDirectSoundBuffer* b = make(kFlags | DSBCAPS_CTRLPOSITIONNOTIFY, pcmFormat(1, 22050, 16), 8820);
    ASSERT_NE(b, nullptr);
    IDirectSoundNotify* notify = nullptr;
    ASSERT_EQ(b->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&notify)), DS_OK);
    HANDLE events[3];
    // Auto-reset events, initially unsignalled: each successful wait uses up its signal, so a
    // later wait needs a new one.
    for (HANDLE& e : events) e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    // Offsets are in bytes: at 2 bytes a sample, 2000 is sample 1000, about 45 ms in, and 6000 is
    // about 136 ms in. The stop entry has no offset of its own and stands last.
    DSBPOSITIONNOTIFY positions[3] = {{2000, events[0]}, {6000, events[1]}, {DSBPN_OFFSETSTOP, events[2]}};
    ASSERT_EQ(notify->SetNotificationPositions(3, positions), DS_OK);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    EXPECT_EQ(notify->SetNotificationPositions(3, positions), DSERR_INVALIDCALL);  // not while playing
    DWORD status = 0;
    EXPECT_EQ(b->GetStatus(&status), DS_OK);
    EXPECT_TRUE(status & DSBSTATUS_PLAYING);
    EXPECT_FALSE(status & DSBSTATUS_LOOPING);
    // In order: the two positions, then the stop at the end.
    for (DWORD expected = 0; expected < 3; ++expected)
        EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 3000), WAIT_OBJECT_0 + expected);
    EXPECT_EQ(b->GetStatus(&status), DS_OK);
    EXPECT_FALSE(status & DSBSTATUS_PLAYING);

    // Looping passes the positions again and again; Stop keeps the cursor.
    ASSERT_EQ(b->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
    // The rounds expect events 0, 1, 0, 1, so the buffer must have wrapped at least once. The stop
    // event is left out of the wait, as a looping buffer does not end by itself.
    for (int round = 0; round < 4; ++round)
        EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, 3000), WAIT_OBJECT_0 + (round % 2)) << round;
    ASSERT_EQ(b->Stop(), DS_OK);
    // An explicit Stop signals the same event as running off the end.
    EXPECT_EQ(WaitForSingleObject(events[2], 1000), WAIT_OBJECT_0);
    DWORD at = 0, later = 0;
    b->GetCurrentPosition(&at, nullptr);
    // Two more output periods mixed (the sample clock moves on) leave the cursor where it was.
    const uint64_t from = DirectSoundMixedFramesForTesting(device);
    // Waits on the mixed frame count and not on a fixed time, so a slow machine only takes longer;
    // the loop gives up after 30000 sleeps.
    for (int i = 0; i < 30000 && DirectSoundMixedFramesForTesting(device) < from + 2048; ++i) Sleep(1);
    EXPECT_GE(DirectSoundMixedFramesForTesting(device), from + 2048);
    b->GetCurrentPosition(&later, nullptr);
    EXPECT_EQ(at, later);
    notify->Release();
    // The buffer goes before the events, because it was given their handles to signal.
    b->Release();
    for (HANDLE e : events) CloseHandle(e);
}

}  // namespace
