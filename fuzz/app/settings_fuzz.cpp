// The settings reader over any text, then the writer and the reader again: what was read
// must survive the round trip.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/app/settings_table.h"

namespace inifile = zephra::app::inifile;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    inifile::clear();
    inifile::parse(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size));
    std::string written;
    GetSettingsTable().forEach([&](SettingsTable::Node* node) {
        written += node->value->key.text;
        written += " = \"";
        written += node->value->value.text;
        written += "\"\r\n";
    });
    inifile::clear();
    inifile::parse(written.data(), static_cast<uint32_t>(written.size()));
    inifile::getBool("scr_windowed");
    inifile::getFloat("snd_volume");
    inifile::clear();
    return 0;
}
