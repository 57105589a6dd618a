#include "game/ui/interface_sound.h"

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
    ++g_requested;
    CSoundManager* sounds = GameGlobals::soundManager;
    CSound* sound = sounds ? sounds->GetSound(name) : nullptr;
    if (!sound) return;
    SoundPlayParams request;
    sound->PlaySoundA(request);
}

}  // namespace nl
