#pragma once
// Interface sounds (buttons, boxes): once, full volume, no pan, from the start, through the
// game's sound manager; nothing when there is none or the sound can't be loaded.
namespace nl {

void PlayInterfaceSound(const char* name);

}  // namespace nl
