/*
 * Looks sounds up by name in the global sound manager on every call and plays them with default
 * parameters, music differing only in its loop and music mark.
 */
#include "game/ui/interface_sound.h"

#include "engine/sound/sound_instance.h"
#include "engine/sound/sound_manager.h"
#include "game/app/game_globals.h"

namespace nl {

namespace {

uint32_t g_requested = 0;

}  // namespace

uint32_t InterfaceSoundsRequested() {
    return g_requested;
}

void PlayInterfaceSound(const char* name) {
    // Counted before the lookups, so a request without a manager or sound counts too.
    ++g_requested;
    CSoundManager* sounds = GameGlobals::soundManager;
    CSound* sound = sounds ? sounds->GetSound(name) : nullptr;
    if (!sound) return;
    SoundPlayParams request;
    sound->PlaySoundA(request);
}

void PlayMenuMusic() {
    CSoundManager* sounds = GameGlobals::soundManager;
    CSound* music = sounds ? sounds->GetSound("menu.ogg") : nullptr;
    if (!music) return;
    SoundPlayParams request;
    request.loop = true;
    if (CSoundInstance* instance = music->PlaySoundA(request)) instance->SetMusic();
}

}  // namespace nl
