#pragma once
// The sample data's pictures, drawn with cairo: start-up logos, loading screens and the
// pictures of the game's own windows. Each has a colour and a label of its own, so a
// screenshot shows what is what.
#include <string>
#include <vector>

namespace samplegen {

struct PictureFile {
    std::string name;   // relative to the data folder, e.g. "logo/logo_1.jpg"
    std::string bytes;
};

// False with a message when a picture can't be drawn.
bool drawSamplePictures(std::vector<PictureFile>* logos, std::vector<PictureFile>* windows, std::string* error);

}  // namespace samplegen
