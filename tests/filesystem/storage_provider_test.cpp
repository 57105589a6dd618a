#include <gtest/gtest.h>

#include <set>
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
