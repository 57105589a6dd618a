#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "engine/filesystem/file.h"
#include "engine/filesystem/pak_provider.h"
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

namespace {

// A random tree of folders, files, links to folders (ancestors, siblings, themselves), links
// to files, broken links and FIFOs, with what a scan must find in it: every regular file
// (or link to one) in a folder reachable from the root, once, and nothing else.
struct GeneratedTree {
    std::map<std::string, std::string> expected;  // file name -> contents

    GeneratedTree(const fixtures::TempDir& dir, uint32_t seed) {
        std::mt19937 random(seed);
        auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
        std::vector<std::string> folders = {""};  // relative to the root, "" for the root itself
        std::vector<std::vector<size_t>> edges(1);  // folder -> folders it leads to
        const size_t folderCount = 2 + pick(10);
        for (size_t i = 1; i < folderCount; ++i) {
            const size_t parent = pick(folders.size());
            folders.push_back(folders[parent] + "d" + std::to_string(i) + "/");
            edges.emplace_back();
            edges[parent].push_back(i);
            std::filesystem::create_directory(dir.file(folders[i]));
        }
        std::vector<std::pair<size_t, std::string>> files;  // folder, file name
        std::vector<std::string> text;                      // each file's contents
        const size_t fileCount = 1 + pick(12);
        for (size_t i = 0; i < fileCount; ++i) {
            const size_t in = pick(folders.size());
            const std::string name = "f" + std::to_string(i) + ".txt";
            text.push_back("file " + std::to_string(i));
            fixtures::writeFile(dir.file(folders[in] + name), text.back());
            files.push_back({in, name});
        }
        const size_t linkCount = pick(16);
        for (size_t i = 0; i < linkCount; ++i) {
            const size_t in = pick(folders.size());
            const std::string name = dir.file(folders[in] + "l" + std::to_string(i));
            switch (pick(4)) {
            case 0:
            case 1: {  // a folder anywhere, also one on the way here
                const size_t to = pick(folders.size());
                EXPECT_EQ(symlink(dir.file(folders[to]).c_str(), name.c_str()), 0);
                edges[in].push_back(to);
                break;
            }
            case 2: {  // a file (or a link to one): found under the link's name with its contents
                const size_t target = pick(files.size());
                EXPECT_EQ(symlink(dir.file(folders[files[target].first] + files[target].second).c_str(),
                                  (name + ".txt").c_str()),
                          0);
                files.push_back({in, "l" + std::to_string(i) + ".txt"});
                text.push_back(text[target]);
                break;
            }
            default:  // nothing there, or a FIFO
                if (random() % 2) EXPECT_EQ(symlink(dir.file("missing").c_str(), name.c_str()), 0);
                else EXPECT_EQ(mkfifo((name + ".csv").c_str(), 0600), 0);
                break;
            }
        }
        std::set<size_t> reached = {0};
        std::vector<size_t> todo = {0};
        while (!todo.empty()) {
            const size_t at = todo.back();
            todo.pop_back();
            for (size_t to : edges[at])
                if (reached.insert(to).second) todo.push_back(to);
        }
        for (size_t i = 0; i < files.size(); ++i)
            if (reached.count(files[i].first)) expected[files[i].second] = text[i];
    }
};

}  // namespace

TEST(StorageProvider, GeneratedTreesOfLinksAreScannedOnceAndCompletely) {
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        fixtures::TempDir dir;
        GeneratedTree tree(dir, seed);
        CCorvexStorageProvider provider(EngineString(dir.path().c_str()));
        std::map<std::string, std::string> found;
        for (fs::File* f = provider.first(); f; f = provider.next(f)) {
            const std::string name = f->name().PathFileName();
            EXPECT_TRUE(found.emplace(name, contents(f)).second) << name << " twice";
        }
        EXPECT_EQ(found, tree.expected);
    }
}

// Forty levels, each with two links to the next: a scan that followed every path would
// list the last folder 2^40 times; each folder is listed once, so both providers end.
TEST(StorageProvider, AFanOutOfLinksEnds) {
    fixtures::TempDir dir;
    const int levels = 40;
    // The first level is in the root; the others, in a hidden folder, are reached only
    // through the links.
    auto level = [&](int i) { return i == 0 ? dir.file("level0") : dir.file(".levels/level" + std::to_string(i)); };
    for (int i = 0; i < levels; ++i)
        ASSERT_TRUE(fixtures::writeFile(level(i) + "/file" + std::to_string(i) + ".txt", std::to_string(i)));
    for (int i = 0; i + 1 < levels; ++i)
        for (const char* link : {"/a", "/b"})
            ASSERT_EQ(symlink(level(i + 1).c_str(), (level(i) + link).c_str()), 0);
    CCorvexStorageProvider loose(EngineString(dir.path().c_str()));
    int n = 0;
    for (fs::File* f = loose.first(); f; f = loose.next(f)) ++n;
    EXPECT_EQ(n, levels);
    EXPECT_EQ(contents(loose.open("file39.txt")), "39");
    CCorvexPakProvider packages(EngineString(dir.path().c_str()));
    EXPECT_EQ(packages.open("file39.txt"), nullptr);
}
