#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/video/sprite.h"
#include "game/app/cgame_app.h"
#include "game/app/game_app_internal.h"
#include "game/app/game_globals.h"
#include "tests/fixtures/game_data_folder.h"
#include "tests/fixtures/game_driver.h"
#include "tests/fixtures/image_writers.h"
#include "tests/render/golden_png.h"
#include "tests/game/game_recorders.h"

namespace {

// A step the binary fractions add up exactly, so every time below is met on the dot.
constexpr float kStep = 1.0f / 32.0f;

int alphaOf(int place) {
    const zephra::video::Sprite* sprite = gameapp::logoSprite(place);
    return sprite ? static_cast<int>(sprite->colour >> 24) : -1;
}

int menuUpdates(const gametest::CallLog& log) {
    int n = 0;
    for (const std::string& call : log.calls) n += call == "menu.Update";
    return n;
}

TEST(LogoSequence, WithoutALogoFolderTheMenuComesAtTheFirstFrame) {
    gametest::CallLog log;  // outlives the game, whose shutdown still calls the recorders
    fixtures::GameDataFolder data;
    fixtures::GameDriver game(data.path());
    ASSERT_TRUE(game.ok());
    gametest::installRecorders(&log);
    EXPECT_EQ(GameGlobals::state, GameState::Logos);
    EXPECT_EQ(GameGlobals::logoCount, 0);
    game.tick();
    EXPECT_EQ(GameGlobals::state, GameState::MainMenu);
    EXPECT_EQ(menuUpdates(log), 1);
}

// Three logos of five seconds each: half a second of fade in and out, a release that skips
// to the next logo, and the menu (with its update) in the frame the last logo's time ends.
TEST(LogoSequence, FadesSkipsAndEndsInTheMenuOverTime) {
    fixtures::GameDataFolder data;
    data.writeLogo("a.jpg", 255, 0, 0);
    data.writeLogo("b.jpg", 0, 255, 0);
    data.writeLogo("c.jpg", 0, 0, 255);
    gametest::CallLog log;
    fixtures::GameDriver game(data.path());
    ASSERT_TRUE(game.ok());
    gametest::installRecorders(&log);
    ASSERT_EQ(GameGlobals::logoCount, 3);

    struct Row {
        int frames;      // frames of kStep to run
        bool release;    // a left click reaches the last of them
        float clock;     // the logo clock after them
        int place;       // the logo that shows
        int alpha;
    };
    const Row rows[] = {
        {1, false, 1.0f / 32, 0, 16},     {7, false, 0.25f, 0, 128},     {7, false, 0.46875f, 0, 240},
        {1, false, 0.5f, 0, 255},         {22, false, 1.1875f, 0, 255},  {1, true, 5.0f, 1, 0},
        {8, false, 5.25f, 1, 128},        {136, false, 9.5f, 1, 255},    {1, false, 9.53125f, 1, 240},
        {14, false, 9.96875f, 1, 16},     {1, false, 10.0f, 2, 0},       {159, false, 14.96875f, 2, 16},
    };
    float clock = 0.0f;
    for (const Row& row : rows) {
        for (int i = 0; i < row.frames; ++i) {
            if (row.release && i == row.frames - 1) game.click(300, 300);
            game.tick(kStep);
        }
        clock = row.clock;
        SCOPED_TRACE(testing::Message() << "clock " << clock);
        EXPECT_EQ(GameGlobals::logoClock, row.clock);
        EXPECT_EQ(GameGlobals::state, GameState::Logos);
        EXPECT_EQ(alphaOf(row.place), row.alpha);
    }
    EXPECT_EQ(menuUpdates(log), 0);

    game.tick(kStep);
    EXPECT_EQ(GameGlobals::state, GameState::MainMenu);
    EXPECT_EQ(menuUpdates(log), 1);
    for (int place = 0; place < 3; ++place) EXPECT_EQ(gameapp::logoSprite(place), nullptr);
}

TEST(LogoSequence, ALogoIsCentredAtItsOwnSize) {
    fixtures::GameDataFolder data;
    data.writeLogo("only.jpg", 200, 100, 50);
    fixtures::GameDriver game(data.path());
    ASSERT_TRUE(game.ok());
    const zephra::video::Sprite* sprite = gameapp::logoSprite(0);
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->x, 512);
    EXPECT_EQ(sprite->y, 384);
    EXPECT_EQ(sprite->width, 64);
    EXPECT_EQ(sprite->height, 32);
    EXPECT_EQ(sprite->pivotX, 32);
    EXPECT_EQ(sprite->pivotY, 16);
}

// Which pictures of the folder become logos, and in which places.
TEST(LogoSequence, TheFolderGivesAtMostEightPicturesSortedByBytes) {
    struct Row {
        std::vector<std::string> files;   // "-" in front: a broken picture
        int count;
        std::vector<bool> loaded;         // by place
    };
    const Row rows[] = {
        // The extension matches without regard to case and other files stay out; the
        // loose-file provider holds lower-case names only, so "C.JPG" keeps an empty place.
        {{"b.jpg", "C.JPG", "a.Jpg", "notes.txt", "d.jpeg", "e.png"}, 3, {false, true, true}},
        // Ten pictures: eight of them.
        {{"p0.jpg", "p1.jpg", "p2.jpg", "p3.jpg", "p4.jpg", "p5.jpg", "p6.jpg", "p7.jpg", "p8.jpg", "p9.jpg"},
         8,
         {true, true, true, true, true, true, true, true}},
        // A picture that does not load keeps its place (and its five seconds).
        {{"a.jpg", "-b.jpg", "c.jpg"}, 3, {true, false, true}},
    };
    for (const Row& row : rows) {
        fixtures::GameDataFolder data;
        for (const std::string& file : row.files) {
            if (file[0] == '-') data.write("logo/" + file.substr(1), "not a picture");
            else if (file.size() > 4 && (file.substr(file.size() - 4) == ".txt" || file.substr(file.size() - 4) == ".png"))
                data.write("logo/" + file, "x");
            else data.writeLogo(file, 10, 20, 30);
        }
        fixtures::GameDriver game(data.path());
        ASSERT_TRUE(game.ok());
        SCOPED_TRACE(row.files.front());
        EXPECT_EQ(GameGlobals::logoCount, row.count);
        for (size_t place = 0; place < row.loaded.size(); ++place)
            EXPECT_EQ(gameapp::logoSprite(static_cast<int>(place)) != nullptr, row.loaded[place]) << place;
        EXPECT_EQ(gameapp::logoSprite(static_cast<int>(row.loaded.size())), nullptr);
    }
}

// Byte-wise order puts capitals first: the picture of each place tells them apart.
TEST(LogoSequence, PlacesFollowByteOrderOfTheNames) {
    fixtures::GameDataFolder data;
    data.writeLogo("b.jpg", 0, 0, 0);
    data.writeLogo("C.JPG", 0, 0, 0);
    data.writeLogo("a.jpg", 0, 0, 0);
    fixtures::GameDriver game(data.path());
    ASSERT_TRUE(game.ok());
    EXPECT_EQ(gameapp::logoSprite(0), nullptr);
    const char* expected[] = {"", "a.jpg", "b.jpg"};
    for (int place = 1; place < 3; ++place) {
        const zephra::video::Sprite* sprite = gameapp::logoSprite(place);
        ASSERT_NE(sprite, nullptr);
        ASSERT_NE(sprite->atlas->texture(), nullptr);
        EXPECT_STREQ(sprite->atlas->texture()->name(), expected[place]) << place;
    }
}

// The logo screen a second into the first logo, through the real device: the picture at
// full strength in the middle of a black screen. Stored at a quarter of its size.
TEST(LogoSequence, TheLogoScreenMatchesItsGoldenPicture) {
    fixtures::GameDataFolder data;
    data.write("logo/logo.jpg", fixtures::writeJpeg(256, 128, 3, fixtures::patternRgb(256, 128, 3), false));
    fixtures::GameDriver game(data.path());
    ASSERT_TRUE(game.ok());
    game.ticks(32, kStep);
    ASSERT_EQ(alphaOf(0), 255);
    int width = 0, height = 0;
    std::vector<uint32_t> pixels = game.readBack(&width, &height);
    ASSERT_EQ(width, 1024);
    ASSERT_EQ(height, 768);
    GoldenImage picture;
    picture.width = width / 4;
    picture.height = height / 4;
    for (int y = 0; y < height; y += 4)
        for (int x = 0; x < width; x += 4) picture.pixels.push_back(pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFFu);
    EXPECT_EQ(CompareWithGolden(picture, "logo_screen", 8), "");
}

}  // namespace
