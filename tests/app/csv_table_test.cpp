/*
 * Checks how CsvTable turns text into a grid and reads numbers from it, and how Profiler turns
 * counts into averages, against literal expected values. Parsed text comes back from cells as one
 * flat list, so a whole grid is compared at once. The CsvTable tests work on tables of their own,
 * whereas the profiler's sections outlive a call, so its test resets them at both ends.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/profiler.h"
#include "engine/filesystem/csv_table.h"

namespace {

// Cells as text, "<null>" for a cell the text does not reach.
std::vector<std::string> cells(const CsvTable& t) {
    std::vector<std::string> out;
    for (uint32_t r = 0; r < t.rows(); ++r)
        for (uint32_t c = 0; c < t.columns(); ++c) {
            const char* v = t.cell(c, r);
            out.push_back(v ? v : "<null>");
        }
    return out;
}

TEST(CsvTableTest, Grids) {
    struct Row {
        std::string text;
        uint32_t rows, columns;
        std::vector<std::string> cells;
    };
    // A CR LF pair outside quotes ends a row: a lone LF or CR stays in its cell, and a CR LF at
    // the very end adds no row. A row shorter than the first leaves null cells, unlike the empty
    // strings between two separators. Text before an opening quote is dropped, so ab"cd" reads as
    // cd.
    const Row rows[] = {
        {"a;b\r\nc;d", 2, 2, {"a", "b", "c", "d"}},
        {"a;b\r\nc", 2, 2, {"a", "b", "c", "<null>"}},
        {"a;b;c\r\nd", 2, 3, {"a", "b", "c", "d", "<null>", "<null>"}},
        {"a;b", 1, 2, {"a", "b"}},
        {"a;b\r\n", 1, 2, {"a", "b"}},
        {"a;;\r\n;x;", 2, 3, {"a", "", "", "", "x", ""}},
        {"\"x;\"\"y\"\"\";z", 1, 2, {"x;\"y\"", "z"}},
        {"ab\"cd\";e", 1, 2, {"cd", "e"}},
        {"\"two\r\nlines\";b\r\nc;d", 2, 2, {"two\r\nlines", "b", "c", "d"}},
        {"a\nb;c\rd", 1, 2, {"a\nb", "c\rd"}},
        {"\xEF\xBB\xBFk;v\r\nk2;v2", 2, 2, {"k", "v", "k2", "v2"}},
        {"", 0, 0, {}},
    };
    for (const Row& r : rows) {
        CsvTable t;
        ASSERT_TRUE(t.parse(r.text.data(), static_cast<uint32_t>(r.text.size()))) << r.text;
        EXPECT_EQ(t.rows(), r.rows) << r.text;
        EXPECT_EQ(t.columns(), r.columns) << r.text;
        EXPECT_EQ(cells(t), r.cells) << r.text;
    }
}

TEST(CsvTableTest, ClosingQuoteFollowedByOtherTextIsMalformed) {
    CsvTable t;
    std::string good = "a;b";
    // A grid is loaded first so that the zero rows below show the failed parse discarded it, not
    // that the table was never filled.
    ASSERT_TRUE(t.parse(good.data(), 3));
    std::string bad = "\"a\"b;c";
    EXPECT_FALSE(t.parse(bad.data(), static_cast<uint32_t>(bad.size())));
    EXPECT_EQ(t.rows(), 0u);
    EXPECT_EQ(t.cell(0, 0), nullptr);
}

TEST(CsvTableTest, NumbersAndOutOfGridReads) {
    std::string text = "1.5;x;-7.9\r\n1,25;;1e20";
    CsvTable t;
    ASSERT_TRUE(t.parse(text.data(), static_cast<uint32_t>(text.size())));
    float f = -1.0f;
    int i = -1;
    EXPECT_TRUE(t.getFloat(0, 0, &f));
    EXPECT_FLOAT_EQ(f, 1.5f);
    // The number readers take the row first, the reverse of cell: this is row 0, column 2, where
    // -7.9 is cut toward zero to -7.
    EXPECT_TRUE(t.getInt(0, 2, &i));
    EXPECT_EQ(i, -7);
    EXPECT_TRUE(t.getFloat(0, 1, &f));
    EXPECT_FLOAT_EQ(f, 0.0f);
    EXPECT_TRUE(t.getFloat(1, 0, &f));
    EXPECT_FLOAT_EQ(f, 1.0f);
    // The setting acts on later reads of text already parsed: 1,25 gave 1 while the comma ended
    // the number and now gives 1.25.
    t.setDecimalComma(true);
    EXPECT_TRUE(t.getFloat(1, 0, &f));
    EXPECT_FLOAT_EQ(f, 1.25f);
    EXPECT_TRUE(t.getInt(1, 2, &i));
    EXPECT_EQ(i, 0);  // beyond the int range
    EXPECT_FALSE(t.getFloat(5, 0, &f));
    EXPECT_FALSE(t.getCell(3, 0, nullptr));
}

// A text whose first row and line ends multiply into more cells than the cap is refused
// before the grid is allocated; one at the cap is a table like any other.
TEST(CsvTableTest, GridsBeyondTheCellCapAreRefused) {
    auto grid = [](uint32_t columns, uint32_t rows) {
        // Later rows hold a single v, which keeps the text small: 30001 x 30001 asks for about 900
        // million cells with 120001 bytes.
        std::string text = "k" + std::string(columns - 1, ';');
        for (uint32_t r = 1; r < rows; ++r) text += "\r\nv";
        return text;
    };
    // The cap is 4194304 cells, so a 2049th column goes over it by 2048 and a single column of
    // 4194305 rows by just one.
    struct Case {
        uint32_t columns, rows;
        bool parses;
    } cases[] = {
        {2048, 2048, true},  // exactly the cap
        {2049, 2048, false},
        {30001, 30001, false},
        {1, 4194305, false},
    };
    static_assert(CsvTable::kMaxCells == 2048u * 2048u, "the table's rows follow the cap");
    for (const Case& c : cases) {
        std::string text = grid(c.columns, c.rows);
        CsvTable t;
        ASSERT_TRUE(t.parse("a;b", 3));
        EXPECT_EQ(t.parse(text.data(), static_cast<uint32_t>(text.size())), c.parses) << c.columns << "x" << c.rows;
        if (c.parses) {
            EXPECT_EQ(t.columns(), c.columns);
            EXPECT_EQ(t.rows(), c.rows);
            EXPECT_STREQ(t.cell(0, c.rows - 1), "v");
            EXPECT_EQ(t.cell(1, c.rows - 1), nullptr);
        } else {
            EXPECT_EQ(t.rows(), 0u);
            EXPECT_EQ(t.columns(), 0u);
            EXPECT_EQ(t.cell(0, 0), nullptr);
        }
    }
}

// Every escaped quote is removed in place; a megabyte of them still reads back exactly.
TEST(CsvTableTest, ManyEscapedQuotesReadBackExactly) {
    const size_t pairs = 512 * 1024;
    std::string text = "\"";
    // These 1048576 quote characters must read back as 524288. Shifting the rest of the text once
    // per pair would move about 275 billion bytes, so the removal needs to stay linear.
    for (size_t i = 0; i < pairs; ++i) text += "\"\"";
    text += "\";x\r\n\"a\"\"b\";\"\"";
    CsvTable t;
    ASSERT_TRUE(t.parse(text.data(), static_cast<uint32_t>(text.size())));
    ASSERT_EQ(t.rows(), 2u);
    ASSERT_EQ(t.columns(), 2u);
    EXPECT_EQ(std::string(t.cell(0, 0)), std::string(pairs, '"'));
    EXPECT_STREQ(t.cell(1, 0), "x");
    EXPECT_STREQ(t.cell(0, 1), "a\"b");
    EXPECT_STREQ(t.cell(1, 1), "");
}

TEST(CsvTableTest, SetCellReusesABufferThatIsLongEnough) {
    CsvTable t;
    ASSERT_TRUE(t.resize(2, 1));
    t.setCell(0, 0, "long text");
    const char* before = t.cell(0, 0);
    t.setCell(0, 0, "short");
    // The same address means the text was overwritten in place, so a pointer kept from an earlier
    // cell call now shows the new text.
    EXPECT_EQ(t.cell(0, 0), before);
    EXPECT_STREQ(t.cell(0, 0), "short");
    t.setCell(5, 5, "ignored");
    EXPECT_EQ(t.cell(1, 0), nullptr);
}

TEST(ProfilerTest, AveragesOverPeriodsOf32Frames) {
    Profiler::reset();
    int index = Profiler::addSection("RenderObjects");
    EXPECT_EQ(Profiler::addSection("RenderObjects"), index);
    for (int frame = 1; frame <= 32; ++frame) {
        // update moves the count into current and zeroes it, so the count has to be set again in
        // each frame.
        Profiler::section(index).count = 5;
        Profiler::update();
        EXPECT_FLOAT_EQ(Profiler::display(index).current, 5.0f);
        EXPECT_EQ(Profiler::section(index).count, 0u);
    }
    EXPECT_FLOAT_EQ(Profiler::display(index).average, 5.0f);
    for (int i = 1; i < Profiler::kMaxSections; ++i) Profiler::addSection(("s" + std::to_string(i)).c_str());
    EXPECT_EQ(Profiler::addSection("one too many"), -1);
    EXPECT_EQ(Profiler::sectionCount(), Profiler::kMaxSections);
    Profiler::reset();
}

}  // namespace
