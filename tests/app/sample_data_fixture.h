#pragma once
// The built sample data folder behind the file providers, as the game registers them: the
// loose files first, then "interface.pak".
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/filesystem/file.h"
#include "engine/filesystem/pak_provider.h"
#include "engine/filesystem/storage_provider.h"
#include "engine/video/bitmap_font.h"
#include "tests/render/render_fixture.h"

class SampleDataFixture : public ::testing::Test {
protected:
    static inline const std::string kData = NL_SAMPLE_DATA;

    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kData + "/interface.pak")) << "the sample data is not built";
        EngineString root(kData.c_str());
        packages = std::make_unique<CCorvexPakProvider>(root);
        looseFiles = std::make_unique<CCorvexStorageProvider>(root);
        zephra::filesystem::registerProvider(looseFiles.get());
        zephra::filesystem::registerProvider(packages.get());
    }
    void TearDown() override {
        // The windows' texts load the sample's fonts into the shared table.
        releaseAllFonts();
        zephra::filesystem::unregisterProvider(looseFiles.get());
        zephra::filesystem::unregisterProvider(packages.get());
    }

    ReaderSetup readers;
    std::unique_ptr<CCorvexPakProvider> packages;
    std::unique_ptr<CCorvexStorageProvider> looseFiles;
};
