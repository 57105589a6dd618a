/*
 * Checks the localized texts from the semicolon-separated "strings.csv" to the UTF-16 string a key
 * gives. Most tests write a table into a temporary folder, mount it through a loose-file and an
 * archive provider, let CGameLocalizer::Initialize read it and compare what Localize returns. The
 * localizer, the report observer and the list of providers are shared by the whole process, so the
 * fixture sets the observer before each test and undoes the three of them afterwards. A test may
 * initialize several times: each mount replaces the providers of the one before. The unescaping
 * and the bare table are also tested directly, without a file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/report_error.h"
#include "engine/filesystem/file.h"
#include "engine/filesystem/pak_provider.h"
#include "engine/filesystem/storage_provider.h"
#include "game/ui/game_localizer.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/pak_fixture.h"
#include "tests/fixtures/strings_csv_writer.h"

namespace fs = zephra::filesystem;

namespace {

// Filled by collect, which as a plain function pointer has no other place to put what it receives.
std::vector<std::string> g_reports;

// Joins the first two arguments as "op|detail", with null taken as empty, and drops the third.
void collect(const char* op, const char* d1, const char*) {
    g_reports.push_back(std::string(op ? op : "") + "|" + (d1 ? d1 : ""));
}

// Copies the result at once, because the next Localize call writes over the same buffer.
std::u16string localize(const char* key) {
    return CGameLocalizer::Localize(key);
}

const std::u16string kPlaceholder = u"< NOT LOCALIZED >";

// A folder of game data with "strings.csv", mounted as the game mounts it.
class LocalizerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_reports.clear();
        SetReportObserver(&collect);
    }
    void TearDown() override {
        // The providers are still alive here: the fixture's members are destroyed only after
        // TearDown, by which time the registry no longer points at them.
        CGameLocalizer::Shutdown();
        SetReportObserver(nullptr);
        fs::resetProviders();
    }

    void mount(const fixtures::TempDir& dir) {
        // The registry holds raw pointers, so it is emptied before the assignments below destroy
        // the earlier providers.
        fs::resetProviders();
        pak_ = std::make_unique<CCorvexPakProvider>(EngineString(dir.path().c_str()));
        loose_ = std::make_unique<CCorvexStorageProvider>(EngineString(dir.path().c_str()));
        fs::registerProvider(loose_.get());
        fs::registerProvider(pak_.get());
    }

    // Returns what Initialize returns, so it serves for tables that must fail as well. Each call
    // takes a new folder, so no file of an earlier call can be found.
    bool initializeWith(const std::string& csv) {
        dirs_.push_back(std::make_unique<fixtures::TempDir>());
        EXPECT_TRUE(fixtures::writeFile(dirs_.back()->file("text/strings.csv"), csv));
        mount(*dirs_.back());
        return CGameLocalizer::Initialize();
    }

    // Declared before the providers and so destroyed after them: a folder outlives the providers
    // that read from it.
    std::vector<std::unique_ptr<fixtures::TempDir>> dirs_;
    std::unique_ptr<CCorvexPakProvider> pak_;
    std::unique_ptr<CCorvexStorageProvider> loose_;
};

}  // namespace

TEST_F(LocalizerTest, LooksUpKeysFromACrLfFileWithAByteOrderMark) {
    // The byte order mark has to be dropped, or the first key would not match "app_name". Inside
    // quotes a semicolon or line break belongs to the text and a doubled quote stands for one. The
    // "umlaut" literal is split because the "e" would otherwise be read as another digit of the
    // hex escape.
    const std::string csv =
        "\xEF\xBB\xBF"
        "app_name;Night Loom\r\n"
        "menu_sound;Sound;ignored third column\r\n"
        "menu_sound;Second row of the key\r\n"
        "quoted;\"Semi;colon and \"\"quotes\"\"\"\r\n"
        "multi;\"Two\r\nlines\"\r\n"
        "two_lines;First line\\nSecond line\r\n"
        "no_text\r\n"
        "empty_text;\r\n"
        ";orphan text\r\n"
        "Upper;Case matters\r\n"
        "umlaut;Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC\r\n"
        "last;no line end";
    ASSERT_TRUE(initializeWith(csv));
    // The empty key gives the placeholder although the file has a row with an empty key, ";orphan
    // text". Keys compare by case, so "upper" does not find "Upper".
    struct Case {
        const char* key;
        std::u16string text;
    } cases[] = {
        {"app_name", u"Night Loom"},
        {"menu_sound", u"Sound"},  // the first row of a key wins
        {"quoted", u"Semi;colon and \"quotes\""},
        {"multi", u"Two\r\nlines"},
        {"two_lines", u"First line\nSecond line"},
        {"no_text", u""},  // a key without a text cell is empty, not the placeholder
        {"empty_text", u""},
        {"umlaut", u"Gr\u00FC\u00DFe \u20AC"},
        {"last", u"no line end"},
        {"Upper", u"Case matters"},
        {"upper", kPlaceholder},
        {"missing_key", kPlaceholder},
        {"", kPlaceholder},
        {nullptr, kPlaceholder},
    };
    for (const Case& c : cases) EXPECT_EQ(localize(c.key), c.text) << (c.key ? c.key : "(null)");
    // Rows without text or without a key are not errors.
    EXPECT_TRUE(g_reports.empty());
}

// A backslash with n, t, r or another backslash is replaced as a pair and not looked at again;
// before other characters, or at the end, it stays. Three backslashes and an n thus give one
// backslash and a line feed.
TEST_F(LocalizerTest, UnescapesFromLeftToRight) {
    struct Case {
        const char* cell;
        const char* text;
    } cases[] = {
        {"a\\nb", "a\nb"},
        {"tab\\there", "tab\there"},
        {"cr\\r", "cr\r"},
        {"one\\\\two", "one\\two"},
        {"\\\\n", "\\n"},  // two backslashes and n: one backslash, then n
        {"\\\\\\n", "\\\n"},
        {"keep \\q and \\\"", "keep \\q and \\\""},
        {"trailing\\", "trailing\\"},
        {"\\", "\\"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(LocalizedStringTable::unescape(c.cell).c_str(), c.text) << c.cell;
}

// One of the 512 units holds the terminator, which leaves 511 for text. The limit counts UTF-16
// units and not bytes: 600 two-byte letters are 1200 bytes in the file, yet 511 of them come back.
TEST_F(LocalizerTest, ResultsShareOneBufferOf512Units) {
    std::string longText(600, 'x');
    std::string longWide;
    for (int i = 0; i < 600; ++i) longWide += "\xD0\x96";  // two bytes each, one unit
    ASSERT_TRUE(initializeWith("first;One\r\nsecond;Two\r\nlong;" + longText + "\r\nwide;" + longWide + "\r\n"));
    // Kept as a raw pointer on purpose, to show that the second lookup changes what the first one
    // returned.
    const char16_t* a = CGameLocalizer::Localize("first");
    EXPECT_EQ(std::u16string(a), u"One");
    const char16_t* b = CGameLocalizer::Localize("second");
    EXPECT_EQ(a, b);  // callers copy what they keep
    EXPECT_EQ(std::u16string(a), u"Two");
    EXPECT_EQ(localize("long"), std::u16string(511, u'x'));
    EXPECT_EQ(localize("wide"), std::u16string(511, u'\u0416'));
}

TEST_F(LocalizerTest, FailuresLeaveEveryTextUnlocalized) {
    // 30,000 separators and 30,000 line ends in 90 KB: a grid of 900 million cells.
    const std::string hugeGrid = "app_name;Night Loom" + std::string(30000, ';') + [] {
        std::string breaks;
        for (int i = 0; i < 30000; ++i) breaks += "\r\n";
        return breaks;
    }();
    struct Case {
        const char* name;
        const char* csv;  // null: no "strings.csv" at all
        // A file that reads well but has no text column, or is empty, fails without a report. A
        // missing, malformed or oversized one is reported.
        bool reported;
    } cases[] = {
        {"missing file", nullptr, true},
        {"one column", "app_name\r\nmenu_sound\r\n", false},
        {"empty file", "", false},
        {"junk after a quote", "app_name;\"Night\"Loom\r\n", true},
        {"grid beyond the cell cap", hugeGrid.c_str(), true},
    };
    for (const Case& c : cases) {
        g_reports.clear();
        // Starting from a good table shows that a failed Initialize also drops the texts loaded
        // before it.
        ASSERT_TRUE(initializeWith("app_name;Night Loom\r\n"));  // an earlier good table
        ASSERT_EQ(localize("app_name"), u"Night Loom");
        if (c.csv) {
            EXPECT_FALSE(initializeWith(c.csv)) << c.name;
        } else {
            dirs_.push_back(std::make_unique<fixtures::TempDir>());
            // A new, empty folder, so neither provider can find the file.
            mount(*dirs_.back());
            EXPECT_FALSE(CGameLocalizer::Initialize()) << c.name;
        }
        EXPECT_EQ(localize("app_name"), kPlaceholder) << c.name;
        EXPECT_EQ(localize("menu_sound"), kPlaceholder) << c.name;
        bool sawReport = false;
        // Other reports may be in the list too; only the localizer's own one counts here.
        for (const std::string& r : g_reports) sawReport |= r == "CGameLocalizer::Initialize|strings.csv";
        EXPECT_EQ(sawReport, c.reported) << c.name;
    }
    // With no table at all, a lookup must still give the placeholder.
    CGameLocalizer::Shutdown();
    EXPECT_EQ(CGameLocalizer::Table(), nullptr);
    EXPECT_EQ(localize("app_name"), kPlaceholder);
}

TEST_F(LocalizerTest, ASecondInitializeReplacesTheFirstTable) {
    ASSERT_TRUE(initializeWith("app_name;First\r\nonly_first;Here\r\n"));
    LocalizedStringTable* first = CGameLocalizer::Table();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(initializeWith("app_name;Second\r\n"));
    EXPECT_EQ(localize("app_name"), u"Second");
    EXPECT_EQ(localize("only_first"), kPlaceholder);  // nothing of the earlier table lingers
}

TEST_F(LocalizerTest, ReadsTheTableFromAnArchive) {
    // The folder holds no loose "strings.csv", so the texts can only come out of the archive.
    fixtures::TempDir dir;
    // The writer's quoting has to survive the parser: a semicolon, quotes and a line break inside
    // cells. The last text holds a backslash and a t, which become a tab on loading.
    const std::string csv = fixtures::stringsCsvBytes({{"menu_play", "Play"},
                                                       {"menu_quit", "Quit; \"now\""},
                                                       {"hint", "Look\r\nclosely"},
                                                       {"tip", "Drag\\tthe \\\\piece"}});
    ASSERT_TRUE(fixtures::writePak(dir.file("data/text.pak"), {{"text/strings.csv", csv, true, true}}));
    mount(dir);
    ASSERT_TRUE(CGameLocalizer::Initialize());
    EXPECT_EQ(localize("menu_play"), u"Play");
    EXPECT_EQ(localize("menu_quit"), u"Quit; \"now\"");
    EXPECT_EQ(localize("hint"), u"Look\r\nclosely");
    EXPECT_EQ(localize("tip"), u"Drag\tthe \\piece");
}

TEST(LocalizedStringTable, ClearFreesEntriesAndTheDefaultText) {
    LocalizedStringTable table;
    EXPECT_STREQ(table.text("anything"), "< NOT LOCALIZED >");
    // After clear the default text is gone as well, so a lookup gives an empty string, still not
    // null.
    table.clear();
    EXPECT_STREQ(table.text("anything"), "");
    EXPECT_TRUE(table.heads.empty());
}
