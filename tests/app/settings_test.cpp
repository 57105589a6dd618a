/*
 * Feeds text to the settings parser, saves the table to a temporary "game.ini" and compares the
 * exact bytes or the values read back. Parsing, setting, saving and loading act on one
 * process-wide table, reached through the inifile functions and GetSettingsTable. Tests that
 * reload a file therefore clear the table between saving and loading, or old entries would pass
 * for loaded ones. Failed loads and saves are checked for what they leave untouched, in the table
 * as well as on disk.
 */
#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

#include "engine/app/settings_table.h"
#include "engine/filesystem/storage_file.h"
#include "tests/fixtures/fixture_files.h"

namespace inifile = zephra::app::inifile;

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Cleared on both sides of a test because the table outlives the fixture: an entry left behind
    // would show up in the next saved file.
    void SetUp() override { inifile::clear(); }
    void TearDown() override { inifile::clear(); }

    // A missing key gives a null pointer, from which no std::string may be built. The marker also
    // keeps it apart from an empty value: "key_only" yields "", while a commented-out key yields
    // "<absent>".
    static std::string value(const char* key) {
        const char* v = inifile::getString(key);
        return v ? v : "<absent>";
    }

    static void parse(const std::string& text) { inifile::parse(text.data(), static_cast<uint32_t>(text.size())); }

    // Reads the file while the StorageFile is still in scope, so save must have put the whole
    // content in place by the time it returns. Repeated calls in one test write to the same path.
    std::string saveToText() {
        std::string path = dir.file("game.ini");
        zephra::filesystem::StorageFile file(path.c_str(), nullptr);
        EXPECT_TRUE(inifile::save(file));
        return fixtures::readFile(path);
    }

    fixtures::TempDir dir;
};

TEST_F(SettingsTest, LineForms) {
    struct Row {
        std::string line;
        std::string key;
        std::string expected;
    };
    // Some rows sit right at a boundary. A ';' in the first column makes a comment, but after a
    // blank " ;x = 5" sets x. A quote counts only at the start of a token, so x"y keeps it, and an
    // unclosed one runs to the end. Keys may have 31 characters; the one of 32 drops its entry
    // instead of being cut.
    const Row rows[] = {
        {"snd_volume\t= 0.600000", "snd_volume", "0.600000"},
        {"snd_volume=0.6", "snd_volume", "0.6"},
        {"snd_volume 0.6", "snd_volume", "0.6"},
        {"  snd_volume = 0.6 ; a comment", "snd_volume", "0.6"},
        {"name = \"a b; c\"", "name", "a b; c"},
        {"name = \"unclosed value", "name", "unclosed value"},
        {"name = x\"y", "name", "x\"y"},
        {"; snd_volume = 1", "snd_volume", "<absent>"},
        {"[section]", "section]", "<absent>"},
        {" ;x = 5", "x", "5"},
        {"key_only", "key_only", ""},
        {"k = \"\"", "k", ""},
        {"0123456789012345678901234567890 = kept", "0123456789012345678901234567890", "kept"},
        {"01234567890123456789012345678901 = dropped", "01234567890123456789012345678901", "<absent>"},
    };
    for (const Row& r : rows) {
        // Several rows share the key snd_volume. Without this, the comment row would find the 0.6
        // of an earlier row.
        inifile::clear();
        parse(r.line);
        EXPECT_EQ(value(r.key.c_str()), r.expected) << r.line;
    }
}

TEST_F(SettingsTest, LineBreaksPairAndALaterLineWins) {
    // Mixes CR LF, LF CR, CR CR and a run of three LF, and ends without a line break, so the last
    // entry must be taken at the end of the text too.
    parse("a=1\r\nb=2\n\rc=3\r\rd=4\n\n\ne=5\na=6");
    EXPECT_EQ(value("a"), "6");
    EXPECT_EQ(value("b"), "2");
    EXPECT_EQ(value("c"), "3");
    EXPECT_EQ(value("d"), "4");
    EXPECT_EQ(value("e"), "5");
}

TEST_F(SettingsTest, TooLongValueIsSkipped) {
    // 255 characters is the longest value kept. One more loses the entry, so the key reads as
    // absent and not as a shortened value.
    parse("v = " + std::string(255, 'x') + "\r\nw = " + std::string(256, 'y'));
    EXPECT_EQ(value("v").size(), 255u);
    EXPECT_EQ(value("w"), "<absent>");
}

TEST_F(SettingsTest, BoolsIgnoreCaseFloatsParseLeadingNumber) {
    parse("scr_windowed = TRUE\r\ngame_cursor = yes\r\nsnd_volume = 0.25junk");
    EXPECT_TRUE(inifile::getBool("scr_windowed"));
    EXPECT_FALSE(inifile::getBool("game_cursor"));
    EXPECT_FALSE(inifile::getBool("missing"));
    EXPECT_FLOAT_EQ(inifile::getFloat("snd_volume"), 0.25f);
    EXPECT_FLOAT_EQ(inifile::getFloat("missing"), 0.0f);
    // Floats are stored as text with six decimals, which is also the form they take in the saved
    // file.
    inifile::setFloat("half", 0.5f);
    EXPECT_EQ(value("half"), "0.500000");
}

// The first run writes the four defaults in the table's walk order (buckets 6, 9, 11, 12).
TEST_F(SettingsTest, FirstRunFileBytes) {
    // The whole file is compared, so the tab before '=', the CR LF endings and the order of the
    // lines are all fixed here. A change to the hash or the bucket count can reorder them.
    inifile::set("game_cursor", "true");
    inifile::setFloat("snd_volume", 0.75f);
    inifile::set("scr_windowed", "false");
    inifile::setFloat("mus_volume", 0.45f);
    EXPECT_EQ(saveToText(),
              "game_cursor\t= true\r\n"
              "snd_volume\t= 0.750000\r\n"
              "scr_windowed\t= false\r\n"
              "mus_volume\t= 0.450000\r\n");
}

TEST_F(SettingsTest, RoundTripKeepsUnknownKeysQuotesAndEmptyValues) {
    parse("player_note = \"a b; c\"\r\nempty = \"\"\r\nsnd_volume = 0.3\r\n");
    std::string written = saveToText();
    // Searches for single lines, since where they stand in the file depends on the table's walk
    // order.
    EXPECT_NE(written.find("player_note\t= \"a b; c\"\r\n"), std::string::npos);
    EXPECT_NE(written.find("empty\t= \"\"\r\n"), std::string::npos);
    inifile::clear();
    zephra::filesystem::StorageFile file(dir.file("game.ini").c_str(), nullptr);
    ASSERT_TRUE(inifile::load(file));
    EXPECT_EQ(value("player_note"), "a b; c");
    EXPECT_EQ(value("empty"), "");
    // Still "0.3" and not "0.300000": a parsed value is kept as its text and is not reformatted
    // through a float.
    EXPECT_EQ(value("snd_volume"), "0.3");
}

// Keys that only a quoted token gives (blanks, separators, a leading ';', nothing at
// all) are written quoted, and a key starting with '[' after a blank, so that each comes
// back as itself and not as another key, a comment or a section line.
TEST_F(SettingsTest, KeysThatNeedQuotesReadBack) {
    struct Case {
        const char* key;
        // The whole file expected, as the key is the only one in the table. A quote inside a key
        // needs no quoting, because it opens a token only at its start.
        const char* line;  // as written
    } cases[] = {
        {"two words", "\"two words\"\t= v\r\n"},
        {";not a comment", "\";not a comment\"\t= v\r\n"},
        {"[not a section]", "\"[not a section]\"\t= v\r\n"},
        {"a=b", "\"a=b\"\t= v\r\n"},
        {"tab\there", "\"tab\there\"\t= v\r\n"},
        {"", "\"\"\t= v\r\n"},
        {"plain[", "plain[\t= v\r\n"},
        {"[bare", " [bare\t= v\r\n"},
        {"[with\"quote", " [with\"quote\t= v\r\n"},
        {"quote\"inside", "quote\"inside\t= v\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        inifile::clear();
        inifile::set(c.key, "v");
        EXPECT_EQ(saveToText(), c.line);
        inifile::clear();
        zephra::filesystem::StorageFile file(dir.file("game.ini").c_str(), nullptr);
        ASSERT_TRUE(inifile::load(file));
        EXPECT_EQ(value(c.key), "v");
        // Finding the key is not enough: a line read wrongly could also leave a second entry, such
        // as "a" from "a=b".
        int entries = 0;
        GetSettingsTable().forEach([&](SettingsTable::Node*) { ++entries; });
        EXPECT_EQ(entries, 1);
    }
}

// Only a regular file is read: a FIFO standing as "game.ini" is refused at once instead of
// waiting for a writer, and the defaults stay.
TEST_F(SettingsTest, AFifoInPlaceOfTheFileIsNotRead) {
    const std::string path = dir.file("game.ini");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // Gives the refused load something to lose; the value must survive it.
    inifile::set("snd_volume", "0.750000");
    zephra::filesystem::StorageFile file(path.c_str(), nullptr);
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(inifile::load(file));
    EXPECT_EQ(value("snd_volume"), "0.750000");
    // Saving puts a regular file in its place.
    EXPECT_EQ(saveToText(), "snd_volume\t= 0.750000\r\n");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(SettingsTest, EmptyTableWritesAnEmptyFile) {
    // saveToText also expects save to report success, so having nothing to write is no failure.
    EXPECT_EQ(saveToText(), "");
}

// A save that cannot be completed (here a folder has the file's name) leaves what was there
// as it was, and no temporary file behind. A folder at the temporary name does not stop it.
TEST_F(SettingsTest, FailedSaveKeepsTheOldFile) {
    std::string path = dir.file("game.ini");
    // Writing "game.ini/kept" makes "game.ini" a folder, which a file can't replace. With
    // "game.ini.tmp" taken by a folder as well, the save needs another temporary name, and
    // "game.ini.tmp-2" must be gone afterwards.
    fixtures::writeFile(dir.file("game.ini/kept"), "x");
    fixtures::writeFile(dir.file("game.ini.tmp/blocker"), "y");
    inifile::set("snd_volume", "0.9");
    zephra::filesystem::StorageFile file(path.c_str(), nullptr);
    EXPECT_FALSE(inifile::save(file));
    EXPECT_EQ(fixtures::readFile(dir.file("game.ini/kept")), "x");
    EXPECT_EQ(fixtures::readFile(dir.file("game.ini.tmp/blocker")), "y");
    EXPECT_FALSE(fixtures::fileExists(dir.file("game.ini.tmp-2")));
}

TEST_F(SettingsTest, MissingFileFailsAndKeepsTheTable) {
    inifile::set("snd_volume", "0.750000");
    zephra::filesystem::StorageFile file(dir.file("absent.ini").c_str(), nullptr);
    EXPECT_FALSE(inifile::load(file));
    EXPECT_EQ(value("snd_volume"), "0.750000");
}

TEST_F(SettingsTest, LargeFileIsReadWhole) {
    std::string text;
    for (int i = 0; i < 600; ++i) text += "key" + std::to_string(i) + " = value" + std::to_string(i) + "\r\n";
    // Guards the premise of the test: the 600 lines come to 11180 bytes, so one read of 8192 would
    // not reach key599.
    ASSERT_GT(text.size(), 8192u);
    std::string path = dir.file("big.ini");
    fixtures::writeFile(path, text);
    zephra::filesystem::StorageFile file(path.c_str(), nullptr);
    ASSERT_TRUE(inifile::load(file));
    EXPECT_EQ(value("key0"), "value0");
    EXPECT_EQ(value("key599"), "value599");
}

}  // namespace
