/*
 * Gives the window-file target two windows ready from the fixtures and a third put together here
 * from images, a check box and a text.
 */
#include "fuzz/seeds/seed_registry.h"
#include "tests/fixtures/window_file_writer.h"

NL_FUZZ_SEEDS(fuzz_window_file) {
    out.push_back(fixtures::everyControlWindowBytes());
    out.push_back(fixtures::messageBoxWindowBytes());
    fixtures::WndCheckBox box;
    box.font = "font";
    box.labelText = u"Sound";
    fixtures::WindowFileWriter w(0);
    w.image({"a", "b", 0.1f, 0.1f}, {"pic", 3, 1, 0xFF00FF00u});
    // Images a and b name each other, so this window holds a circular reference.
    w.image({"b", "a", 0.2f, 0.2f}, {});
    w.checkBox({"c", "a", 0.3f, 0.3f, 0.2f, 0.1f}, box);
    w.text({"t", "c", 0.3f, 0.3f, 0.2f, 0.1f}, {"font", u"Line one\nline two", 0xFFFFFFFFu, 1, 2, 1.0f, 1.0f});
    out.push_back(w.bytes());
}
