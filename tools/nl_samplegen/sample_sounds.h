#pragma once
// The sample data's sounds, synthesised and encoded as Ogg Vorbis.
#include <string>

namespace samplegen {

// "menu.ogg": a few seconds of a quiet stereo arpeggio that loops without a click.
std::string menuMusic();
// "button.ogg": a short mono blip.
std::string buttonSound();
// "win.ogg": a rising three-note fanfare for a solved mini-game.
std::string winSound();

}  // namespace samplegen
