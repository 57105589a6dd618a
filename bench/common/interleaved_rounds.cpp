/*
 * Times several operations against one another and judges the ratios. Rounds::run first calibrates
 * a batch size for each side, then runs the batches round by round in shuffled order and stores
 * the time per step. The ratio functions pair those samples by round index and hand the quotients
 * to median. Step failures are collected per side and reach a Verdict through measured, which
 * turns them into a non-zero exit code.
 */
#include "bench/common/interleaved_rounds.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <numeric>
#include <random>

namespace benchrounds {

double threadSeconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double median(std::vector<double> values) {
    // With no samples the result is 0.0, which Verdict::ratio counts as over the target.
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    // Of 5 values this takes index 2, of 4 the mean of indices 1 and 2.
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

namespace {

// Steps a side until a batch takes the wanted CPU time; the count found is its batch.
uint64_t calibrate(Side& side, double wanted, bool& ok) {
    uint64_t batch = 1;
    for (;;) {
        const double t0 = threadSeconds();
        for (uint64_t k = 0; k < batch; ++k) ok &= side.step();
        const double t = threadSeconds() - t0;
        // The cap of 2^30 steps ends the search for a step so cheap that its batch never reaches
        // the wanted time.
        if (t >= wanted || batch >= (uint64_t(1) << 30)) {
            if (t <= 0) return batch;
            const double scaled = static_cast<double>(batch) * wanted / t;
            // Scales to the wanted time: 1024 steps in 0.016 s with 0.01 s wanted give 640.
            return std::max<uint64_t>(1, static_cast<uint64_t>(scaled));
        }
        // Grows eightfold only while that should still fall short, so the last batch does not
        // overshoot far. With 0.01 s wanted, a batch of 0.001 s grows by 8, one of 0.002 s by 2.
        batch *= t * 8 < wanted ? 8 : 2;
    }
}

}  // namespace

Rounds Rounds::run(std::vector<Side> sides, const Options& options) {
    Rounds r;
    const size_t n = sides.size();
    r.perStep_.assign(n, {});
    r.failed_.assign(n, false);
    std::vector<uint64_t> batch(n);
    for (size_t s = 0; s < n; ++s) {
        r.names_.push_back(sides[s].name);
        bool ok = true;
        batch[s] = calibrate(sides[s], options.batchSeconds, ok);
        if (!ok) r.failed_[s] = true;
    }
    std::mt19937 random(options.seed);
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    for (int round = 0; round < options.warmup + options.rounds; ++round) {
        std::shuffle(order.begin(), order.end(), random);
        for (size_t s : order) {
            bool ok = true;
            const double t0 = threadSeconds();
            for (uint64_t k = 0; k < batch[s]; ++k) ok &= sides[s].step();
            const double t = threadSeconds() - t0;
            if (!ok) r.failed_[s] = true;
            // Each side gets one sample per counted round, so index i is the same round for all
            // sides; the ratios rely on that.
            if (round >= options.warmup) r.perStep_[s].push_back(t / static_cast<double>(batch[s]));
        }
    }
    for (bool f : r.failed_) r.ok_ = r.ok_ && !f;
    return r;
}

double Rounds::ratio(size_t a, size_t b) const {
    std::vector<double> q;
    for (size_t i = 0; i < perStep_[a].size(); ++i)
        if (perStep_[b][i] > 0) q.push_back(perStep_[a][i] / perStep_[b][i]);
    return median(q);
}

double Rounds::ratioOfRatios(size_t a, size_t b, size_t c, size_t d) const {
    std::vector<double> q;
    for (size_t i = 0; i < perStep_[a].size(); ++i) {
        const double num = perStep_[a][i] * perStep_[d][i], den = perStep_[b][i] * perStep_[c][i];
        if (den > 0) q.push_back(num / den);
    }
    return median(q);
}

double Rounds::seconds(size_t side) const {
    return median(perStep_[side]);
}

std::string Rounds::failedSides() const {
    std::string out;
    for (size_t s = 0; s < names_.size(); ++s)
        if (failed_[s]) out += (out.empty() ? "" : ", ") + names_[s];
    return out;
}

void Verdict::ratio(const std::string& what, double value, double target) {
    const bool within = value > 0 && value <= target;
    // An exceeded target is kept apart from failed_, so it does not change exitCode.
    if (!within) over_ = true;
    std::printf("ratio %-58s %6.3fx (target %.2fx) %s\n", what.c_str(), value, target, within ? "ok" : "OVER");
    std::fflush(stdout);
}

void Verdict::measured(const Rounds& rounds) {
    if (!rounds.ok()) fail("a timed step failed in: " + rounds.failedSides());
}

void Verdict::fail(const std::string& why) {
    failed_ = true;
    std::fprintf(stderr, "benchmark failed: %s\n", why.c_str());
}

}  // namespace benchrounds
