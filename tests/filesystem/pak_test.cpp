/*
 * Checks the archive reader from the bottom up: the key stream, single packed blocks, entry files,
 * and the provider that finds archives in a folder and hands out their entries by file name. Most
 * tests write archives into a TempDir, construct a CCorvexPakProvider over it, and then open, read
 * and close the files it returns; the archives are on disk before the provider is constructed.
 * Damaged archives are made by cutting or patching bytes, which relies on the layout of an 8-byte
 * header, 84-byte directory records and then the data.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <lzo/lzo1x.h>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

#include "engine/core/report_error.h"
#include "engine/filesystem/file.h"
#include "engine/filesystem/pak.h"
#include "engine/filesystem/pak_keystream.h"
#include "engine/filesystem/pak_provider.h"
#include "engine/filesystem/storage_provider.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/pak_fixture.h"
#include "tools/pak_writer.h"

namespace fs = zephra::filesystem;
using fixtures::PakEntryInput;

namespace {

// Failures come back as marker texts, so a comparison with the expected contents fails and shows
// which step went wrong.
std::string readAll(fs::File* file) {
    if (!file) return "<none>";
    if (!file->open()) return "<open failed>";
    std::string out(file->size(), '\0');
    bool ok = file->read(out.data(), file->size());
    file->close();
    return ok ? out : "<read failed>";
}

// A global, because the report observer is a plain function pointer and can carry no state of its
// own.
int gReports = 0;
void countReport(const char*, const char*, const char*) { ++gReports; }

// Counts reports for as long as it lives. The destructor clears the observer instead of putting
// back an earlier one, so two counters must not overlap.
struct ReportCounter {
    ReportCounter() {
        gReports = 0;
        SetReportObserver(&countReport);
    }
    ~ReportCounter() { SetReportObserver(nullptr); }
};

// Lowest byte first, as the archive's header and directory fields are laid out: 2 becomes the
// bytes 2, 0, 0, 0.
std::string u32le(uint32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
    return s;
}

}  // namespace

TEST(PakKeystream, BuiltOnceAndSelfInverse) {
    PakKeystream::build();
    EXPECT_TRUE(PakKeystream::isBuilt());
    const std::string data = fixtures::noiseBytes(5000);
    std::string twice(data.size(), '\0');
    unscramblePakData(twice.data(), data.data(), 5000, 123);
    EXPECT_NE(twice, data);
    // The data is combined with the key by XOR, so a second pass from the same first index
    // restores it. Source and destination are the same memory here, which the function has to
    // allow.
    unscramblePakData(twice.data(), twice.data(), 5000, 123);
    EXPECT_EQ(twice, data);
    // The index wraps at 4096.
    uint8_t a = 0, b = 0;
    // The input byte is zero, so what comes out is the key byte itself: index 4101 must give the
    // same one as index 5.
    unscramblePakData(&a, &a, 1, 5);
    unscramblePakData(&b, &b, 1, 4096 + 5);
    EXPECT_EQ(a, b);
}

// The wide, laid-out key gives byte for byte what the table gives, for runs of every shape:
// shorter than a register, across one or several wraps, from unaligned memory, in place or not.
TEST(PakKeystream, WideUnscrambleMatchesTheTableByteForByte) {
    // The offset shifts the destination away from alignment. Some cases sit right at the wrap: 129
    // bytes from index 4000 cross it after 96 bytes, and 4097 bytes from 4095 take one byte before
    // it and then a full cycle. First indexes above 4096 check that the start is reduced too:
    // 123456 falls on 576.
    struct Case {
        uint32_t count, firstIndex, offset;
    } cases[] = {{0, 0, 0},        {1, 4095, 0},       {31, 7, 1},         {128, 0, 0},        {129, 4000, 3},
                 {4096, 0, 0},     {4096, 1, 5},       {4097, 4095, 0},    {8191, 2048, 17},   {16384, 0, 0},
                 {16384, 100, 9},  {20011, 4096 + 3, 2}, {65536 + 77, 123456, 31}};
    const std::string data = fixtures::noiseBytes(70000, 9);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "count " << c.count << " first " << c.firstIndex << " offset " << c.offset);
        std::string expected(c.count, '\0');
        // The reference result, built one byte at a time from the unreduced index.
        for (uint32_t i = 0; i < c.count; ++i)
            expected[i] = static_cast<char>(static_cast<uint8_t>(data[i]) ^ PakKeystream::at(c.firstIndex + i));
        // The 64 spare bytes leave room for the largest offset, 31, and keep the indexing valid
        // when the count is 0.
        std::string out(c.count + 64, '\0');
        unscramblePakData(&out[c.offset], data.data(), c.count, c.firstIndex);
        EXPECT_EQ(out.substr(c.offset, c.count), expected);
        // The x bytes in front are guards: the last check of the loop shows that an in-place run
        // writes nothing before its start.
        std::string inPlace(c.offset, 'x');
        inPlace += data.substr(0, c.count);
        unscramblePakData(&inPlace[c.offset], &inPlace[c.offset], c.count, c.firstIndex);
        EXPECT_EQ(inPlace.substr(c.offset), expected);
        EXPECT_EQ(inPlace.substr(0, c.offset), std::string(c.offset, 'x'));
    }
}

// A block is one method byte followed by the payload. makePakBlock chooses the method by whether
// compression pays, and unpackPakBlock reads it back from that byte.
TEST(PakBlock, MethodsAndFallback) {
    const std::string text = fixtures::patternBytes(20000);
    const std::string noise = fixtures::noiseBytes(3000);
    std::string packed = paktool::makePakBlock(text);
    ASSERT_EQ(packed[0], kPakMethodLzo1x);
    EXPECT_LT(packed.size(), text.size() / 4);
    std::string stored = paktool::makePakBlock(noise);
    ASSERT_EQ(stored[0], kPakMethodStored);  // compression doesn't help noise
    // The payload unchanged plus the method byte, 3001 bytes in all.
    EXPECT_EQ(stored.size(), noise.size() + 1);

    std::string out(text.size(), '\0');
    // The length works in both directions: it goes in as the room in the output and comes back as
    // the number of bytes produced.
    uint32_t n = static_cast<uint32_t>(out.size());
    EXPECT_TRUE(unpackPakBlock(reinterpret_cast<const uint8_t*>(packed.data()), packed.size(),
                               reinterpret_cast<uint8_t*>(out.data()), &n));
    EXPECT_EQ(n, text.size());
    EXPECT_EQ(out, text);

    // Too little room: method 1 reports the overrun, method 0 copies what fits.
    n = 100;
    EXPECT_FALSE(unpackPakBlock(reinterpret_cast<const uint8_t*>(packed.data()), packed.size(),
                                reinterpret_cast<uint8_t*>(out.data()), &n));
    // The stored block holds 3000 bytes but there is room for 10. This counts as success, so a
    // caller that needs the whole payload has to compare the returned length.
    n = 10;
    EXPECT_TRUE(unpackPakBlock(reinterpret_cast<const uint8_t*>(stored.data()), stored.size(),
                               reinterpret_cast<uint8_t*>(out.data()), &n));
    EXPECT_EQ(n, 10u);
    EXPECT_EQ(out.substr(0, 10), noise.substr(0, 10));

    // A method byte of 2 is neither stored nor LZO and must be refused, although the payload would
    // fit the room given.
    const uint8_t unknown[] = {2, 1, 2, 3};
    n = 3;
    EXPECT_FALSE(unpackPakBlock(unknown, sizeof unknown, reinterpret_cast<uint8_t*>(out.data()), &n));
    // With a length of 0 there is not even a method byte to read.
    EXPECT_FALSE(unpackPakBlock(unknown, 0, reinterpret_cast<uint8_t*>(out.data()), &n));
}

TEST(PakEntries, EveryKindReadsBackByteForByte) {
    fixtures::TempDir dir;
    const std::string text = fixtures::patternBytes(30000);
    const std::string noise = fixtures::noiseBytes(9000);
    std::vector<PakEntryInput> inputs;
    int k = 0;
    // Two compression settings, two scramble settings and two kinds of data give eight entries, e0
    // to e7. The noise matters in the compressed half, where its block falls back to the stored
    // method.
    for (bool compress : {false, true})
        for (bool scramble : {false, true})
            for (const std::string* data : {&text, &noise}) {
                inputs.push_back({"dir\\e" + std::to_string(k++) + ".bin", *data, compress, scramble});
            }
    // Empty contents take both paths as well, since a size of 0 must open and read as success and
    // not as a damaged entry.
    inputs.push_back({"empty_streamed.bin", "", false, true});
    inputs.push_back({"empty_packed.bin", "", true, true});
    ASSERT_TRUE(fixtures::writePak(dir.file("data.pak"), inputs));

    CCorvexPakProvider provider(EngineString(dir.path().c_str()));
    ASSERT_EQ(provider.packageCount(), 1);
    for (const PakEntryInput& input : inputs) {
        SCOPED_TRACE(input.name);
        // The entries were written with backslashes, so the expected name goes through fromPath
        // first. The lookup then uses the file name alone, without the folder.
        EngineString path = EngineString::fromPath(input.name.c_str());
        fs::File* file = provider.open(path.PathFileName());
        ASSERT_NE(file, nullptr);
        EXPECT_STREQ(file->name().c_str(), path.c_str());
        EXPECT_EQ(file->size(), input.data.size());
        EXPECT_EQ(readAll(file), input.data);
        // The compressed flag alone decides the class. Noise that was packed with the stored
        // method still comes back as a CPakCompressedFile.
        EXPECT_EQ(dynamic_cast<CPakCompressedFile*>(file) != nullptr, input.compress);
    }
}

TEST(PakEntries, ScrambledStreamedReadInTwoPartsAcrossTheWrap) {
    fixtures::TempDir dir;
    // Longer than the 4096-byte key cycle, so reading the whole entry has to wrap.
    const std::string data = fixtures::noiseBytes(4200, 7);
    // The three bytes of pad.bin keep the data of m.ogg from being the first in the archive.
    ASSERT_TRUE(fixtures::writePak(dir.file("a.pak"), {{"pad.bin", "123", false, false}, {"m.ogg", data, false, true}}));
    CCorvexPakProvider provider(EngineString(dir.path().c_str()));
    fs::File* file = provider.open("m.ogg");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->open());
    std::string parts(4200, '\0');
    ASSERT_TRUE(file->read(parts.data(), 100));
    // The second read has to take up the key where the first left off. Starting it over would
    // garble everything after byte 100.
    ASSERT_TRUE(file->read(parts.data() + 100, 4100));
    EXPECT_EQ(parts, data);
    // The 20 bytes from 4090 straddle byte 4096 of the entry, now reached by a seek instead of by
    // reading on.
    ASSERT_TRUE(file->seek(4090));
    char tail[20];
    ASSERT_TRUE(file->read(tail, 20));
    EXPECT_EQ(std::string(tail, 20), data.substr(4090, 20));
    EXPECT_FALSE(file->open());  // already open
    EXPECT_TRUE(file->close());
    EXPECT_FALSE(file->read(tail, 1));
}

TEST(PakEntries, ReadPastTheEndFailsAndKeepsThePosition) {
    fixtures::TempDir dir;
    const std::string data = fixtures::patternBytes(64);
    // One scrambled streamed entry and one compressed entry, because the two kinds are served by
    // different code and must keep the same rules.
    ASSERT_TRUE(fixtures::writePak(dir.file("a.pak"), {{"s.bin", data, false, true}, {"c.bin", data, true, false}}));
    CCorvexPakProvider provider(EngineString(dir.path().c_str()));
    for (const char* name : {"s.bin", "c.bin"}) {
        SCOPED_TRACE(name);
        fs::File* file = provider.open(name);
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(file->open());
        char buf[16] = {};
        ASSERT_TRUE(file->seek(file->size() - 5));
        // Five bytes are left and ten are asked for. Nothing counts as read: the position stays at
        // 59, and the next read of five still gets the tail.
        EXPECT_FALSE(file->read(buf, 10));
        EXPECT_EQ(file->position(), file->size() - 5);
        EXPECT_TRUE(file->read(buf, 5));
        EXPECT_EQ(std::string(buf, 5), data.substr(59));
        EXPECT_TRUE(file->seek(1000));  // no check until the next read
        EXPECT_FALSE(file->read(buf, 1));
        // The failed read leaves even an out-of-range position alone, so a caller must seek back
        // before it can read again.
        EXPECT_EQ(file->position(), 1000u);
        file->close();
    }
}

TEST(PakEntries, StoredCompressedEntryHoldsThePayload) {
    fixtures::TempDir dir;
    paktool::PakWriter writer;
    // The zero byte has to come from the string constructor, since a literal that began with one
    // would end there. Size 8 counts the payload without the method byte.
    std::string block = std::string(1, '\0') + "payload!";
    // addRaw takes the finished block, so the test does not depend on which method the packer
    // would choose.
    writer.addRaw("m0.txt", kPakFlagCompressed, block, 8);
    ASSERT_TRUE(fixtures::writeFile(dir.file("a.pak"), writer.build()));
    CCorvexPakProvider provider(EngineString(dir.path().c_str()));
    EXPECT_EQ(readAll(provider.open("m0.txt")), "payload!");
}

TEST(PakEntries, StreamedReadCutShortByTheSystemFails) {
    fixtures::TempDir dir;
    const std::string data = fixtures::noiseBytes(1000);
    ASSERT_TRUE(fixtures::writePak(dir.file("a.pak"), {{"s.bin", data, false, false}}));
    CCorvexPakProvider provider(EngineString(dir.path().c_str()));
    fs::File* file = provider.open("s.bin");
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->open());
    // Header, one directory record and the first 500 data bytes remain. The cut comes after open,
    // so the entry's extent was still good when it was opened.
    ASSERT_EQ(truncate(dir.file("a.pak").c_str(), 8 + 84 + 500), 0);
    char buf[1000];
    EXPECT_TRUE(file->read(buf, 400));
    // Only 100 of these 400 bytes still exist. The read fails as a whole and the position stays at
    // 400.
    EXPECT_FALSE(file->read(buf, 400));
    EXPECT_EQ(file->position(), 400u);
    file->close();
}

// Within one folder the archive that sorts last takes precedence, so x.txt comes from data2.pak,
// while names found in just one archive stay visible. The extension must be lower case, and hidden
// archives and hidden folders are passed over, which leaves a package count of 2.
TEST(PakProvider, ArchiveSortShadowingAndLimits) {
    fixtures::TempDir dir;
    ASSERT_TRUE(fixtures::writePak(dir.file("data1.pak"), {{"x.txt", "one"}, {"only1.txt", "1"}}));
    ASSERT_TRUE(fixtures::writePak(dir.file("data2.pak"), {{"gui/x.txt", "two", true}, {"only2.txt", "2"}}));
    ASSERT_TRUE(fixtures::writePak(dir.file("upper.PAK"), {{"upper.txt", "u"}}));
    ASSERT_TRUE(fixtures::writePak(dir.file(".hidden.pak"), {{"hidden.txt", "h"}}));
    ASSERT_TRUE(fixtures::writePak(dir.file(".svn/svn.pak"), {{"svn.txt", "s"}}));
    CCorvexPakProvider provider(EngineString(dir.path().c_str()));
    EXPECT_EQ(provider.packageCount(), 2);
    EXPECT_EQ(readAll(provider.open("x.txt")), "two");
    EXPECT_EQ(readAll(provider.open("only1.txt")), "1");
    EXPECT_EQ(readAll(provider.open("only2.txt")), "2");
    // X.txt is here for a different reason from the others: lookups are case-sensitive, and the
    // entry is called x.txt.
    for (const char* absent : {"upper.txt", "hidden.txt", "svn.txt", "X.txt"})
        EXPECT_EQ(provider.open(absent), nullptr) << absent;
}

// The limit is eight archives. The one left out is p8.pak, last in name order, although a later
// name would win over an earlier one if both were open.
TEST(PakProvider, NinthArchiveIsNotOpened) {
    fixtures::TempDir dir;
    for (int i = 0; i < 9; ++i) {
        std::string name = "p" + std::to_string(i) + ".pak";
        ASSERT_TRUE(fixtures::writePak(dir.file(name), {{"e" + std::to_string(i) + ".txt", name}}));
    }
    CCorvexPakProvider provider(EngineString(dir.path().c_str()));
    EXPECT_EQ(provider.packageCount(), 8);
    for (int i = 0; i < 8; ++i) EXPECT_NE(provider.open(("e" + std::to_string(i) + ".txt").c_str()), nullptr);
    EXPECT_EQ(provider.open("e8.txt"), nullptr);
}

TEST(PakProvider, EarlierPassesKeepTheirEntries) {
    // Archives in a sub-folder are read at the end of that folder's pass, before the
    // archives of the folder above, and keep the names they supplied.
    fixtures::TempDir dir;
    ASSERT_TRUE(fixtures::writePak(dir.file("a/zz.pak"), {{"n.txt", "deep"}}));
    ASSERT_TRUE(fixtures::writePak(dir.file("zzz.pak"), {{"n.txt", "top"}, {"m.txt", "top"}}));
    CCorvexPakProvider provider(EngineString(dir.path().c_str()));
    // Between two archives of one folder the later name would win. Here the pass over the
    // sub-folder has already claimed n.txt, so only m.txt is taken from zzz.pak.
    EXPECT_EQ(readAll(provider.open("n.txt")), "deep");
    EXPECT_EQ(readAll(provider.open("m.txt")), "top");
}

TEST(FileLayer, LooseFilesShadowPackagedOnesInOneTable) {
    fixtures::TempDir dir;
    ASSERT_TRUE(fixtures::writePak(dir.file("data/data.pak"),
                                   {{"gui/menu.wnd", "packed", true, true}, {"gui/only.wnd", "packed-only"}}));
    // The folder and the letter case differ from the packed menu.wnd on purpose; the two files are
    // meant to meet in the table under one name.
    ASSERT_TRUE(fixtures::writeFile(dir.file("override/Menu.wnd"), "loose"));
    // Providers are process-wide, so whatever an earlier test left registered has to go first.
    fs::resetProviders();
    auto* pak = new CCorvexPakProvider(EngineString(dir.path().c_str()));
    auto* loose = new CCorvexStorageProvider(EngineString(dir.path().c_str()));
    fs::registerProvider(loose);
    fs::registerProvider(pak);
    // Only the file name part decides a lookup. A path that names the packed entry's own folder
    // still gets the loose file from override.
    for (const char* name : {"menu.wnd", "gui/menu.wnd", "gui\\menu.wnd"}) EXPECT_EQ(readAll(fs::openFile(name)), "loose");
    EXPECT_EQ(readAll(fs::openFile("only.wnd")), "packed-only");
    EXPECT_EQ(fs::openFile("data.pak"), fs::openFile("data/data.pak"));  // the archive is a loose file too
    // Loose names are entered in lower case but the name asked for is not folded, so the spelling
    // used on disk is not found.
    EXPECT_EQ(fs::openFile("Menu.wnd"), nullptr);
    // Registering does not hand over ownership. Both providers leave the file layer before they
    // are deleted, so it never holds a dead one.
    fs::unregisterProvider(loose);
    fs::unregisterProvider(pak);
    delete pak;
    delete loose;
}

TEST(PakCorrupt, DamagedDirectoriesGiveNoEntries) {
    // Two entries: 8 header bytes, 168 directory bytes and 8 data bytes. Version 2 is the one
    // accepted, as the count cases below write it themselves. The directory is cut 40 bytes into
    // the second record, and even the intact first record must then be dropped.
    const std::string good = fixtures::pakBytes({{"a.txt", "aaaa"}, {"b.txt", "bbbb"}});
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"header cut", good.substr(0, 6)},
        {"directory cut", good.substr(0, 8 + 84 + 40)},
        {"version 1", u32le(1) + good.substr(4)},
        {"version 3", u32le(3) + good.substr(4)},
        {"huge count", u32le(2) + u32le(0xFFFFFFFFu) + good.substr(8)},
        {"count one too many", u32le(2) + u32le(3) + good.substr(8, 2 * 84)},
        {"no entries", u32le(2) + u32le(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::TempDir dir;
        ASSERT_TRUE(fixtures::writeFile(dir.file("bad.pak"), c.bytes));
        CCorvexPakProvider provider(EngineString(dir.path().c_str()));
        // A damaged directory gives an empty walk, the same as an archive that truly has no
        // entries.
        EXPECT_EQ(provider.first(), nullptr);
    }
}

TEST(PakCorrupt, DamagedEntriesFailToOpen) {
    const std::string text = fixtures::patternBytes(5000);
    const std::string block = paktool::makePakBlock(text);
    ASSERT_EQ(block[0], kPakMethodLzo1x);
    std::string badLzo = block;
    // Starting at 5 keeps the method byte and the first bytes of the stream intact, so the block
    // is still taken for LZO and the damage is met while unpacking.
    for (size_t i = 5; i < badLzo.size(); i += 3) badLzo[i] = static_cast<char>(badLzo[i] ^ 0x5A);

    paktool::PakWriter w;
    w.addRaw("badlzo.bin", kPakFlagCompressed, badLzo, 5000);
    // The block unpacks to 5000 bytes. The size in the directory must match exactly, so one less
    // and one more are both refused.
    w.addRaw("shortsize.bin", kPakFlagCompressed, block, 4999);    // produces more than the size
    w.addRaw("longsize.bin", kPakFlagCompressed, block, 5001);     // produces less than the size
    w.addRaw("method7.bin", kPakFlagCompressed, std::string(1, '\7') + "abc", 3);
    // A compressed entry needs at least its method byte, even when its size is 0.
    w.addRaw("stored0.bin", kPakFlagCompressed, "", 0);
    // The unpacker would accept three payload bytes in room for four, so the entry has to compare
    // the length produced with its size.
    w.addRaw("m0size.bin", kPakFlagCompressed, std::string(1, '\0') + "abc", 4);
    // A size near 4 GiB for a small block must end in a failed open with one report.
    w.addRaw("hugesize.bin", kPakFlagCompressed, block, 0xFFFFFFF0u);
    // Reading applies the key to bytes that never had it, which turns the good block into garbage.
    w.addRaw("scrambledplain.bin", kPakFlagCompressed | kPakFlagScrambled, block, 5000);  // not scrambled on disk
    w.addRaw("good.bin", kPakFlagCompressed, block, 5000);
    std::string bytes = w.build();

    // An entry whose data lies past the end of the archive, of either kind.
    std::string past = fixtures::pakBytes({{"pastc.bin", text, true}, {"pasts.bin", text, false}});
    // The offset field lies 68 bytes into a directory record. For entry 1 that is byte 8 + 84 + 68
    // = 160 of the archive.
    auto patchOffset = [](std::string& b, int entry, uint32_t offset) {
        b.replace(8 + 84 * entry + 68, 4, u32le(offset));
    };
    // Both entries now begin ten bytes before the end of the archive and run over it.
    patchOffset(past, 0, static_cast<uint32_t>(past.size()) - 10);
    patchOffset(past, 1, static_cast<uint32_t>(past.size()) - 10);

    fixtures::TempDir dir;
    ASSERT_TRUE(fixtures::writeFile(dir.file("a.pak"), bytes));
    ASSERT_TRUE(fixtures::writeFile(dir.file("b.pak"), past));
    // Constructed before the provider and so destroyed after it, which keeps the observer in place
    // for the provider's whole life.
    ReportCounter reports;
    CCorvexPakProvider provider(EngineString(dir.path().c_str()));
    for (const char* name : {"badlzo.bin", "shortsize.bin", "longsize.bin", "method7.bin", "stored0.bin", "m0size.bin",
                             "hugesize.bin", "scrambledplain.bin", "pastc.bin", "pasts.bin"}) {
        SCOPED_TRACE(name);
        fs::File* file = provider.open(name);
        ASSERT_NE(file, nullptr);
        // Taken anew for each entry, so reports from the scan or from earlier entries do not count
        // towards the one expected here.
        int before = gReports;
        EXPECT_FALSE(file->open());
        EXPECT_FALSE(file->isOpen());
        EXPECT_EQ(gReports, before + 1);
    }
    // Damage stays with its own entry: this one lies in the same archive as eight bad ones and
    // still reads back.
    EXPECT_EQ(readAll(provider.open("good.bin")), text);
}

TEST(PakCorrupt, NamesEndAtByte63) {
    std::string bytes = fixtures::pakBytes({{"n.txt", "abc"}});
    std::string longName(64, 'q');  // no terminator in the field
    // The first record starts right after the header with its 64-byte name field. The fields
    // behind the name are untouched, so the entry still finds its data under the shortened name.
    bytes.replace(8, 64, longName);
    fixtures::TempDir dir;
    ASSERT_TRUE(fixtures::writeFile(dir.file("a.pak"), bytes));
    CCorvexPakProvider provider(EngineString(dir.path().c_str()));
    fs::File* file = provider.open(std::string(63, 'q').c_str());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->name().length(), 63u);
    EXPECT_EQ(readAll(file), "abc");
}

// A large directory whose file names repeat, inside one archive and against an earlier one,
// near and far apart: the first entry of a file name wins, every other name is found, and
// the walk holds each kept entry once.
TEST(PakProvider, RepeatedFileNamesInALargeDirectoryKeepTheFirst) {
    fixtures::TempDir dir;
    std::vector<PakEntryInput> first, second;
    for (int i = 0; i < 600; ++i) {
        const std::string name = "n" + std::to_string(i) + ".txt";
        // Folders differ, file names repeat: every seventh entry again right behind it, every
        // eleventh again far later, under a backslash path as well.
        first.push_back({"a/" + name, "a" + std::to_string(i), (i & 1) != 0, (i & 2) != 0});
        if (i % 7 == 0) first.push_back({"b/" + name, "b" + std::to_string(i)});
        if (i % 11 == 0) second.push_back({"c\\" + name, "c" + std::to_string(i)});
    }
    // The 55 names divisible by 11 come again after the main run, far from their first entry.
    for (int i = 0; i < 600; i += 11) first.push_back({"d\\n" + std::to_string(i) + ".txt", "d"});
    second.push_back({"only/second.txt", "second"});
    ASSERT_TRUE(fixtures::writePak(dir.file("zz.pak"), first));  // sorts last: read first
    ASSERT_TRUE(fixtures::writePak(dir.file("aa.pak"), second));
    CCorvexPakProvider provider(EngineString(dir.path().c_str()));
    for (int i = 0; i < 600; ++i) {
        const std::string name = "n" + std::to_string(i) + ".txt";
        SCOPED_TRACE(name);
        fs::File* file = provider.open(name.c_str());
        ASSERT_NE(file, nullptr);
        // The a/ folder shows that the first entry was kept. The copies under b/, d and c carry
        // the same file name and must have lost.
        EXPECT_EQ(std::string(file->name().c_str()), "a/" + name);
        EXPECT_EQ(readAll(file), "a" + std::to_string(i));
    }
    EXPECT_EQ(readAll(provider.open("second.txt")), "second");
    std::set<fs::File*> walked;
    // insert reports false for a pointer already in the set, so an entry met twice fails here.
    for (fs::File* f = provider.first(); f; f = provider.next(f)) EXPECT_TRUE(walked.insert(f).second);
    // The 600 names of the main run plus second.txt, the one name that only the second archive
    // has.
    EXPECT_EQ(walked.size(), 601u);
}

// Compressed entries of different sizes opened at the same time, and one after another from
// large to small: each keeps its own contents while the block buffer is shared.
TEST(PakEntries, CompressedEntriesOpenTogetherKeepTheirContents) {
    fixtures::TempDir dir;
    // The three entries are 200000, 2000 and 5000 bytes long, so a shared buffer that kept an old
    // size or old contents would show up in a smaller entry.
    const std::string big = fixtures::patternBytes(200000);
    const std::string small = fixtures::patternBytes(3000).substr(1000);
    const std::string noise = fixtures::noiseBytes(5000, 3);
    ASSERT_TRUE(fixtures::writePak(dir.file("a.pak"), {{"big.bin", big, true, true},
                                                       {"small.bin", small, true, false},
                                                       {"noise.bin", noise, true, true}}));
    CCorvexPakProvider provider(EngineString(dir.path().c_str()));
    fs::File* files[] = {provider.open("big.bin"), provider.open("small.bin"), provider.open("noise.bin")};
    const std::string* expected[] = {&big, &small, &noise};
    // All three are open before anything is read. An entry that still pointed into the shared
    // buffer would then hold the data of the one opened last.
    for (fs::File* f : files) ASSERT_TRUE(f && f->open());
    // The second round comes after all three have been read, so reading one must not disturb
    // another either.
    for (int round = 0; round < 2; ++round)
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            std::string out(files[k]->size(), '\0');
            ASSERT_TRUE(files[k]->seek(0));
            ASSERT_TRUE(files[k]->read(out.data(), files[k]->size()));
            EXPECT_EQ(out, *expected[k]);
        }
    for (fs::File* f : files) EXPECT_TRUE(f->close());
    // Opened and closed one at a time, the sizes go down and up again, which covers using the
    // buffer for less than it holds as well as growing it.
    for (int k : {0, 1, 2, 1, 0}) EXPECT_EQ(readAll(files[k]), *expected[k]) << k;
}

// Entry names of every shape a directory field can hold (slashes and backslashes anywhere,
// leading, doubled or last, up to the field's 63 characters) are found under the file name
// their entry file reports, and a name that repeats keeps its first entry: the scan's own
// reading of the names agrees with the entry files' names.
TEST(PakProvider, EveryNameShapeIsFoundUnderItsFileName) {
    // Few letters and many separators make short file names, so repeats are common among the 3000
    // entries.
    const char alphabet[] = {'a', 'b', '/', '\\', '.'};
    std::vector<PakEntryInput> entries;
    // A fixed seed gives the same names in every run, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        // The upper half of the state is used because the low bits of such a generator repeat
        // after a short period. The multiplication is unsigned and may wrap.
        return seed >> 16;
    };
    for (int i = 0; i < 3000; ++i) {
        // The early entries raise the length by one each time, starting from one character. Later
        // ones draw a length from 1 to 63.
        const size_t length = i < 64 ? static_cast<size_t>(i) + 1 : 1 + next() % 63;
        std::string name;
        for (size_t k = 0; k < length; ++k) name += alphabet[next() % 5];
        entries.push_back({name, "entry" + std::to_string(i)});
    }
    fixtures::TempDir dir;
    ASSERT_TRUE(fixtures::writePak(dir.file("a.pak"), entries));
    CCorvexPakProvider provider(EngineString(dir.path().c_str()));
    std::map<std::string, std::string> expected;  // file name -> the first entry's contents
    for (const PakEntryInput& entry : entries) {
        const EngineString path = EngineString::fromPath(entry.name.c_str());
        // emplace leaves a key that is already there alone, which is the same first-entry rule the
        // provider has to follow.
        expected.emplace(path.PathFileName(), entry.data);
    }
    for (const auto& [fileName, data] : expected) {
        SCOPED_TRACE("file name \"" + fileName + "\"");
        fs::File* file = provider.open(fileName.c_str());
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(std::string(file->name().PathFileName()), fileName);
        EXPECT_EQ(readAll(file), data);
    }
    size_t walked = 0;
    for (fs::File* f = provider.first(); f; f = provider.next(f)) ++walked;
    // One kept entry for each distinct file name, so a repeat that slipped in under another
    // reading of its name would raise the count.
    EXPECT_EQ(walked, expected.size());
}

// Entry files are made when first asked for: threads opening the same names at once all get
// the one file of each name, and a walk afterwards meets those very files.
TEST(PakProvider, OpeningFromSeveralThreadsGivesOneFileAName) {
    std::vector<PakEntryInput> entries;
    for (int i = 0; i < 400; ++i) entries.push_back({"d/f" + std::to_string(i) + ".bin", std::to_string(i), (i & 1) != 0});
    fixtures::TempDir dir;
    ASSERT_TRUE(fixtures::writePak(dir.file("a.pak"), entries));
    CCorvexPakProvider provider(EngineString(dir.path().c_str()));
    // Each thread writes only its own row, and the rows have their full size beforehand, so the
    // results need no lock.
    std::vector<std::vector<fs::File*>> seen(4, std::vector<fs::File*>(400));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < 400; ++k) {
                // Even threads count up and odd ones count down. Threads of a pair ask for the
                // same name at about the same time, and the two directions cross in the middle.
                const int i = (t % 2) ? 399 - k : k;
                seen[t][i] = provider.open(("f" + std::to_string(i) + ".bin").c_str());
            }
        });
    for (std::thread& thread : threads) thread.join();
    std::set<fs::File*> files;
    for (int i = 0; i < 400; ++i) {
        ASSERT_NE(seen[0][i], nullptr);
        // Pointers are compared, not contents: a second file object made for a name would read the
        // same and still be wrong.
        for (int t = 1; t < 4; ++t) EXPECT_EQ(seen[t][i], seen[0][i]);
        files.insert(seen[0][i]);
    }
    std::set<fs::File*> walked;
    for (fs::File* f = provider.first(); f; f = provider.next(f)) walked.insert(f);
    // The walk must neither make new files for names already opened nor leave any of them out.
    EXPECT_EQ(walked, files);
}
