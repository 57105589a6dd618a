#pragma once
// The menus' pictures, drawn with cairo: the backdrop, the eight cross-fading pictures and
// the ornament ("nl_menu"), the turning markers ("nl_menu2"), the buttons, check boxes,
// sliders and page panels. They go with the windows' pictures into the archive.
#include <string>
#include <vector>

#include "tools/nl_samplegen/sample_pictures.h"

namespace samplegen {

// False with a message when a picture can't be drawn.
bool drawMenuPictures(std::vector<PictureFile>* windows, std::string* error);

}  // namespace samplegen
