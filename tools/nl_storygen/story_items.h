#pragma once
// A scene's item table from readable lines, `key;Singular;Plural;shape;RRGGBB` each: the
// table the panel reads (key, the two names, the single frame and the "many" frame) and the
// atlas with both frames of every item drawn.
#include <string>

namespace storygen {

struct ItemTableFiles {
    std::string csv, atlas, picture;
};

// False with a message naming the line when a line is not an item.
bool MakeItemTable(const std::string& text, ItemTableFiles& out, std::string& error);

}  // namespace storygen
