#pragma once
// Side-by-side measurement for the benchmarks: every round runs one batch of each side in a
// random order on this thread's CPU clock, after a few warm-up rounds, so load on the machine
// and the state of the caches hit all sides alike. A ratio is the median over the rounds of
// the two sides' per-step times in that round.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace benchrounds {

double threadSeconds();

struct Options {
    int rounds = 31;
    int warmup = 3;
    // Each side's batch is sized so that it takes about this much CPU.
    double batchSeconds = 0.01;
    uint32_t seed = 1;
};

// One measured operation; false when the step went wrong.
struct Side {
    std::string name;
    std::function<bool()> step;
};

class Rounds {
public:
    // Runs every side in interleaved rounds. A step that reports failure marks the whole
    // measurement failed (see ok()), and the benchmark must then fail.
    static Rounds run(std::vector<Side> sides, const Options& options = {});

    bool ok() const { return ok_; }
    // The median over the rounds of side a's per-step time over side b's.
    double ratio(size_t a, size_t b) const;
    // The median over the rounds of (a / b) / (c / d): how much more a grows over b than c over d.
    double ratioOfRatios(size_t a, size_t b, size_t c, size_t d) const;
    // Median per-step seconds of one side.
    double seconds(size_t side) const;
    const std::string& name(size_t side) const { return names_[side]; }
    std::string failedSides() const;

private:
    std::vector<std::string> names_;
    std::vector<std::vector<double>> perStep_;  // [side][round]
    std::vector<bool> failed_;
    bool ok_ = true;
};

// Prints one ratio line (measured, target, ok or OVER) and keeps the outcome; exitCode is
// non-zero once any measurement it was given had a failing step.
class Verdict {
public:
    void ratio(const std::string& what, double value, double target);
    void measured(const Rounds& rounds);
    void fail(const std::string& why);
    int exitCode() const { return failed_ ? 1 : 0; }
    bool allWithinTargets() const { return !over_; }

private:
    bool failed_ = false;
    bool over_ = false;
};

double median(std::vector<double> values);

}  // namespace benchrounds
