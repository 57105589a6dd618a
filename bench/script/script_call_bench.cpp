// One game event with two arguments into a trivial script function, against the bare
// library calls doing the same in the same run. Target: the event within 1.5x.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <lua.hpp>
#include <map>
#include <string>

#include "game/script/script_system.h"

namespace {

const char kScript[] = "hits = 0\nfunction onEvent(name, x) hits = hits + 1 end";

void ensureState() {
    if (CScriptSystem::State()) return;
    CScriptSystem::Init();
    CScriptSystem::RunBuffer(kScript);
}

void BM_EventCall(benchmark::State& state) {
    ensureState();
    ScriptArg args[2] = {ScriptArg::String("loc01"), ScriptArg::Number(12.5f)};
    for (auto _ : state) benchmark::DoNotOptimize(CScriptSystem::Call("onEvent", args, 2));
}

void BM_BareLuaCall(benchmark::State& state) {
    ensureState();
    lua_State* L = CScriptSystem::State();
    for (auto _ : state) {
        lua_getglobal(L, "onEvent");
        lua_pushstring(L, "loc01");
        lua_pushnumber(L, 12.5);
        benchmark::DoNotOptimize(lua_pcall(L, 2, 0, 0));
    }
}

// Keeps each benchmark's best time per iteration over its rounds, so that a busy machine
// disturbs the printed ratio as little as it can.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration) {
                double t = run.GetAdjustedRealTime();
                auto found = times.find(run.run_name.function_name);
                if (found == times.end() || t < found->second) times[run.run_name.function_name] = t;
            }
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Rounds alternate between the two, so drifts in machine load fall on both alike.
    for (int round = 0; round < 5; ++round) {
        benchmark::RegisterBenchmark("BM_EventCall", BM_EventCall);
        benchmark::RegisterBenchmark("BM_BareLuaCall", BM_BareLuaCall);
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    auto event = reporter.times.find("BM_EventCall");
    auto bare = reporter.times.find("BM_BareLuaCall");
    if (event != reporter.times.end() && bare != reporter.times.end() && bare->second > 0.0) {
        double ratio = event->second / bare->second;
        std::printf("event call / bare library call: %.3fx (target <= 1.5x) %s\n", ratio, ratio <= 1.5 ? "ok" : "OVER");
    }
    CScriptSystem::Close();
    return 0;
}
