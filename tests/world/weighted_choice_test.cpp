#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/random.h"
#include "game/world/weighted_choice.h"

namespace {

int g_ids[10];

// The draw pick will make for seed.
float DrawFor(uint32_t seed) {
    setRandomSeed(seed);
    const float r = randomFloat();
    setRandomSeed(seed);
    return r;
}

}  // namespace

TEST(WeightedChoice, PicksBySlotOrderAndWeight) {
    struct Case {
        const char* what;
        std::vector<float> weights;  // ids g_ids[0], g_ids[1], ...
        // The slot that wins for a draw r, or -1 for none.
        int (*expected)(float r);
    };
    const Case cases[] = {
        {"weights 1 and 3", {1, 3}, [](float r) { return r < 0.25f ? 0 : 1; }},
        {"a zero weight never wins", {0, 2}, [](float) { return 1; }},
        {"all zero", {0, 0, 0}, [](float) { return -1; }},
        {"none", {}, [](float) { return -1; }},
        {"one", {5}, [](float) { return 0; }},
        // Nine adds: the ninth is dropped, so eight equal slots of 1/8.
        {"a ninth add", {1, 1, 1, 1, 1, 1, 1, 1, 100},
         [](float r) { return static_cast<int>(std::floor(r * 8.0f)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WeightedChoice<int> choice;
        for (size_t i = 0; i < c.weights.size(); ++i) choice.add(&g_ids[i], c.weights[i]);
        choice.normalize();
        for (int i = 0; i < choice.count(); ++i) EXPECT_TRUE(std::isfinite(choice.slot(i).weight));
        bool sawFirst = false, sawOther = false;
        for (uint32_t seed = 1; seed <= 64; ++seed) {
            const float r = DrawFor(seed * 7919u);
            const int want = c.expected(r);
            EXPECT_EQ(choice.pick(), want < 0 ? nullptr : &g_ids[want]) << "r = " << r;
            (want == 0 ? sawFirst : sawOther) = true;
        }
        // The seeds reach both sides of the first boundary wherever it has two.
        if (c.weights.size() >= 2 && c.weights[0] > 0) {
            EXPECT_TRUE(sawFirst && sawOther);
        }
    }
}

TEST(WeightedChoice, NormalizeMakesFractionsOfTheSum) {
    struct Case {
        std::vector<float> weights;
        std::vector<float> normalized;
    };
    const Case cases[] = {
        {{1, 3}, {0.25f, 0.75f}},
        {{2}, {1.0f}},
        {{0, 0}, {0, 0}},  // no division by a zero sum
        {{1, 1, 1, 1, 1, 1, 1, 1, 8}, {0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f, 0.125f}},
    };
    for (const Case& c : cases) {
        WeightedChoice<int> choice;
        for (size_t i = 0; i < c.weights.size(); ++i) choice.add(&g_ids[i], c.weights[i]);
        choice.normalize();
        ASSERT_EQ(choice.count(), static_cast<int>(c.normalized.size()));
        for (int i = 0; i < choice.count(); ++i) EXPECT_FLOAT_EQ(choice.slot(i).weight, c.normalized[i]) << i;
    }
}
