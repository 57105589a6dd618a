/*
 * Checks the core strings, fixed-size containers, CRC-32, string hash table, reference counting
 * and UTF conversion against literal results or a simple second implementation. Many tests run a
 * table of rows through one loop and stream the input, so a failure names its row. The hash table
 * tests don't hard-code which keys collide: keysInBuckets asks bucketOf, and the long random run
 * compares the table with a map of vectors. Random data comes from fixed seeds, so a failing run
 * can be repeated.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "engine/core/crc32.h"
#include "engine/core/engine_string.h"
#include "engine/core/fixed_array.h"
#include "engine/core/fixed_string.h"
#include "engine/core/str_hash_table.h"
#include "engine/core/unknown.h"
#include "engine/core/utf.h"

TEST(EngineStringTest, AssignEmptyReadsAsEmptyAndKeepsBuffer) {
    EngineString s("abc");
    uint32_t capacity = s.capacity();
    s.assign("");
    EXPECT_EQ(s.length(), 0u);
    EXPECT_STREQ(s.c_str(), "");
    EXPECT_EQ(s.capacity(), capacity);
    // A string that was never assigned reports capacity 0, yet c_str() still gives a readable
    // empty text instead of null.
    EngineString never;
    EXPECT_STREQ(never.c_str(), "");
    EXPECT_EQ(never.capacity(), 0u);
}

TEST(EngineStringTest, GrowthIsExact) {
    EngineString s("ab");
    // Capacity counts the terminator and grows by just what is needed: "ab" takes 2 + 1 = 3, "abc"
    // takes 4 and "abcde" takes 6.
    EXPECT_EQ(s.capacity(), 3u);
    s.append('c');
    EXPECT_EQ(s.capacity(), 4u);
    s.append("de");
    EXPECT_EQ(s.capacity(), 6u);
    EXPECT_STREQ(s.c_str(), "abcde");
    s.assign("xy");  // fits: no new buffer
    EXPECT_EQ(s.capacity(), 6u);
    EXPECT_STREQ(s.c_str(), "xy");
}

TEST(EngineStringTest, EraseAndSubstringClipToTheEnd) {
    EngineString s("hello world");
    // The count must be clipped against the length, not added to the start: 5 + 0xFFFFFFFF wraps
    // to 4 in 32 bits, an end before the start.
    s.erase(5, 0xFFFFFFFFu);
    EXPECT_STREQ(s.c_str(), "hello");
    s.erase(1, 2);
    EXPECT_STREQ(s.c_str(), "hlo");
    EngineString t("abcdef");
    EXPECT_STREQ(t.substring(2, 100).c_str(), "cdef");
    // A start equal to the length is accepted and gives an empty string.
    EXPECT_STREQ(t.substring(6, 1).c_str(), "");
}

TEST(EngineStringTest, PathHelpers) {
    EXPECT_STREQ(EngineString::fromPath("data\\gui\\a.wnd").c_str(), "data/gui/a.wnd");

    struct Row {
        const char* path;
        const char* fileName;
        const char* directory;
        const char* extension;
        const char* stripped;
    };
    // A slash at index 0 doesn't split the path, so "/a.wnd" is all file name with no directory.
    // Only a dot after the last separator starts an extension, so "gui/a.b/c" has none, and of
    // several dots the last one counts. Stripping drops the directory as well as the extension.
    const Row rows[] = {
        {"gui/menu/a.wnd", "a.wnd", "gui/menu/", "wnd", "a"},
        {"a.wnd", "a.wnd", "", "wnd", "a"},
        {"/a.wnd", "/a.wnd", "", "wnd", "/a"},
        {"gui/a.b/c", "c", "gui/a.b/", "", "c"},
        {"c.tar.gz", "c.tar.gz", "", "gz", "c.tar"},
        {"gui/", "", "gui/", "", ""},
    };
    for (const Row& r : rows) {
        EngineString p(r.path);
        EXPECT_STREQ(p.PathFileName(), r.fileName) << r.path;
        EXPECT_STREQ(p.PathDirectory().c_str(), r.directory) << r.path;
        EXPECT_STREQ(p.PathExtension(), r.extension) << r.path;
        EXPECT_STREQ(p.PathStripExtension().c_str(), r.stripped) << r.path;
    }

    struct Replace {
        const char* path;
        const char* extension;
        const char* result;
    };
    // The dot is added when the new extension lacks one and not doubled when it has one. An empty
    // extension removes the dot too, and a path with no file name stays as it is. Unlike
    // PathStripExtension, the directory is kept.
    const Replace replacements[] = {
        {"font", "sym", "font.sym"},
        {"atlas.tga", ".dat", "atlas.dat"},
        {"dir/atlas.tga", "", "dir/atlas"},
        {"dir/", "dat", "dir/"},
    };
    for (const Replace& r : replacements) {
        EngineString p(r.path);
        p.PathReplaceExtension(r.extension);
        EXPECT_STREQ(p.c_str(), r.result) << r.path;
    }
}

TEST(FixedStringTest, CutsAndTerminates) {
    FixedString<32> name;
    // Of the 40 characters 31 are kept, because the last of the 32 places holds the terminator.
    name.assign("0123456789012345678901234567890123456789");
    EXPECT_EQ(name.length, 31);
    EXPECT_EQ(std::strlen(name.text), 31u);
    FixedString<4> small;
    // The length is that of the stored text, 3, not the 5 characters the full output would have
    // needed.
    small.format("%d", 12345);
    EXPECT_STREQ(small.text, "123");
    EXPECT_EQ(small.length, 3);
    // The limit of 2 cuts before the capacity of 3 characters does.
    small.assignTruncated("abcdef", 2);
    EXPECT_STREQ(small.text, "ab");
    EXPECT_EQ(small.length, 2);
}

TEST(FixedArrayTest, IgnoresAdditionsBeyondCapacityAndKeepsOrderOnRemoval) {
    FixedArray<int, 3> a;
    EXPECT_TRUE(a.add(1));
    a.add(2);
    a.add(3);
    EXPECT_FALSE(a.add(4));
    EXPECT_EQ(a.count(), 3);
    // Removal shifts the later elements down, so {1, 2, 3} becomes {2, 3}; moving the last element
    // into the gap would give {3, 2}.
    a.removeAt(0);
    ASSERT_EQ(a.count(), 2);
    EXPECT_EQ(a[0], 2);
    EXPECT_EQ(a[1], 3);
}

TEST(Crc32Test, KnownValuesAndBuckets) {
    EXPECT_EQ(crc32OfText("strings.csv"), 0x25163132u);
    EXPECT_EQ(crc32OfText(""), 0u);
    EXPECT_EQ(crc32("123456789", 9), 0xCBF43926u);
    // The bucket equals the low bits of the CRC: 0x25163132 ends in 0x132 = 306 for 1024 buckets,
    // 0x32 = 50 for 256 and 2 for 16. The empty key has CRC 0 and so lands in bucket 0.
    EXPECT_EQ((StrHashTable<int, 1024>::bucketOf("strings.csv")), 306);
    EXPECT_EQ((StrHashTable<int, 256>::bucketOf("strings.csv")), 50);
    EXPECT_EQ((StrHashTable<int, 16>::bucketOf("strings.csv")), 2);
    EXPECT_EQ((StrHashTable<int, 16>::bucketOf("")), 0);
}

// Eight bytes at a time must give what one byte at a time gives, for every length around the
// eight-byte steps and from any alignment.
TEST(Crc32Test, SlicedMatchesBytewiseForEveryLengthAndAlignment) {
    // The reference works bit by bit in reflected form: start from all ones, shift right, apply
    // the polynomial whenever a 1 bit falls out, and invert at the end.
    auto bytewise = [](const unsigned char* p, size_t n) {
        uint32_t crc = 0xFFFFFFFFu;
        for (size_t i = 0; i < n; ++i) {
            crc ^= p[i];
            for (int k = 0; k < 8; ++k) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
        }
        return crc ^ 0xFFFFFFFFu;
    };
    std::mt19937 random(7);
    std::vector<unsigned char> data(200);
    for (auto& b : data) b = static_cast<unsigned char>(random());
    // The longest read ends at 7 + 70 = 77, well inside the 200 bytes.
    for (size_t offset : {0u, 1u, 3u, 7u})
        for (size_t n = 0; n <= 70; ++n)
            EXPECT_EQ(crc32(data.data() + offset, n), bytewise(data.data() + offset, n)) << offset << " " << n;
}

// A borrowed text is never written: every change works on a copy of the string's own, and
// the results are those of an owned string.
TEST(EngineStringTest, BorrowedTextIsCopiedBeforeAnyChange) {
    struct Case {
        const char* what;
        // The lambdas below capture nothing, so they convert to plain function pointers.
        void (*change)(EngineString&);
        const char* expected;
    } cases[] = {
        {"append text", [](EngineString& s) { s.append(".bak"); }, "gui\\menu.wnd.bak"},
        {"append char", [](EngineString& s) { s.append('!'); }, "gui\\menu.wnd!"},
        {"erase", [](EngineString& s) { s.erase(0, 4); }, "menu.wnd"},
        {"forward slashes", [](EngineString& s) { s.PathToForwardSlashes(); }, "gui/menu.wnd"},
        {"replace extension", [](EngineString& s) { s.PathReplaceExtension("txt"); }, "gui\\menu.txt"},
        {"assign", [](EngineString& s) { s.assign("other"); }, "other"},
        {"assign empty", [](EngineString& s) { s.assign(""); }, ""},
        {"assign its own tail", [](EngineString& s) { s.assign(s.c_str() + 4); }, "menu.wnd"},
        {"copy assigned over", [](EngineString& s) { s = EngineString("x"); }, "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const char kept[] = "gui\\menu.wnd";
        // The lent text sits in a writable array, so a change made in place would show up as a
        // difference from kept.
        char text[sizeof kept];
        std::memcpy(text, kept, sizeof kept);
        EngineString s;
        s.assignBorrowed(text, static_cast<uint32_t>(std::strlen(text)));
        // This compares addresses, not characters: borrowing must point at the caller's text.
        EXPECT_EQ(s.c_str(), text);
        EXPECT_EQ(s.length(), std::strlen(kept));
        EngineString copy(s);
        EXPECT_NE(copy.c_str(), text);  // a copy owns its text
        // The "assign its own tail" case passes a pointer into the string's current text, so the
        // source has to be read before that text is let go.
        c.change(s);
        EXPECT_STREQ(s.c_str(), c.expected);
        EXPECT_STREQ(text, kept);
        EXPECT_STREQ(copy.c_str(), kept);
    }
    EngineString empty;
    empty.assignBorrowed("", 0);
    EXPECT_STREQ(empty.c_str(), "");
    EXPECT_TRUE(empty.empty());
}

namespace {
// Three keys of one bucket of a 16-bucket table and one key of another.
struct BucketKeys {
    std::vector<std::string> same;
    std::string other;
};

// Tries key0, key1 and so on until both groups are filled, so same[0] has the lowest number. Both
// arguments must be in 0..15, since a bucket the table doesn't have would keep the loop running,
// and they must differ for other to lie in another bucket.
BucketKeys keysInBuckets(int sameBucket, int otherBucket) {
    BucketKeys keys;
    for (int i = 0; keys.same.size() < 3 || keys.other.empty(); ++i) {
        std::string k = "key" + std::to_string(i);
        int b = StrHashTable<int, 16>::bucketOf(k.c_str());
        if (b == sameBucket && keys.same.size() < 3) keys.same.push_back(k);
        else if (b == otherBucket && keys.other.empty()) keys.other = k;
    }
    return keys;
}
}  // namespace

// Three keys of one bucket, plus keys of other buckets, walk in bucket order,
// latest insert first inside a bucket; a repeated key is refused.
TEST(StrHashTableTest, WalkOrderAndDuplicateRefusal) {
    using Table = StrHashTable<int, 16>;
    const auto [same, other] = keysInBuckets(5, 2);
    Table t;
    ASSERT_NE(t.insert(same[0].c_str(), 1), nullptr);
    ASSERT_NE(t.insert(same[1].c_str(), 2), nullptr);
    ASSERT_NE(t.insert(same[2].c_str(), 3), nullptr);
    ASSERT_NE(t.insert(other.c_str(), 9), nullptr);
    // The refused insert returns null and leaves the stored value at 1 instead of replacing it
    // with 7.
    EXPECT_EQ(t.insert(same[0].c_str(), 7), nullptr);
    EXPECT_EQ(t.find(same[0].c_str())->value, 1);

    std::vector<int> walk;
    t.forEach([&](Table::Node* n) { walk.push_back(n->value); });
    // Value 9 went in last but comes first, because bucket 2 is walked before bucket 5.
    EXPECT_EQ(walk, (std::vector<int>{9, 3, 2, 1}));

    EXPECT_TRUE(t.remove(same[1].c_str()));
    walk.clear();
    t.forEach([&](Table::Node* n) { walk.push_back(n->value); });
    EXPECT_EQ(walk, (std::vector<int>{9, 3, 1}));
    EXPECT_EQ(t.find("KEY0"), nullptr);  // keys are case-sensitive
}

// The walk keeps its order however a bucket's latest key went: removed, then keys appended
// after it, or the whole table cleared and filled again.
TEST(StrHashTableTest, RemovalsAndAppendsKeepTheWalkOrder) {
    using Table = StrHashTable<int, 16>;
    const auto [same, other] = keysInBuckets(7, 1);
    // Walks the table twice, with forEach and by stepping from key to key with first and next, and
    // expects the same order from both.
    auto walk = [](const Table& t) {
        std::vector<int> out;
        t.forEach([&](Table::Node* n) { out.push_back(n->value); });
        std::vector<int> stepped;
        for (Table::Node* n = t.first(); n; n = t.next(n->key)) stepped.push_back(n->value);
        EXPECT_EQ(out, stepped);
        return out;
    };
    Table t;
    t.insert(same[0].c_str(), 1);
    t.insert(same[1].c_str(), 2);
    ASSERT_TRUE(t.remove(same[1].c_str()));  // the bucket's latest
    // An appended key counts as the bucket's latest, just as an inserted one does: 3 goes ahead of
    // 1, then 4 ahead of 3, giving 4, 3, 1.
    ASSERT_NE(t.append(same[2].c_str(), 3), nullptr);
    ASSERT_NE(t.insert(same[1].c_str(), 4), nullptr);
    t.append(other.c_str(), 9);
    EXPECT_EQ(walk(t), (std::vector<int>{9, 4, 3, 1}));
    // A key that came in through append is refused by insert as well.
    EXPECT_EQ(t.insert(same[2].c_str(), 5), nullptr);

    ASSERT_TRUE(t.remove(same[0].c_str()));  // the bucket's earliest
    ASSERT_TRUE(t.remove(same[1].c_str()));
    EXPECT_EQ(walk(t), (std::vector<int>{9, 3}));
    // This empties the bucket, so the next insert has to start it afresh.
    ASSERT_TRUE(t.remove(same[2].c_str()));
    t.insert(same[0].c_str(), 6);
    EXPECT_EQ(walk(t), (std::vector<int>{9, 6}));

    t.clear();
    EXPECT_TRUE(t.empty());
    t.insert(same[1].c_str(), 7);
    EXPECT_EQ(walk(t), (std::vector<int>{7}));
}

// Nodes come from kept blocks and are used again after a removal: a long run of inserts,
// removals and clears walks exactly as a plain model of the buckets says, with every value
// where it belongs.
TEST(StrHashTableTest, ReusedNodesKeepWalkAndLookupsRightAgainstAModel) {
    using Table = StrHashTable<int, 16>;
    std::vector<std::string> keys;
    // 300 keys over 16 buckets average almost 19 to a bucket, so chains get long and repeated keys
    // are common.
    for (int i = 0; i < 300; ++i) keys.push_back("k" + std::to_string(i));
    Table t;
    std::map<int, std::vector<int>> model;  // bucket -> key indices, earliest insert first
    auto modelHas = [&](int k) {
        // Looking up a bucket the model hasn't seen creates an empty list, which adds nothing to
        // the expected walk.
        for (int v : model[Table::bucketOf(keys[k].c_str())])
            if (v == k) return true;
        return false;
    };
    std::mt19937 random(11);
    for (int step = 0; step < 20000; ++step) {
        const int k = static_cast<int>(random() % keys.size());
        const int b = Table::bucketOf(keys[k].c_str());
        // Of 100 values, 55 insert, 44 remove and one clears the table.
        const unsigned action = random() % 100;
        if (action < 55) {
            // Asked before the model is updated; afterwards the key would always be found.
            const bool fresh = !modelHas(k);
            EXPECT_EQ(t.insert(keys[k].c_str(), k) != nullptr, fresh);
            if (fresh) model[b].push_back(k);
        } else if (action < 99) {
            const bool present = modelHas(k);
            EXPECT_EQ(t.remove(keys[k].c_str()), present);
            auto& bucket = model[b];
            for (size_t i = 0; i < bucket.size(); ++i)
                if (bucket[i] == k) {
                    bucket.erase(bucket.begin() + static_cast<long>(i));
                    break;
                }
        } else {
            t.clear();
            model.clear();
        }
        // Comparing the full walk is costly, so it is done every 500 steps and right after a
        // clear.
        if (step % 500 == 0 || action >= 99) {
            std::vector<int> expected;
            // The map yields buckets in ascending order and each list is read backwards, which
            // matches latest insert first.
            for (auto& [bucket, list] : model)
                for (auto it = list.rbegin(); it != list.rend(); ++it) expected.push_back(*it);
            std::vector<int> walked;
            t.forEach([&](Table::Node* n) {
                walked.push_back(n->value);
                // The value is the key's index, so this catches a reused node that pairs a new
                // value with an old key.
                EXPECT_STREQ(n->key, keys[n->value].c_str());
            });
            ASSERT_EQ(walked, expected) << "step " << step;
        }
    }
    for (size_t k = 0; k < keys.size(); ++k) {
        Table::Node* n = t.find(keys[k].c_str());
        EXPECT_EQ(n != nullptr, modelHas(static_cast<int>(k)));
        if (n) {
            EXPECT_EQ(n->value, static_cast<int>(k));
        }
    }
}

namespace {
// The results are static because the object is gone by the time the test reads them. They are not
// reset, so they add up over all Probe objects in the process.
struct Probe : zephra::Unknown {
    static inline int destroyed = 0;
    static inline int stateSeen = -1;
    ~Probe() override {
        ++destroyed;
        // The base part is still alive while this destructor body runs, so state() can be read
        // here.
        stateSeen = state();
    }
};
}  // namespace

TEST(UnknownTest, LastReleaseDestroysOnceInStateTwo) {
    // A new object starts with one reference, held by its creator, which is why addRef returns 2.
    // There is no delete: the last release destroys the object, and after it only the static
    // members may be read.
    auto* p = new Probe;
    EXPECT_EQ(p->marker(), 0xBB);
    EXPECT_EQ(p->state(), 0);
    EXPECT_EQ(p->addRef(), 2u);
    EXPECT_EQ(p->state(), 1);
    EXPECT_EQ(p->release(), 1u);
    EXPECT_EQ(Probe::destroyed, 0);
    EXPECT_EQ(p->release(), 0u);
    EXPECT_EQ(Probe::destroyed, 1);
    EXPECT_EQ(Probe::stateSeen, 2);
}

TEST(UtfTest, Utf8ToUtf16Table) {
    struct Row {
        const char* in;
        std::u16string out;
    };
    // Each sequence gives one 16-bit unit, without surrogate pairs. For E2 82 AC the payload bits
    // 2, 02 and 2C combine to 0x2000 + 0x80 + 0x2C = 0x20AC.
    const Row rows[] = {
        {"abc", u"abc"},
        {"\xC3\xA9", u"\u00E9"},
        {"\xE2\x82\xAC!", u"\u20AC!"},
        {"a\xC3", u"a"},                 // a sequence cut short by the terminator stops
        {"\xF0\x9F\x98\x80", u"\xF600"},  // low 16 bits of U+1F600
        {"\x80x", u"\x0080x"},            // a stray continuation byte takes one byte
        {"\xFFx", u"\x00FFx"},            // and so does a lead byte above 0xF7
    };
    for (const Row& r : rows) {
        char16_t buf[16];
        char16_t* end = Utf8ToUtf16(r.in, buf, 16);
        EXPECT_EQ(std::u16string(buf), r.out) << r.in;
        // The returned pointer stands on the terminator, so a caller can append from there.
        EXPECT_EQ(*end, 0);
    }
    char16_t buf[3];
    // The size counts units including the terminator, so 3 leaves room for two characters.
    Utf8ToUtf16("abcdef", buf, 3);
    EXPECT_EQ(std::u16string(buf), u"ab");
    // Null input writes an empty string; buf held "ab" before, so the zero must come from this
    // call.
    Utf8ToUtf16(nullptr, buf, 3);
    EXPECT_EQ(buf[0], 0);
}

TEST(UtfTest, Utf16ToUtf8StopsBeforeACharacterThatDoesNotFit) {
    char out[4];
    Utf16ToUtf8(u"\u20AC", out, 4);
    EXPECT_STREQ(out, "\xE2\x82\xAC");
    // The second character would need 3 more bytes, so the output ends after the first whole one
    // instead of in the middle of a sequence.
    Utf16ToUtf8(u"\u20AC\u20AC", out, 4);
    EXPECT_STREQ(out, "\xE2\x82\xAC");
    char big[16];
    Utf16ToUtf8(u"a\u00E9", big, 16);
    EXPECT_STREQ(big, "a\xC3\xA9");
    Utf16ToUtf8(nullptr, big, 16);
    EXPECT_STREQ(big, "");
}
