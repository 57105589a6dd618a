// The settings reader over any text, then the writer and the reader again: the table read
// back from what the writer wrote must be the table it was written from.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/app/settings_table.h"

namespace inifile = zephra::app::inifile;

namespace {

std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> table;
    GetSettingsTable().forEach([&](SettingsTable::Node* node) {
        table.emplace(node->value->key.text, node->value->value.text);
    });
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    inifile::clear();
    inifile::parse(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size));
    const std::map<std::string, std::string> first = Snapshot();
    std::string written;
    GetSettingsTable().forEach([&](SettingsTable::Node* node) {
        FixedString<512> line;
        inifile::formatLine(*node->value, line);
        written.append(line.text, line.length);
    });
    inifile::clear();
    inifile::parse(written.data(), static_cast<uint32_t>(written.size()));
    // A value holding a double quote can't be written quoted; the reader never makes one
    // that would need it, so every other table must come back whole.
    if (Snapshot() != first) std::abort();
    inifile::getBool("scr_windowed");
    inifile::getFloat("snd_volume");
    inifile::clear();
    return 0;
}
