#pragma once
// Shared set-up of the render tests: the three image readers registered in start-up
// order and an in-memory provider for the files of a test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/report_error.h"
#include "engine/video/dds_image_reader.h"
#include "engine/video/image_reader.h"
#include "engine/video/jpg_image_reader.h"
#include "engine/video/tga_image_reader.h"
#include "tests/fixtures/image_writers.h"
#include "tests/fixtures/memory_file.h"

struct ReaderSetup {
    zephra::video::TGAImageReader tga;
    zephra::video::DDSImageReader dds;
    JPGImageReader jpg;
    ReaderSetup() {
        ImageReaderTable::add(&tga);
        ImageReaderTable::add(&dds);
        ImageReaderTable::add(&jpg);
    }
    ~ReaderSetup() {
        ImageReaderTable::remove(&jpg);
        ImageReaderTable::remove(&dds);
        ImageReaderTable::remove(&tga);
    }
};

// Reports seen while a test runs.
struct ReportLog {
    static std::vector<std::string>& lines() {
        static std::vector<std::string> l;
        return l;
    }
    static void observe(const char* op, const char* d1, const char* d2) {
        std::string line = op ? op : "";
        if (d1) line += std::string(" ") + d1;
        if (d2) line += std::string(" ") + d2;
        lines().push_back(line);
    }
    ReportLog() {
        lines().clear();
        SetReportObserver(&observe);
    }
    ~ReportLog() { SetReportObserver(nullptr); }
    bool contains(const std::string& text) const {
        for (const auto& l : lines())
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
};

// A 32-bit TGA of the given size, every pixel the same colour (B, G, R, A bytes).
inline std::string solidTga(uint32_t width, uint32_t height, uint32_t argb) {
    fixtures::TgaImage image;
    image.width = width;
    image.height = height;
    image.depth = 32;
    for (uint32_t i = 0; i < width * height; ++i)
        for (int k = 0; k < 4; ++k) image.pixels.push_back(uint8_t(argb >> (8 * k)));
    return fixtures::writeTga(image);
}
