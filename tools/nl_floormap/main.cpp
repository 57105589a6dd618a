// Compiles a readable floor source into a floor-map file: nl_floormap source.txt out.flr.
// The source holds one triangle a line, nine numbers (three corners of x y z); '#' starts
// a comment.
#include <cstdio>
#include <sstream>
#include <string>

#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/floor_map_writer.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: nl_floormap <source> <floor map>\n");
        return 2;
    }
    if (!fixtures::fileExists(argv[1])) {
        std::fprintf(stderr, "nl_floormap: %s not found\n", argv[1]);
        return 1;
    }
    fixtures::FloorMapFile map;
    std::istringstream lines(fixtures::readFile(argv[1]));
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const size_t comment = line.find('#');
        if (comment != std::string::npos) line.resize(comment);
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        std::istringstream fields(line);
        fixtures::FloorMapTriangle t;
        bool ok = true;
        for (fixtures::FloorMapCorner& c : t) ok = ok && static_cast<bool>(fields >> c.x >> c.y >> c.z);
        std::string rest;
        if (!ok || (fields >> rest)) {
            std::fprintf(stderr, "nl_floormap: %s:%d: a triangle needs nine numbers\n", argv[1], number);
            return 1;
        }
        map.triangles.push_back(t);
    }
    if (!fixtures::writeFile(argv[2], fixtures::writeFloorMap(map))) {
        std::fprintf(stderr, "nl_floormap: can't write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
