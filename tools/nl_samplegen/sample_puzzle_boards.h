#pragma once
// The sample pictures and sounds of the hex board, memory cards, reaction gauge, light and
// tune sequences and the wipe and paint surfaces: one atlas per game (frames drawn with
// cairo in the game's own sizes, each with a colour and a label), the tune game's button
// and its three tunes.
#include <string>
#include <vector>

#include "tools/nl_samplegen/sample_pictures.h"

namespace samplegen {

// Atlas pictures and files ("minigame04.tga", "minigame04.dat", ...); false with a message
// when one can't be drawn.
bool drawPuzzleBoards(std::vector<PictureFile>* out, std::string* error);
// "1_0.ogg" to "3_0.ogg": three short tunes, each of its own notes and pitch.
std::vector<PictureFile> puzzleTunes();

}  // namespace samplegen
