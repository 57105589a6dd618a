/*
 * Checks that BoundedReader decodes little-endian fields alike from memory and from an open file,
 * and that it never reads past the end. A failure sticks: once a read asks for more than is left,
 * later reads give zero, so callers can test failed() once after a run of fields.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/filesystem/bounded_reader.h"
#include "engine/filesystem/storage_file.h"
#include "tests/fixtures/fixture_files.h"

using zephra::filesystem::BoundedReader;

namespace {
const unsigned char kRecord[] = {
    0x7F,                    // u8
    0x34, 0x12,              // u16
    0x78, 0x56, 0x34, 0x12,  // u32
    0xFE, 0xFF, 0xFF, 0xFF,  // s32 -2
    0x00, 0x00, 0xC0, 0x3F,  // f32 1.5
    'a', 'b', 'c', 'd',      // text field of 4, no terminator
    0x02, 0x00, 0x00, 0x00,  // count 2
};

// Reads the fields in the order kRecord stores them and consumes the reader, so each source needs
// a fresh one.
void expectRecord(BoundedReader& r) {
    EXPECT_EQ(r.u8(), 0x7F);
    EXPECT_EQ(r.u16(), 0x1234);
    EXPECT_EQ(r.u32(), 0x12345678u);
    EXPECT_EQ(r.s32(), -2);
    EXPECT_EQ(r.f32(), 1.5f);
    char text[4];
    // The whole 4-byte field is consumed, but the array keeps 3 characters to leave room for the
    // terminator.
    EXPECT_TRUE(r.readText(text, 4));
    EXPECT_STREQ(text, "abc");
    EXPECT_EQ(r.count(1), 0u);  // two elements of one byte, but nothing is left
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.u8(), 0);  // sticky
}
}  // namespace

TEST(BoundedReader, FieldsFromMemoryAndFromFileAgree) {
    BoundedReader memory(kRecord, sizeof kRecord);
    expectRecord(memory);

    fixtures::TempDir dir;
    // The length is passed explicitly because the record contains zero bytes, which would end a C
    // string early.
    fixtures::writeFile(dir.file("r.bin"), std::string(reinterpret_cast<const char*>(kRecord), sizeof kRecord));
    zephra::filesystem::StorageFile file(dir.file("r.bin").c_str(), nullptr);
    ASSERT_TRUE(file.open());
    BoundedReader fromFile(&file);
    expectRecord(fromFile);
}

TEST(BoundedReader, ShortReadFailsAndSticks) {
    const unsigned char bytes[] = {1, 2, 3};
    BoundedReader r(bytes, sizeof bytes);
    EXPECT_EQ(r.u16(), 0x0201);
    EXPECT_EQ(r.u32(), 0u);
    EXPECT_TRUE(r.failed());
    EXPECT_EQ(r.u8(), 0);  // the one byte left is not handed out after a failure
}

TEST(BoundedReader, CountCheckedAgainstBytesLeft) {
    // A count of 2 followed by 8 bytes: 2 x 4 = 8 just fits, while 2 x 5 = 10 does not.
    unsigned char bytes[4 + 8] = {2, 0, 0, 0};
    {
        BoundedReader r(bytes, sizeof bytes);
        EXPECT_EQ(r.count(4), 2u);
        EXPECT_TRUE(r.ok());
    }
    {
        BoundedReader r(bytes, sizeof bytes);
        EXPECT_EQ(r.count(5), 0u);
        EXPECT_TRUE(r.failed());
    }
    {
        // A huge count times a large element doesn't wrap around.
        unsigned char huge[] = {0xFF, 0xFF, 0xFF, 0xFF};
        BoundedReader r(huge, sizeof huge);
        EXPECT_EQ(r.count(0x10000), 0u);
        EXPECT_TRUE(r.failed());
    }
}

TEST(BoundedReader, TextFieldIntoFixedString) {
    const char bytes[8] = {'n', 'a', 'm', 'e', 'x', 'y', 'z', 'w'};
    BoundedReader r(bytes, sizeof bytes);
    FixedString<4> small;
    EXPECT_TRUE(r.readText(small, 6));  // keeps 3 characters, skips the rest of the field
    EXPECT_STREQ(small.c_str(), "nam");
    EXPECT_EQ(r.position(), 6u);
    FixedString<16> big;
    // Only 2 bytes are left for a field of 4, so the read fails and the target is set to empty.
    EXPECT_FALSE(r.readText(big, 4));
    EXPECT_STREQ(big.c_str(), "");
}

TEST(BoundedReader, SeekAndSkipStayInside) {
    const char bytes[6] = {};
    BoundedReader r(bytes, sizeof bytes);
    // The end itself is a valid position; only going beyond it fails.
    EXPECT_TRUE(r.seek(6));
    EXPECT_EQ(r.remaining(), 0u);
    EXPECT_TRUE(r.seek(2));
    EXPECT_TRUE(r.skip(4));
    EXPECT_FALSE(r.skip(1));
    EXPECT_TRUE(r.failed());
}

TEST(BoundedReader, ClosedFileFails) {
    fixtures::TempDir dir;
    fixtures::writeFile(dir.file("r.bin"), "abcd");
    zephra::filesystem::StorageFile file(dir.file("r.bin").c_str(), nullptr);
    // The file must be opened before a reader is built on it, otherwise the reader starts out
    // failed.
    BoundedReader r(&file);
    EXPECT_TRUE(r.failed());
    std::vector<uint8_t> all;
    // Unlike the reader, readWholeFile opens the closed file itself and leaves it closed
    // afterwards.
    EXPECT_TRUE(zephra::filesystem::readWholeFile(&file, all));
    EXPECT_EQ(std::string(all.begin(), all.end()), "abcd");
    EXPECT_FALSE(file.isOpen());
}
