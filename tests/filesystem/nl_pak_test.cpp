/*
 * Runs the built nl_pak tool on temporary folders and reads its archives back through
 * CCorvexPakProvider, so the packer and the engine's reader are checked against each other.
 * Sources and archives sit in separate TempDirs, because the provider is given a folder and not an
 * archive. Refused input is judged by the exit status alone.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/filesystem/pak.h"
#include "engine/filesystem/pak_provider.h"
#include "tests/fixtures/fixture_files.h"
#include "tests/fixtures/pak_fixture.h"

namespace {

// The arguments reach the shell unquoted, so paths must hold no spaces or shell characters. The
// tool's output is discarded and 0 means success.
int runTool(const std::string& arguments) {
    std::string command = std::string(NL_BINARY_DIR) + "/tools/nl_pak " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str());
}

std::string readAll(zephra::filesystem::File* file) {
    if (!file || !file->open()) return "<none>";
    std::string out(file->size(), '\0');
    bool ok = file->read(out.data(), file->size());
    file->close();
    return ok ? out : "<read failed>";
}

}  // namespace

TEST(ArchiveBuilder, PacksAFolderThatReadsBackThroughTheProvider) {
    fixtures::TempDir src, out;
    const std::string text = fixtures::patternBytes(50000);
    const std::string music = fixtures::noiseBytes(10000);
    ASSERT_TRUE(fixtures::writeFile(src.file("gui/menu.wnd"), text));
    ASSERT_TRUE(fixtures::writeFile(src.file("sound/theme.OGG"), music));
    ASSERT_TRUE(fixtures::writeFile(src.file("noise.bin"), fixtures::noiseBytes(3000, 9)));
    ASSERT_EQ(runTool("--compress --scramble --stream ogg " + out.file("data.pak") + " " + src.path()), 0);

    CCorvexPakProvider provider(EngineString(out.path().c_str()));
    auto* menu = dynamic_cast<CPakFile*>(provider.open("menu.wnd"));
    auto* theme = dynamic_cast<CPakFile*>(provider.open("theme.OGG"));
    auto* noise = dynamic_cast<CPakFile*>(provider.open("noise.bin"));
    // dynamic_cast of a null pointer gives null, so this catches a missing entry as well as one of
    // the wrong type.
    ASSERT_TRUE(menu && theme && noise);
    EXPECT_STREQ(menu->name().c_str(), "gui/menu.wnd");
    EXPECT_EQ(menu->entry().flags, kPakFlagCompressed | kPakFlagScrambled);
    EXPECT_LT(menu->entry().storedSize, text.size() / 4);
    // The extension given as ogg also matches the upper-case one of theme.OGG, which is therefore
    // left uncompressed.
    EXPECT_EQ(theme->entry().flags, kPakFlagScrambled);  // streamed
    // The 3000 noise bytes plus the method byte in front of them.
    EXPECT_EQ(noise->entry().storedSize, 3001u);         // stored with method 0: LZO would not help
    EXPECT_EQ(readAll(menu), text);
    EXPECT_EQ(readAll(theme), music);
    EXPECT_EQ(readAll(noise), fixtures::noiseBytes(3000, 9));
}

TEST(ArchiveBuilder, SingleFilesAndRefusals) {
    fixtures::TempDir src, out;
    ASSERT_TRUE(fixtures::writeFile(src.file("deep/a.txt"), "a"));
    ASSERT_TRUE(fixtures::writeFile(src.file("b.txt"), "b"));
    // Files named one by one lose their folder: deep/a.txt is stored as a.txt.
    ASSERT_EQ(runTool(out.file("x.pak") + " " + src.file("deep/a.txt") + " " + src.file("b.txt")), 0);
    CCorvexPakProvider provider(EngineString(out.path().c_str()));
    EXPECT_STREQ(provider.open("a.txt")->name().c_str(), "a.txt");
    EXPECT_EQ(readAll(provider.open("b.txt")), "b");

    // 64 letters and the extension make 68 bytes.
    ASSERT_TRUE(fixtures::writeFile(src.file(std::string(64, 'n') + ".txt"), "long"));
    EXPECT_NE(runTool(out.file("y.pak") + " " + src.path()), 0);  // a name of more than 63 bytes
    EXPECT_NE(runTool(out.file("z.pak") + " " + src.file("missing.txt")), 0);
    EXPECT_NE(runTool(out.file("z.pak")), 0);
}
