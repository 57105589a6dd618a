// Memory cards: a seeded deal won by clicking the pairs, the preview's timeline, a third
// card that only sounds, the flip's width and the deal's slots.
#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

#include "content/minigames/mini_game08.h"
#include "engine/core/random.h"
#include "tests/minigames/mini_game_rig.h"

namespace mouse = zephra::input::mouse;
using namespace mgtest;

namespace {

const char kRotate[] = "scene04_minigame08SoundEventRotate";
const char kHide[] = "scene04_minigame08SoundEventHide";

class MiniGame08Test : public MiniGameTest {
protected:
    void SetUp() override {
        MiniGameTest::SetUp();
        std::vector<FrameSize> frames = {{640, 480}};
        for (int i = 1; i <= 17; ++i) frames.push_back({60, 80});
        addAtlas(files, "minigame08", frames);
        stage("scene04", "loc02");
    }
    // The index is the place in g.cards and not on the table. homeX and homeY hold the dealt slot,
    // measured from the board's corner, so kBoardX and kBoardY are added.
    void clickCard(int i) {
        const MemoryCard& c = *g.cards[i];
        moveTo(POINT{kBoardX + c.homeX, kBoardY + c.homeY});
        press();
        release();
    }
    // The loop watches the timer; 400 frames of 0.02 s are 8 s, a cap that keeps a stuck preview
    // from hanging the test.
    void runPreviewOut() {
        for (int i = 0; i < 400 && g.previewTimer > 0.0f; ++i) frame();
        ASSERT_LE(g.previewTimer, 0.0f);
        frames(20);  // the turn back runs its 0.3 s
    }
    nl::MiniGame08 g;
};

TEST_F(MiniGame08Test, ClickingThePairsOfASeededDealWins) {
    // The seed must be set before begin(), which deals the cards; otherwise the golden picture
    // would meet another deal.
    setRandomSeed(1234);
    begin(g);
    expectGoldenBoard(g, "minigame08_start");
    runPreviewOut();
    clearEvents();
    // Cards 2k and 2k + 1 form a pair wherever the deal puts them, so k = 3 clicks cards 6 and 7.
    // The 55 frames, 1.1 s, let the pair be hidden first; a click that came too early would count
    // as a third card.
    for (int k = 0; k < 16; ++k) {
        ASSERT_EQ(g.won, 0) << k;
        clickCard(2 * k);
        clickCard(2 * k + 1);
        frames(55);
    }
    EXPECT_EQ(g.won, 1);
    std::vector<std::string> expected;
    for (int k = 0; k < 16; ++k) expected.insert(expected.end(), {kRotate, kRotate, kHide});
    EXPECT_EQ(events(), expected) << "the last pair is hidden after the solve as well";
    closingClick();
    EXPECT_TRUE(g.finished);
    EXPECT_TRUE(sawEvent("loc02_miniGameFinish true minigame08"));
}

TEST_F(MiniGame08Test, ThePreviewShowsTheCardsForItsLastTwoAndAHalfSeconds) {
    setRandomSeed(7);
    begin(g);
    clearEvents();
    // The help is gone; a press while the preview still has 2.5 s or more stays queued.
    while (g.previewTimer > 3.0f) frame();
    EXPECT_FALSE(g.cards[0]->faceUp);
    pushButton(true);
    drain();
    // The update is called by hand so that the queue can be read before endFrame() closes the
    // step.
    g.update(0.02f);
    EXPECT_TRUE(mouse::hasEvent(kMouseLeftDown));
    EXPECT_GT(g.previewTimer, 2.5f);
    mouse::endFrame(0.02f);
    release();
    EXPECT_TRUE(events().empty());

    while (g.previewTimer >= 2.5f) frame();
    EXPECT_TRUE(g.allFaceUp());
    EXPECT_EQ(events(), std::vector<std::string>{kRotate});
    // In the last 2.5 s a press ends the preview at once and turns every card down.
    press();
    EXPECT_LE(g.previewTimer, 0.0f);
    EXPECT_FALSE(mouse::hasEvent(kMouseLeftDown));
    for (const auto& c : g.cards) EXPECT_FALSE(c->faceUp);
    EXPECT_EQ(events(), (std::vector<std::string>{kRotate, kRotate}));
    release();
}

TEST_F(MiniGame08Test, AThirdCardOnlySoundsAndAMismatchTurnsBack) {
    setRandomSeed(99);
    begin(g);
    runPreviewOut();
    clearEvents();
    // Cards 0, 2 and 4 come from three different pairs, so no two of them match.
    clickCard(0);
    clickCard(2);
    clickCard(4);
    EXPECT_EQ(g.firstCard, g.cards[0].get());
    EXPECT_EQ(g.secondCard, g.cards[2].get());
    EXPECT_FALSE(g.cards[4]->faceUp);
    EXPECT_EQ(events(), (std::vector<std::string>{kRotate, kRotate, kRotate}));
    // A face-up card takes no click at all.
    clickCard(0);
    EXPECT_EQ(events().size(), 3u);
    // 1 s is enough for the mismatch to turn back. Both cards go down with one shared sound, the
    // fourth event.
    frames(50);
    EXPECT_FALSE(g.cards[0]->faceUp);
    EXPECT_FALSE(g.cards[2]->faceUp);
    EXPECT_EQ(g.firstCard, nullptr);
    EXPECT_EQ(events().back(), kRotate);
    EXPECT_EQ(events().size(), 4u);
}

// The card drawn through the real device at each step of a turn face up: the side it shows
// (its picture or its back, told apart by their colours) and how wide it is drawn.
TEST_F(MiniGame08Test, AFlipNarrowsTheCardToNothingAndBack) {
    begin(g);
    MemoryCard& c = *g.cards[3];  // picture frame 2
    const uint32_t faceColour = 0x40C040u, backColour = 0xE04040u;
    // The drawn colour at the card's centre, and the drawn width along its middle row.
    auto drawn = [&](uint32_t* colour, int* width) {
        zephra::video::IDevice* device = gl.device();
        device->clear(3, 0xFF000000, 1.0f, 0);
        device->beginScene();
        c.draw();
        device->endScene();
        gl.readBack();
        *colour = gl.pixel(c.homeX, c.homeY) & 0xFFFFFFu;
        *width = 0;
        for (int x = c.homeX - 40; x <= c.homeX + 40; ++x)
            if ((gl.pixel(x, c.homeY) & 0xFFFFFFu) != 0) ++*width;
    };
    c.setFaceUp(true);
    struct Step {
        float dt, scale;
        bool showsFace;
    } steps[] = {{0.05f, 0.6667f, false}, {0.08f, 0.1333f, false}, {0.019f, 0.0067f, false},
                 {0.021f, 0.1333f, true}, {0.08f, 0.6667f, true},  {0.1f, 1.0f, true}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.dt);
        c.update(0, 0, s.dt);
        EXPECT_NEAR(c.face.scaleX, s.scale, 1e-3f);
        EXPECT_NEAR(c.back.scaleX, s.scale, 1e-3f);
        EXPECT_EQ(c.face.scaleY, 1.0f);
        uint32_t colour = 0;
        int width = 0;
        drawn(&colour, &width);
        EXPECT_NEAR(width, 60.0f * s.scale, 2.0f);
        if (width > 2) {
            EXPECT_EQ(colour, s.showsFace ? faceColour : backColour);
        }
    }
}

TEST_F(MiniGame08Test, AGameClosedMidFlipStartsAgainWithFullCards) {
    setRandomSeed(3);
    begin(g);
    while (g.previewTimer >= 2.5f) frame();
    frames(5);  // a tenth of a second into the turn: every card narrowed
    ASSERT_LT(g.cards[0]->face.scaleX, 0.9f);
    g.finish();
    g.start();
    frames(10);
    ASSERT_GT(g.previewTimer, 2.5f) << "still before the preview turns the cards";
    for (const auto& c : g.cards) {
        EXPECT_FLOAT_EQ(c->face.scaleX, 1.0f);
        EXPECT_FLOAT_EQ(c->back.scaleX, 1.0f);
    }
}

// Each card in turn takes the first free slot of five draws, else the lowest free slot; so
// every slot is filled once. The seeds' draws, replayed here, send late cards to the
// lowest free slot many times over.
TEST_F(MiniGame08Test, EveryDealFillsEachSlotOnce) {
    g.load();
    int fallbacks = 0;
    for (uint32_t seed : {0u, 1u, 42u, 31337u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(seed);
        setRandomSeed(seed);
        bool taken[32] = {};
        std::vector<int> slots;
        for (int card = 0; card < 32; ++card) {
            int slot = -1;
            for (int draw = 0; draw < 5 && slot < 0; ++draw) {
                const int s = randomInt(32);
                if (!taken[s]) slot = s;
            }
            if (slot < 0) {
                ++fallbacks;
                slot = static_cast<int>(std::find(std::begin(taken), std::end(taken), false) - std::begin(taken));
            }
            taken[slot] = true;
            slots.push_back(slot);
        }
        setRandomSeed(seed);
        g.deal();
        std::set<std::pair<int, int>> homes;
        for (int card = 0; card < 32; ++card) {
            const MemoryCard& c = *g.cards[card];
            EXPECT_EQ(c.homeX, (slots[card] % 8) * 73 + 64) << card;
            EXPECT_EQ(c.homeY, (slots[card] / 8) * 95 + 94) << card;
            homes.insert({c.homeX, c.homeY});
        }
        EXPECT_EQ(homes.size(), 32u);
    }
    EXPECT_GT(fallbacks, 10);
}

}  // namespace
