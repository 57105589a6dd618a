#pragma once
// Interface sounds (buttons, boxes): once, full volume, no pan, from the start, through the
// game's sound manager; nothing when there is none or the sound can't be loaded.
#include <cstdint>

namespace nl {

void PlayInterfaceSound(const char* name);
// "menu.ogg", looping at full volume and marked as music, so that the music volume applies.
void PlayMenuMusic();
// How many interface sounds were asked for in this run, played or not (a streamed sound
// plays one instance at a time); tests count the clicks with it.
uint32_t InterfaceSoundsRequested();

}  // namespace nl
