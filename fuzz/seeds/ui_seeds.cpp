/*
 * Seeds the string table with escapes, a repeated key, an empty key and quoted text.
 */
#include "fuzz/seeds/seed_registry.h"
#include "tests/fixtures/strings_csv_writer.h"

NL_FUZZ_SEEDS(fuzz_strings) {
    // The umlaut literal is split after \x9F because a hex escape would otherwise swallow the
    // following e.
    out.push_back(fixtures::stringsCsvBytes({{"app_name", "Night Loom"},
                                             {"menu_sound", "First line\\nSecond\\\\n\\q"},
                                             {"menu_sound", "repeat"},
                                             {"quoted", "a;b \"c\"\r\nd"},
                                             {"", "orphan"},
                                             {"umlaut", "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC"}}));
    out.push_back(fixtures::stringsCsvBytes({{"only", "no bom"}}, false) + "key_without_text\r\nlast;no end");
}
