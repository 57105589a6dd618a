#pragma once
// Set-up shared by the location tests: the image readers, the location's files in memory
// and the reports seen while a test runs.
#include <gtest/gtest.h>

#include <string>

#include "game/world/location.h"
#include "tests/fixtures/location_fixture.h"
#include "tests/render/render_fixture.h"

class LocationFilesTest : public ::testing::Test {
protected:
    void SetUp() override { fixtures::addLocationFiles(files); }

    // A location file with the given children inside a `location` that has both required
    // attributes.
    static std::string document(const std::string& children) {
        return "<location name=\"room\" script=\"room.lua\">" + children + "</location>";
    }
    static std::string inAtlas(const std::string& children) {
        return document("<textureatlas file=\"objects\">" + children + "</textureatlas>");
    }

    bool load(nl::Location& location, const std::string& xml) {
        files.add("room.xml", xml);
        return location.load("room.xml");
    }

    ReaderSetup readers;
    fixtures::RegisteredFiles files;
};
