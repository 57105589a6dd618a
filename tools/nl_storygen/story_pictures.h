#pragma once
// A view's atlas described in a few readable lines, drawn with cairo:
//
//   # the old town square
//   background 7F5A3A loc01 - the old town
//   frame 1 64 48 disc E8B030 coin
//   frame 2 64 48 halo FFFFFF coin glow
//
// "background" is frame 0, the 1024 x 768 picture at the top (a gradient from the colour
// down to night, a floor line, a few stones and the label). Each "frame" line gives the
// frame's number, size, shape (box, disc, ring, diamond, star, tri, halo), colour and label;
// the frames are laid out in rows below the background, and the atlas grows to 2048 rows
// when they need it.
//
//   sheet 128 64
//   frame 0 64 64 halo FFFFFF smoke
//
// A "sheet" in place of the background is a picture of that size holding only its frames,
// numbered from 0: the particles' frames holders.
#include <string>
#include <vector>

namespace storygen {

struct PictureFrame {
    int index = 0;
    int width = 0, height = 0;
    std::string shape;
    unsigned colour = 0;
    std::string label;
};

struct PictureDescription {
    bool hasBackground = false;
    int sheetWidth = 0, sheetHeight = 0;  // a sheet when not 0: no background, frames from 0
    unsigned backgroundColour = 0;
    std::string backgroundLabel;
    std::vector<PictureFrame> frames;  // in frame order 1, 2, 3... (a sheet's 0, 1, 2...)
};

// False with a message naming the line when the text is not a description.
bool ParsePictureDescription(const std::string& text, PictureDescription& out, std::string& error);

// The extension of the picture DrawPictureAtlas draws: "dds" for a sheet (a frames holder
// looks for its DDS first, and a missing one would be reported), else "tga".
const char* PictureExtension(const PictureDescription& description);

// The atlas file and its picture; false when the frames do not fit.
bool DrawPictureAtlas(const PictureDescription& description, std::string& atlasFile, std::string& picture,
                      std::string& error);

}  // namespace storygen
