#pragma once
// The sample dialogue's media: the four speaker avatars (the atlas "avatars"), the panel
// behind the dialogue text, and the synthesised voice of the sample chain's first line.
#include <string>
#include <vector>

#include "tools/nl_samplegen/sample_pictures.h"

namespace samplegen {

// "avatars.tga" and "avatars.dat" (frames victor, victor_in_shirt, eric, guide, each
// 150 x 200) and "dialog_panel.tga"; false with a message when one can't be drawn.
bool drawDialogPictures(std::vector<PictureFile>* windows, std::string* error);
// "sample_greeting.ogg": a second of a rising and falling mono hum, like a voice.
std::vector<PictureFile> dialogVoices();

}  // namespace samplegen
