#include "fuzz/seeds/seed_registry.h"

NL_FUZZ_SEEDS(fuzz_settings) {
    out.push_back("game_cursor\t= true\r\nsnd_volume\t= 0.750000\r\nscr_windowed\t= false\r\nmus_volume\t= 0.450000\r\n");
    out.push_back("; comment\r\n[section]\r\n  name = \"a b; c\" ; trailing\n\rkey_only\r\r\"quoted key\" = x\"y\n");
    // Keys that read back only when written quoted.
    out.push_back(" \";not a comment\" = 1\r\n  [not_a_section = 2\r\n\"\" = empty key\r\n\"a=b\"\t= \"\"\r\n");
    out.push_back("  [bare\"quote = 2\r\n");
}

NL_FUZZ_SEEDS(fuzz_csv) {
    out.push_back("\xEF\xBB\xBFkey;text\r\napp_name;\"Night \"\"loom\"\"\"\r\nmenu_sound;Sound\r\n");
    out.push_back("a;b;c\r\n\"multi\r\nline\";;x\r\nab\"cd\";e");
    // A grid far beyond the cell cap from 90 KB of separators and line ends.
    std::string grid(30000, ';');
    for (int i = 0; i < 30000; ++i) grid += "\r\n";
    out.push_back(grid);
    // One cell of nothing but escaped quotes (kept below the grid's size, so that the
    // largest seed, which sets how long the fuzzer's inputs grow, stays near 90 KB).
    std::string quotes = "\"";
    quotes.append(64 * 1024 - 2, '"');
    out.push_back(quotes + "\"");
}
