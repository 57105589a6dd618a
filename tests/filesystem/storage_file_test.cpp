#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/filesystem/file_replace.h"
#include "engine/filesystem/storage_file.h"
#include "tests/fixtures/fixture_files.h"

using zephra::filesystem::StorageFile;

TEST(StorageFile, ConstructorLearnsSizeAndLeavesItClosed) {
    fixtures::TempDir dir;
    ASSERT_TRUE(fixtures::writeFile(dir.file("a.bin"), "hello world"));
    // A null root means that the path is used as it stands.
    StorageFile file(dir.file("a.bin").c_str(), nullptr);
    EXPECT_EQ(file.size(), 11u);
    EXPECT_FALSE(file.isOpen());

    // Constructing on a missing path is no error. It shows in the size of 0 and in the failing
    // open.
    StorageFile missing(dir.file("none.bin").c_str(), nullptr);
    EXPECT_EQ(missing.size(), 0u);
    EXPECT_FALSE(missing.open());
    EXPECT_FALSE(missing.close());
}

TEST(StorageFile, FolderIsNotAFile) {
    fixtures::TempDir dir;
    StorageFile folder(dir.path().c_str(), nullptr);
    // POSIX lets a folder be opened for reading, so the refusal needs a check of its own.
    EXPECT_FALSE(folder.open());
}

// Whatever stands at a file's place (a FIFO with no writer or reader, a device, a link to
// either) is refused in every mode at once, without waiting on it, and left as it was.
TEST(StorageFile, OnlyRegularFilesOpenAndNothingWaits) {
    fixtures::TempDir dir;
    // Opening a FIFO normally blocks until the other end is opened too, so a plain open would hang
    // this test instead of failing it.
    ASSERT_EQ(mkfifo(dir.file("game.ini").c_str(), 0600), 0);
    ASSERT_EQ(symlink(dir.file("game.ini").c_str(), dir.file("strings.csv").c_str()), 0);
    std::vector<std::string> paths = {dir.file("game.ini"), dir.file("strings.csv"), dir.path()};
    struct stat devNull;
    // Added only where it really is a character device, as a sandbox may put something else there.
    if (stat("/dev/null", &devNull) == 0 && S_ISCHR(devNull.st_mode)) paths.push_back("/dev/null");
    for (const std::string& path : paths) {
        for (int mode = 1; mode <= 6; ++mode) {
            SCOPED_TRACE(path + " in mode " + std::to_string(mode));
            StorageFile file(path.c_str(), nullptr);
            EXPECT_EQ(file.size(), 0u);
            EXPECT_FALSE(file.open(mode));
            EXPECT_FALSE(file.isOpen());
        }
    }
    struct stat st;
    // lstat does not follow links, so this shows that the FIFO itself still stands there and that
    // the creating modes did not replace it.
    ASSERT_EQ(lstat(dir.file("game.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(StorageFile, ShortReadAtTheEndIsTrueButNotExact) {
    fixtures::TempDir dir;
    fixtures::writeFile(dir.file("a.bin"), "0123456789");
    StorageFile file(dir.file("a.bin").c_str(), nullptr);
    ASSERT_TRUE(file.open());
    char buf[16] = {};
    ASSERT_TRUE(file.seek(6));
    // Four bytes are left of the eight asked for. read still returns true, so the amount delivered
    // can only be learned from the position, which moves from 6 to 10.
    EXPECT_TRUE(file.read(buf, 8));
    EXPECT_EQ(std::string(buf, 4), "6789");
    EXPECT_EQ(file.position(), 10u);

    ASSERT_TRUE(file.seek(6));
    // The same request through readExact fails, because it accepts nothing less than the full
    // count.
    EXPECT_FALSE(file.readExact(buf, 8));
    ASSERT_TRUE(file.seek(2));
    EXPECT_TRUE(file.readExact(buf, 8));
    EXPECT_EQ(std::string(buf, 8), "23456789");
    EXPECT_TRUE(file.close());
    EXPECT_FALSE(file.read(buf, 1));
}

TEST(StorageFile, NameUsesForwardSlashesAndRootIsPrepended) {
    fixtures::TempDir dir;
    fixtures::writeFile(dir.file("gui/a.wnd"), "abc");
    // The root is joined as it is, with no separator added, so it has to end in a slash. It does
    // not become part of name().
    EngineString root((dir.path() + "/").c_str());
    StorageFile file("gui\\a.wnd", &root);
    EXPECT_STREQ(file.name().c_str(), "gui/a.wnd");
    EXPECT_EQ(file.size(), 3u);
}

TEST(StorageFile, OpenModes) {
    fixtures::TempDir dir;
    const std::string path = dir.file("s.ini");
    struct Case {
        int mode;
        bool existed;
        bool opens;
        const char* after;  // contents after writing "XY" at 0, or null when it doesn't open
    };
    const Case cases[] = {
        {1, false, false, nullptr}, {1, true, true, nullptr},    {2, false, true, "XY"},
        {2, true, true, "XY"},      {3, false, true, "XY"},       {3, true, true, "XYcdef"},
        {4, true, true, "XYcdef"},  {5, true, true, "XY"},        {6, false, true, "XY"},
        {6, true, true, "XYcdef"},  {7, false, true, "XY"},       {7, true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " existed " << c.existed);
        std::remove(path.c_str());
        if (c.existed) fixtures::writeFile(path, "abcdef");
        StorageFile file(path.c_str(), nullptr);
        ASSERT_EQ(file.open(c.mode), c.opens);
        if (!c.opens) continue;
        EXPECT_EQ(file.position(), 0u);
        if (c.after) {
            EXPECT_TRUE(file.write("XY", 2));
            EXPECT_EQ(file.position(), 2u);
            file.close();
            EXPECT_EQ(fixtures::readFile(path), c.after);
        } else {
            EXPECT_FALSE(file.write("XY", 2));
        }
    }
}

TEST(StorageFile, WriteGrowsSizeOnlyPastTheEnd) {
    fixtures::TempDir dir;
    StorageFile file(dir.file("g.ini").c_str(), nullptr);
    ASSERT_TRUE(file.open(2));
    EXPECT_TRUE(file.write("key\t= value\r\n", 13));
    EXPECT_EQ(file.size(), 13u);
    EXPECT_TRUE(file.seek(0));
    // Overwriting bytes 0 to 2 stays inside the 13 already there, so the size must not grow to 16.
    EXPECT_TRUE(file.write("KEY", 3));
    EXPECT_EQ(file.size(), 13u);
    file.close();
    // The tab and the line ending come back unchanged: writing translates nothing.
    EXPECT_EQ(fixtures::readFile(dir.file("g.ini")), "KEY\t= value\r\n");
}

TEST(StorageFile, OpeningAgainReplacesTheHandle) {
    fixtures::TempDir dir;
    fixtures::writeFile(dir.file("g.ini"), "old contents");
    StorageFile file(dir.file("g.ini").c_str(), nullptr);
    ASSERT_TRUE(file.open(1));
    ASSERT_TRUE(file.open(2));  // the read handle is closed, not leaked or kept
    // Mode 2 empties the file, so the size must drop from the 12 bytes known before.
    EXPECT_EQ(file.size(), 0u);
    EXPECT_TRUE(file.write("new", 3));
    EXPECT_TRUE(file.close());
    // A second close has nothing left to close and says so.
    EXPECT_FALSE(file.close());
    EXPECT_EQ(fixtures::readFile(dir.file("g.ini")), "new");
}

// The new file takes the old one's place whole; without a new file the old one stays.
TEST(ReplaceFile, MovesTheNewFileInOrLeavesTheOldOne) {
    fixtures::TempDir dir;
    const std::string target = dir.file("game.ini"), fresh = dir.file("game.ini.tmp");
    ASSERT_TRUE(fixtures::writeFile(target, "old"));
    // The new file does not exist yet. The call must fail before it touches the target.
    EXPECT_FALSE(zephra::filesystem::replaceFile(fresh.c_str(), target.c_str()));
    EXPECT_EQ(fixtures::readFile(target), "old");
    ASSERT_TRUE(fixtures::writeFile(fresh, "new"));
    EXPECT_TRUE(zephra::filesystem::replaceFile(fresh.c_str(), target.c_str()));
    EXPECT_EQ(fixtures::readFile(target), "new");
    // The new file was moved and not copied, so its temporary name is gone.
    EXPECT_FALSE(fixtures::fileExists(fresh));
    // A bare name is replaced in the working folder, which is flushed as its folder.
    char cwd[4096];
    // The working folder belongs to the whole process, so it is saved here and restored before the
    // test ends.
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    ASSERT_TRUE(fixtures::writeFile(fresh, "newer"));
    EXPECT_TRUE(zephra::filesystem::replaceFile("game.ini.tmp", "game.ini"));
    ASSERT_EQ(chdir(cwd), 0);
    EXPECT_EQ(fixtures::readFile(target), "newer");
}

using zephra::filesystem::keepBeside;
using zephra::filesystem::writeFileReplacing;

bool writeText(const std::string& target, const char* text) {
    return writeFileReplacing(target.c_str(), [text](StorageFile& out) {
        return out.write(text, static_cast<uint32_t>(std::strlen(text)));
    });
}

struct stat statOf(const std::string& path, bool follow = false) {
    struct stat st {};
    if ((follow ? stat(path.c_str(), &st) : lstat(path.c_str(), &st)) != 0) st.st_mode = 0;
    return st;
}

// Whatever has the temporary name, a folder, a link to another file, a broken link or a
// file a killed run left, stays as it is: the new file is made under a free name, for this
// write alone, and takes the target's place; a link at the target is replaced, not followed.
TEST(ReplaceFile, AWriteNeverFollowsALinkNorEmptiesAFileThatIsInTheWay) {
    fixtures::TempDir dir, elsewhere;
    const std::string target = dir.file("game.ini"), victim = elsewhere.file("victim");
    ASSERT_TRUE(fixtures::writeFile(victim, "the player's own"));
    ASSERT_TRUE(fixtures::writeFile(dir.file("game.ini.tmp/kept"), "folder"));
    ASSERT_EQ(symlink(victim.c_str(), dir.file("game.ini.tmp-2").c_str()), 0);
    ASSERT_EQ(symlink(elsewhere.file("made").c_str(), dir.file("game.ini.tmp-3").c_str()), 0);
    ASSERT_TRUE(fixtures::writeFile(dir.file("game.ini.tmp-4"), "left by a killed run"));
    ASSERT_EQ(symlink(victim.c_str(), target.c_str()), 0);

    ASSERT_TRUE(writeText(target, "new"));
    EXPECT_EQ(fixtures::readFile(target), "new");
    EXPECT_TRUE(S_ISREG(statOf(target).st_mode));
    EXPECT_EQ(statOf(target).st_mode & 07777, 0600u);
    EXPECT_EQ(fixtures::readFile(victim), "the player's own");
    EXPECT_FALSE(fixtures::fileExists(elsewhere.file("made")));
    EXPECT_EQ(fixtures::readFile(dir.file("game.ini.tmp/kept")), "folder");
    EXPECT_TRUE(S_ISLNK(statOf(dir.file("game.ini.tmp-2")).st_mode));
    EXPECT_EQ(fixtures::readFile(dir.file("game.ini.tmp-4")), "left by a killed run");
    EXPECT_FALSE(fixtures::fileExists(dir.file("game.ini.tmp-5")));

    // A write that gives up takes its temporary file with it and leaves the target alone.
    EXPECT_FALSE(writeFileReplacing(target.c_str(), [](StorageFile& out) { return out.write("x", 1) && false; }));
    EXPECT_EQ(fixtures::readFile(target), "new");
    EXPECT_FALSE(fixtures::fileExists(dir.file("game.ini.tmp-5")));
}

// The kept name never replaces an earlier one; a file gets a second name (the same bytes,
// the first name untouched), what can't have one (a folder) moves, and nothing there is
// nothing to keep.
TEST(KeepBeside, KeepsTheBytesUnderAFreeNameBesideThem) {
    fixtures::TempDir dir;
    const std::string save = dir.file("nl.sav");
    ASSERT_TRUE(fixtures::writeFile(save, "first"));
    EngineString kept;
    ASSERT_TRUE(keepBeside(save.c_str(), "unreadable", &kept));
    EXPECT_EQ(std::string(kept.c_str()), save + ".unreadable");
    EXPECT_EQ(statOf(save).st_ino, statOf(kept.c_str()).st_ino);

    ASSERT_TRUE(writeText(save, "second"));
    ASSERT_TRUE(keepBeside(save.c_str(), "unreadable", &kept));
    EXPECT_EQ(std::string(kept.c_str()), save + ".unreadable-2");
    EXPECT_EQ(fixtures::readFile(save + ".unreadable"), "first");
    EXPECT_EQ(fixtures::readFile(save + ".unreadable-2"), "second");
    EXPECT_EQ(fixtures::readFile(save), "second");

    ASSERT_EQ(unlink(save.c_str()), 0);
    ASSERT_TRUE(fixtures::writeFile(save + "/inside", "a folder in the file's place"));
    ASSERT_TRUE(keepBeside(save.c_str(), "unreadable", &kept));
    EXPECT_EQ(std::string(kept.c_str()), save + ".unreadable-3");
    EXPECT_EQ(fixtures::readFile(save + ".unreadable-3/inside"), "a folder in the file's place");
    EXPECT_FALSE(fixtures::fileExists(save));

    ASSERT_TRUE(keepBeside(save.c_str(), "unreadable", &kept));
    EXPECT_STREQ(kept.c_str(), "");
    EXPECT_FALSE(fixtures::fileExists(save + ".unreadable-4"));
}
