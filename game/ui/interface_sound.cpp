#include "game/ui/interface_sound.h"

#include "engine/sound/sound_manager.h"
#include "game/app/game_globals.h"

namespace nl {

void PlayInterfaceSound(const char* name) {
    CSoundManager* sounds = GameGlobals::soundManager;
    CSound* sound = sounds ? sounds->GetSound(name) : nullptr;
    if (!sound) return;
    SoundPlayParams request;
    sound->PlaySoundA(request);
}

}  // namespace nl
