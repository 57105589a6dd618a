// Seeds for the package fuzz targets: archives of every entry kind from the archive writer.
#include "fuzz/seeds/seed_registry.h"
#include "tests/fixtures/pak_fixture.h"

namespace {

void archives(SeedList& out) {
    const std::string text = fixtures::patternBytes(3000);
    const std::string noise = fixtures::noiseBytes(700);
    out.push_back(fixtures::pakBytes({{"a.txt", "hello"}}));
    out.push_back(fixtures::pakBytes({{"gui/menu.wnd", text, true, false}, {"snd/m.ogg", noise, false, true}}));
    out.push_back(fixtures::pakBytes({{"x.bin", text, true, true}, {"y.bin", noise, true, false}, {"z", "", false, false}}));
    out.push_back(fixtures::pakBytes({{"dir\\wrap.bin", fixtures::noiseBytes(4200, 5), false, true}}));
    out.push_back(fixtures::pakBytes({}));
}

}  // namespace

NL_FUZZ_SEEDS(pak_directory_fuzz) {
    archives(out);
}

NL_FUZZ_SEEDS(pak_entry_fuzz) {
    archives(out);
}
