#pragma once
#include <string>
#include <vector>

// Each fuzz target's seeds come from the fixture writers; a seed file registers a writer
// for its target with NL_FUZZ_SEEDS(target) { out.push_back(bytes); ... }.
using SeedList = std::vector<std::string>;
using SeedWriter = void (*)(SeedList& out);

bool RegisterSeedWriter(const char* target, SeedWriter writer);

#define NL_FUZZ_SEEDS_CAT2(a, b) a##b
#define NL_FUZZ_SEEDS_CAT(a, b) NL_FUZZ_SEEDS_CAT2(a, b)
#define NL_FUZZ_SEEDS(target)                                                             \
    static void NL_FUZZ_SEEDS_CAT(seeds_, target)(SeedList & out);                        \
    static const bool NL_FUZZ_SEEDS_CAT(registered_, target) =                            \
        RegisterSeedWriter(#target, &NL_FUZZ_SEEDS_CAT(seeds_, target));                  \
    static void NL_FUZZ_SEEDS_CAT(seeds_, target)(SeedList & out)
