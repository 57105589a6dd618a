// Compiles the readable window sources into window files: nl_wnd source.txt out.wnd
#include <cstdio>
#include <string>

#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/window_source.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: nl_wnd <source> <window file>\n");
        return 2;
    }
    // Checked apart from compiling, so a missing source gets its own message. Failures from here
    // on return 1, while wrong usage returns 2.
    if (!fixtures::fileExists(argv[1])) {
        std::fprintf(stderr, "nl_wnd: %s not found\n", argv[1]);
        return 1;
    }
    std::string bytes, error;
    if (!fixtures::compileWindowSource(fixtures::readFile(argv[1]), &bytes, &error)) {
        std::fprintf(stderr, "nl_wnd: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    // Reached only once the source has compiled, so a source with errors leaves an earlier window
    // file as it was.
    if (!fixtures::writeFile(argv[2], bytes)) {
        std::fprintf(stderr, "nl_wnd: can't write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
