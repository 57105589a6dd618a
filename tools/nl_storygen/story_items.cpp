/*
 * Turns the text of one item table into a table, an atlas and a TGA picture. All lines are parsed
 * before anything is drawn, because the picture's height depends on the number of items. One loop
 * then records two frames per item, draws them and appends the item's row, so the frame numbers in
 * the table follow the order of the atlas. A bad line, a source without items or a failed drawing
 * gives false and a message in error.
 */
#include "tools/nl_storygen/story_items.h"

#include <sstream>
#include <vector>

#include "tools/nl_samplegen/sample_canvas.h"
#include "tools/nl_storygen/source_lines.h"

namespace storygen {

namespace {

constexpr int kCell = 64;
constexpr int kColumns = 8;

struct Item {
    std::string key, singular, plural, shape;
    unsigned colour = 0;
};

// An empty field in the middle is kept, but nothing follows a final ";", so "a;b;c;d;" gives four
// fields and MakeItemTable refuses the line.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ';')) fields.push_back(field);
    return fields;
}

void itemPath(cairo_t* cr, const std::string& shape, double x, double y, double size) {
    // The label before leaves its end as the current point, and an arc would begin with a
    // line from there.
    cairo_new_path(cr);
    if (shape == "disc") {
        cairo_arc(cr, x + size / 2, y + size / 2, size / 2, 0, 2 * M_PI);
    } else if (shape == "diamond") {
        cairo_move_to(cr, x + size / 2, y);
        cairo_line_to(cr, x + size, y + size / 2);
        cairo_line_to(cr, x + size / 2, y + size);
        cairo_line_to(cr, x, y + size / 2);
        cairo_close_path(cr);
    } else if (shape == "tri") {
        cairo_move_to(cr, x + size / 2, y);
        cairo_line_to(cr, x + size, y + size);
        cairo_line_to(cr, x, y + size);
        cairo_close_path(cr);
    } else {
        cairo_rectangle(cr, x, y, size, size);
    }
}

}  // namespace

bool MakeItemTable(const std::string& text, ItemTableFiles& out, std::string& error) {
    std::vector<Item> items;
    const bool parsed = ForEachSourceLine(text, [&](const std::string& line, int number) {
        const std::vector<std::string> f = split(line);
        Item item;
        char* end = nullptr;
        if (f.size() == 5) item.colour = static_cast<unsigned>(std::strtoul(f[4].c_str(), &end, 16));
        // The count is tested first, so f[0] and f[4] are read only when they exist; *end is
        // non-zero when the number stopped early, as at the G of "FF80G0".
        if (f.size() != 5 || f[0].empty() || f[4].size() != 6 || !end || *end) {
            error = "line " + std::to_string(number) + ": expected key;Singular;Plural;shape;RRGGBB";
            return false;
        }
        item.key = f[0];
        item.singular = f[1];
        item.plural = f[2];
        item.shape = f[3];
        items.push_back(item);
        return true;
    });
    if (!parsed) return false;
    if (items.empty()) {
        error = "no items";
        return false;
    }
    // Rows of eight 64-pixel cells, two cells an item, the height a power of two.
    const int rows = (static_cast<int>(items.size()) * 2 + kColumns - 1) / kColumns;
    // Twenty items need 40 cells, so 5 rows or 320 pixels, and the height doubles from 64 to 512.
    int height = kCell;
    while (height < rows * kCell) height *= 2;
    samplegen::Canvas canvas(kColumns * kCell, height);
    fixtures::AtlasFile atlas;
    out.csv = "\xEF\xBB\xBF";
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& item = items[i];
        const samplegen::Rgb colour = samplegen::hex(item.colour);
        for (int many = 0; many < 2; ++many) {
            // The many frame of item 5 is slot 11: column 3 of row 1, so x = 192 and y = 64.
            const int slot = static_cast<int>(i) * 2 + many;
            const int x = slot % kColumns * kCell, y = slot / kColumns * kCell;
            atlas.frames.push_back({static_cast<uint16_t>(x), static_cast<uint16_t>(y), 60, 60});
            // The "many" frame shows a stack of three.
            for (int k = many ? 2 : 0; k >= 0; --k) {
                // Drawn from the back (k = 2) to the front, so the unshifted copy ends on top. The
                // farthest copy ends at 6 + 10 + 38 = 54, inside the 60-pixel frame even with its
                // outline.
                itemPath(canvas.cr(), item.shape, x + 6 + k * 5, y + 6 + k * 5, 38);
                canvas.colour(colour);
                cairo_fill_preserve(canvas.cr());
                canvas.colour(samplegen::kBlack);
                cairo_set_line_width(canvas.cr(), 2);
                cairo_stroke(canvas.cr());
            }
            canvas.label(item.key.substr(0, 8).c_str(), x + 30, y + 30, 10, samplegen::kBlack);
        }
        out.csv += item.key + ";" + item.singular + ";" + item.plural + ";" + std::to_string(i * 2) + ";" +
                   std::to_string(i * 2 + 1) + "\r\n";
    }
    out.atlas = fixtures::writeAtlas(atlas);
    out.picture = canvas.tga();
    // By now the table and atlas in out are already filled, so a caller must go by the return
    // value.
    if (out.picture.empty()) {
        error = "cairo could not draw the items";
        return false;
    }
    return true;
}

}  // namespace storygen
