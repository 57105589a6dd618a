#pragma once
// Golden pictures as PNG files (written as 8-bit RGB through libpng, read in any form
// libpng reads), so they open in any viewer. With NL_UPDATE_GOLDEN=1 in the environment
// the tests write their pictures anew.
#include <cstdint>
#include <string>
#include <vector>

namespace fixtures {
class GlTestWindow;
}

struct GoldenImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;  // 0xRRGGBB, rows top first
};

// Empty when the picture's size and pixels disagree or libpng refuses it.
std::string EncodeGoldenPng(const GoldenImage& image);
bool DecodeGoldenPng(const std::string& bytes, GoldenImage* image);
bool UpdateGoldenImages();
// Compares with the stored picture (or stores it when updating); the failure text
// names the worst pixel.
std::string CompareWithGolden(const GoldenImage& image, const std::string& name, int tolerance);
// The window's current picture from (x0, y0), w x h pixels, read back once.
GoldenImage GoldenCrop(fixtures::GlTestWindow& window, int x0, int y0, int w, int h);
