#pragma once
// The mini-games' sample pictures, drawn with cairo: each game's atlas (board, pieces,
// highlights and overlays in distinct colours with labels) and "minigame_win" of three
// frames (band, star, picture).
#include <string>
#include <vector>

#include "tools/nl_samplegen/sample_pictures.h"

namespace samplegen {

// False with a message when a picture can't be drawn.
bool drawMiniGamePictures(std::vector<PictureFile>* windows, std::string* error);

}  // namespace samplegen
