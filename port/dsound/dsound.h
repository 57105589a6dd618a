#pragma once
// Our own stand-in for the DirectSound subset the engine calls: a software mixer on SDL2
// audio. The output runs at 44100 Hz, 16-bit stereo; buffers of 8- or 16-bit mono or stereo
// PCM at any rate are converted while mixing.
#include "port/win32/windows.h"

struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
using REFIID = const GUID&;
using REFGUID = const GUID&;
using LPCGUID = const GUID*;

inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i]) return false;
    return true;
}

extern const GUID GUID_NULL;
extern const GUID DSDEVID_DefaultPlayback;
extern const GUID IID_IDirectSoundNotify;
extern const GUID IID_IDirectSoundBuffer;
extern const GUID IID_IDirectSound;

#define WAVE_FORMAT_PCM 1

#pragma pack(push, 1)
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
using LPWAVEFORMATEX = WAVEFORMATEX*;
using LPCWAVEFORMATEX = const WAVEFORMATEX*;

struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    LPWAVEFORMATEX lpwfxFormat;
    GUID guid3DAlgorithm;
};

struct DSBPOSITIONNOTIFY {
    DWORD dwOffset;
    HANDLE hEventNotify;
};

#define DSSCL_NORMAL 0x00000001u
#define DSSCL_PRIORITY 0x00000002u
#define DSSCL_EXCLUSIVE 0x00000003u
#define DSSCL_WRITEPRIMARY 0x00000004u

#define DSBCAPS_PRIMARYBUFFER 0x00000001u
#define DSBCAPS_STATIC 0x00000002u
#define DSBCAPS_LOCHARDWARE 0x00000004u
#define DSBCAPS_LOCSOFTWARE 0x00000008u
#define DSBCAPS_CTRL3D 0x00000010u
#define DSBCAPS_CTRLFREQUENCY 0x00000020u
#define DSBCAPS_CTRLPAN 0x00000040u
#define DSBCAPS_CTRLVOLUME 0x00000080u
#define DSBCAPS_CTRLPOSITIONNOTIFY 0x00000100u
#define DSBCAPS_STICKYFOCUS 0x00004000u
#define DSBCAPS_GLOBALFOCUS 0x00008000u
#define DSBCAPS_GETCURRENTPOSITION2 0x00010000u

#define DSBPLAY_LOOPING 0x00000001u
#define DSBSTATUS_PLAYING 0x00000001u
#define DSBSTATUS_BUFFERLOST 0x00000002u
#define DSBSTATUS_LOOPING 0x00000004u
#define DSBLOCK_FROMWRITECURSOR 0x00000001u
#define DSBLOCK_ENTIREBUFFER 0x00000002u

#define DSBVOLUME_MIN (-10000)
#define DSBVOLUME_MAX 0
#define DSBPAN_LEFT (-10000)
#define DSBPAN_CENTER 0
#define DSBPAN_RIGHT 10000
#define DSBSIZE_MIN 4
#define DSBSIZE_MAX 0x0FFFFFFFu
#define DSBPN_OFFSETSTOP 0xFFFFFFFFu
#define DSBNOTIFICATIONS_MAX 100000u

#define DS_OK 0
#define DSERR_ALLOCATED static_cast<HRESULT>(0x8878000Au)
#define DSERR_CONTROLUNAVAIL static_cast<HRESULT>(0x8878001Eu)
#define DSERR_INVALIDPARAM static_cast<HRESULT>(0x80070057u)
#define DSERR_INVALIDCALL static_cast<HRESULT>(0x88780032u)
#define DSERR_GENERIC E_FAIL
#define DSERR_PRIOLEVELNEEDED static_cast<HRESULT>(0x88780046u)
#define DSERR_OUTOFMEMORY static_cast<HRESULT>(0x8007000Eu)
#define DSERR_BADFORMAT static_cast<HRESULT>(0x88780064u)
#define DSERR_NODRIVER static_cast<HRESULT>(0x88780078u)
#define DSERR_BUFFERLOST static_cast<HRESULT>(0x88780096u)
#define E_NOINTERFACE static_cast<HRESULT>(0x80004002u)

// The COM surface: abstract classes in DirectSound's method order, so another back end (the
// tests' recording fake) can stand behind the same calls.
struct IDirectSoundBuffer;

struct IDirectSound {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* description, IDirectSoundBuffer** buffer,
                                      void* outer) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;

protected:
    ~IDirectSound() = default;
};

struct IDirectSoundBuffer {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT GetCurrentPosition(DWORD* playCursor, DWORD* writeCursor) = 0;
    virtual HRESULT GetFormat(WAVEFORMATEX* format, DWORD sizeAllocated, DWORD* sizeWritten) = 0;
    virtual HRESULT GetVolume(LONG* volume) = 0;
    virtual HRESULT GetPan(LONG* pan) = 0;
    virtual HRESULT GetStatus(DWORD* status) = 0;
    virtual HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                         DWORD flags) = 0;
    virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    virtual HRESULT SetCurrentPosition(DWORD position) = 0;
    virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;
    virtual HRESULT SetVolume(LONG volume) = 0;
    virtual HRESULT SetPan(LONG pan) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) = 0;

protected:
    ~IDirectSoundBuffer() = default;
};

struct IDirectSoundNotify {
    virtual HRESULT QueryInterface(REFIID iid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT SetNotificationPositions(DWORD count, const DSBPOSITIONNOTIFY* positions) = 0;

protected:
    ~IDirectSoundNotify() = default;
};

using LPDIRECTSOUND = IDirectSound*;
using LPDIRECTSOUNDBUFFER = IDirectSoundBuffer*;
using LPDIRECTSOUNDNOTIFY = IDirectSoundNotify*;

// Opens SDL's default audio output. Fails with DSERR_NODRIVER when there is none.
HRESULT DirectSoundCreate(LPCGUID device, IDirectSound** directSound, void* outer);

// Test hook: DirectSoundCreate hands its work to this factory while it is set.
using DirectSoundFactory = HRESULT (*)(LPCGUID device, IDirectSound** directSound);
void DirectSoundSetFactoryForTesting(DirectSoundFactory factory);

// Test hook: the output's sample clock, the frames this layer has mixed since the device was
// opened (0 for a device that is not this layer's; for null, the total of the device closed
// last). A sound started between two readings begins at a frame between them. The output may
// hold silence of its own before the first mixed frame (SDL plays silence until the device
// is unpaused), so the clock counts from the first frame the layer mixed.
uint64_t DirectSoundMixedFramesForTesting(IDirectSound* device);

// Test hook: while held, the output plays silence, no buffer's play cursor moves, no
// notification fires and the sample clock stands still, so nothing that plays can end; a
// test holds it to look at what a sound keeps on screen without racing the sound's end.
// Nothing for a device that is not this layer's.
void DirectSoundHoldClockForTesting(IDirectSound* device, bool held);
