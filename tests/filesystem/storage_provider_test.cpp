#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <unistd.h>
#include <string>

#include "engine/filesystem/file.h"
#include "engine/filesystem/storage_provider.h"
#include "tests/fixtures/fixture_files.h"

namespace fs = zephra::filesystem;

namespace {
std::string contents(fs::File* file) {
    if (!file || !file->open()) return "<none>";
    std::string out(file->size(), '\0');
    bool ok = file->readExact(out.data(), file->size());
    file->close();
    return ok ? out : "<short>";
}

struct ProviderTableGuard {
    ProviderTableGuard() { fs::resetProviders(); }
    ~ProviderTableGuard() { fs::unregisterAllProviders(); }
};
}  // namespace

TEST(StorageProvider, FindsLooseFilesByFileNameAlone) {
    fixtures::TempDir dir;
    fixtures::writeFile(dir.file("gui/menu.wnd"), "menu");
    fixtures::writeFile(dir.file("Data/Menu.WND"), "upper");  // folds to menu.wnd, shadowed by gui/
    fixtures::writeFile(dir.file("Data/Logo.PNG"), "logo");
    fixtures::writeFile(dir.file("a/x.png"), "ax");
    fixtures::writeFile(dir.file("b/x.png"), "bx");
    fixtures::writeFile(dir.file(".svn/hidden.txt"), "svn");
    fixtures::writeFile(dir.file("c/.cvs/cvs.txt"), "cvs");
    fixtures::writeFile(dir.file(".dotfile"), "dot");
    fixtures::writeFile(dir.file("top.txt"), "top");

    CCorvexStorageProvider provider(EngineString(dir.path().c_str()));
    EXPECT_EQ(std::string(provider.root().c_str()), dir.path() + "/");

    // Data/ sorts before gui/, so its menu.wnd is the one found first.
    EXPECT_EQ(contents(provider.open("menu.wnd")), "upper");
    EXPECT_EQ(contents(provider.open("gui/menu.wnd")), "upper");
    EXPECT_EQ(contents(provider.open("other\\menu.wnd")), "upper");
    // The stored name is the folded one; the real mixed-case path is what gets opened.
    EXPECT_STREQ(provider.open("logo.png")->name().c_str(), "data/logo.png");
    EXPECT_EQ(contents(provider.open("logo.png")), "logo");
    // Names compare byte for byte against the folded ones.
    EXPECT_EQ(provider.open("Menu.wnd"), nullptr);
    EXPECT_EQ(provider.open("LOGO.PNG"), nullptr);
    EXPECT_EQ(contents(provider.open("x.png")), "ax");
    EXPECT_EQ(contents(provider.open("top.txt")), "top");
    EXPECT_EQ(provider.open("hidden.txt"), nullptr);
    EXPECT_EQ(provider.open("cvs.txt"), nullptr);
    EXPECT_EQ(provider.open(".dotfile"), nullptr);
    EXPECT_EQ(provider.open("/top.txt"), nullptr);  // a leading '/' is part of the file name
    EXPECT_EQ(provider.open(nullptr), nullptr);

    std::set<std::string> walked;
    int n = 0;
    for (fs::File* f = provider.first(); f; f = provider.next(f), ++n) walked.insert(f->name().c_str());
    EXPECT_EQ(n, 4);
    EXPECT_EQ(walked, (std::set<std::string>{"data/menu.wnd", "data/logo.png", "a/x.png", "top.txt"}));
}

TEST(StorageProvider, LowerCaseRequestFindsMixedCaseFileOnDisk) {
    fixtures::TempDir dir;
    fixtures::writeFile(dir.file("Menu.WND"), "m");
    CCorvexStorageProvider provider(EngineString(dir.path().c_str()));
    ASSERT_NE(provider.open("menu.wnd"), nullptr);
    EXPECT_EQ(contents(provider.open("menu.wnd")), "m");
}

TEST(StorageProvider, RelativeRootResolvesAgainstTheWorkingFolder) {
    fixtures::TempDir dir;
    fixtures::writeFile(dir.file("sub/a.txt"), "a");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    {
        CCorvexStorageProvider working{EngineString()};
        CCorvexStorageProvider sub{EngineString("sub")};
        EXPECT_EQ(contents(working.open("a.txt")), "a");
        EXPECT_EQ(contents(sub.open("a.txt")), "a");
        EXPECT_EQ(std::string(sub.root().c_str()), dir.path() + "/sub/");
    }
    ASSERT_EQ(chdir(cwd), 0);
}

TEST(ProviderTable, RegisterOrderAndRemoval) {
    ProviderTableGuard guard;
    fixtures::TempDir one, two;
    fixtures::writeFile(one.file("same.txt"), "one");
    fixtures::writeFile(two.file("same.txt"), "two");
    fixtures::writeFile(two.file("only.txt"), "only");
    CCorvexStorageProvider first(EngineString(one.path().c_str()));
    CCorvexStorageProvider second(EngineString(two.path().c_str()));

    EXPECT_EQ(fs::openFile("same.txt"), nullptr);
    fs::registerProvider(&first);
    fs::registerProvider(nullptr);
    fs::registerProvider(&second);
    EXPECT_EQ(fs::ProviderTable::count(), 2);
    EXPECT_EQ(contents(fs::openFile("same.txt")), "one");
    EXPECT_EQ(contents(fs::openFile("only.txt")), "only");
    EXPECT_EQ(fs::openFile(nullptr), nullptr);

    fs::unregisterProvider(&first);
    EXPECT_EQ(fs::ProviderTable::at(0), &second);
    EXPECT_EQ(contents(fs::openFile("same.txt")), "two");

    for (int i = 0; i < 10; ++i) fs::registerProvider(&first);
    EXPECT_EQ(fs::ProviderTable::count(), fs::ProviderTable::kCapacity);
    fs::unregisterAllProviders();
    EXPECT_EQ(fs::ProviderTable::count(), 0);
    EXPECT_EQ(fs::openFile("same.txt"), nullptr);
}

namespace {
// The look-up as a walk over every file in table order, first match by file name.
fs::File* walkLookup(fs::IProvider& provider, const char* request) {
    EngineString wanted = EngineString::fromPath(request);
    for (fs::File* f = provider.first(); f; f = provider.next(f))
        if (std::strcmp(f->name().PathFileName(), wanted.PathFileName()) == 0) return f;
    return nullptr;
}
}  // namespace

TEST(StorageProvider, IndexedLookupGivesWhatTheWalkGives) {
    fixtures::TempDir dir;
    const char* files[] = {"a/c.txt", "b/c.txt", "x/y/z/deep.bin", "top", "d/e.f.g", "Up/MiXed.Txt", "e/noext"};
    for (const char* f : files) fixtures::writeFile(dir.file(f), f);
    CCorvexStorageProvider provider(EngineString(dir.path().c_str()));
    const char* requests[] = {"c.txt",  "a/c.txt", "z\\c.txt", "\\c.txt",     "/c.txt",   "c.txt/", "",
                              "x//c.txt", "deep.bin", "y\\z/deep.bin", "top", "/top", "\\top", "e.f.g",
                              "mixed.txt", "MiXed.Txt", "noext", "e/", "q/noext", "c.tx"};
    for (const char* r : requests) EXPECT_EQ(provider.open(r), walkLookup(provider, r)) << '"' << r << '"';
    EXPECT_EQ(provider.open("\\top"), nullptr);  // a separator at position 0 belongs to the name
    EXPECT_NE(provider.open("y\\z/deep.bin"), nullptr);
    EXPECT_NE(provider.open("mixed.txt"), nullptr);
}

TEST(StorageProvider, PathsBeyondTheLimitAreSkipped) {
    fixtures::TempDir dir;
    // Long enough together with the temporary folder's own path to pass 260 units.
    std::string deep;
    for (int i = 0; i < 5; ++i) deep += std::string(50, static_cast<char>('a' + i)) + "/";
    fixtures::writeFile(dir.file(deep + "far.txt"), "far");
    fixtures::writeFile(dir.file(std::string(50, 'a') + "/near.txt"), "near");
    CCorvexStorageProvider provider(EngineString(dir.path().c_str()));
    EXPECT_EQ(provider.open("far.txt"), nullptr);
    EXPECT_NE(provider.open("near.txt"), nullptr);
}

TEST(StorageProvider, LinkedFoldersAreScannedButLoopsEnd) {
    fixtures::TempDir dir;
    fixtures::writeFile(dir.file("real/a.txt"), "a");
    ASSERT_EQ(symlink((dir.path() + "/real").c_str(), dir.file("linked").c_str()), 0);
    ASSERT_EQ(symlink(dir.path().c_str(), dir.file("real/up").c_str()), 0);    // back to the root
    ASSERT_EQ(symlink(dir.path().c_str(), dir.file("real/up2").c_str()), 0);   // and again
    fixtures::writeFile(dir.file("real/sub/b.txt"), "b");
    ASSERT_EQ(symlink((dir.path() + "/real/sub").c_str(), dir.file("real/sub/self").c_str()), 0);
    CCorvexStorageProvider provider(EngineString(dir.path().c_str()));
    EXPECT_EQ(contents(provider.open("a.txt")), "a");
    EXPECT_EQ(contents(provider.open("b.txt")), "b");
    int n = 0;
    for (fs::File* f = provider.first(); f; f = provider.next(f)) ++n;
    EXPECT_EQ(n, 2);
}
