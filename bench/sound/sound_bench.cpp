// Streaming cost: Ogg decoding through the mixer's refill path against plain ov_read of the
// same files, and the process's CPU share while the real mixer plays eight streams.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <vorbis/vorbisfile.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/filesystem/file.h"
#include "engine/sound/sound_file_ogg.h"
#include "engine/sound/sound_manager.h"
#include "tests/fixtures/dsound_fake.h"
#include "tests/fixtures/memory_provider.h"
#include "tests/fixtures/ogg_writer.h"
#include "tests/fixtures/wave_writer.h"

namespace {

constexpr int kStreams = 8;

const std::vector<std::string>& oggFiles() {
    static std::vector<std::string> files = [] {
        std::vector<std::string> out;
        for (int i = 0; i < kStreams; ++i) {
            std::string pcm = fixtures::sineTonePcm(44100, 16, 2, 220.0 + 55.0 * i, 12.0, 0.4);
            out.push_back(fixtures::oggVorbisFile(pcm, 2, 44100, 0.4f));
        }
        return out;
    }();
    return files;
}

double g_plainSeconds = 0, g_mixerSeconds = 0;

// Plain ov_read of every file to its end.
void decodePlain(const std::vector<std::string>& files) {
    std::vector<char> buffer(4096);
    for (const std::string& bytes : files) {
        fixtures::MemoryFile file("plain.ogg", bytes);
        file.open();
        ov_callbacks callbacks{};
        callbacks.read_func = &SoundOggRead;
        callbacks.seek_func = &SoundOggSeek;
        callbacks.close_func = &SoundOggClose;
        callbacks.tell_func = &SoundOggTell;
        OggVorbis_File vf;
        if (ov_open_callbacks(&file, &vf, nullptr, 0, callbacks) < 0) std::abort();
        int section = 0;
        while (ov_read(&vf, buffer.data(), static_cast<int>(buffer.size()), 0, 2, 1, &section) > 0)
            benchmark::DoNotOptimize(buffer.data());
        ov_clear(&vf);
    }
}

// Every file played once as a stream, each notification answered by the instance's mixer
// step: the decoder, the refills and the buffer locks, as the mixer thread runs them.
void decodeThroughRefills(CSoundManager& manager, fixtures::FakeSoundSystem& fake) {
    std::vector<CSoundInstance*> playing;
    for (int i = 0; i < kStreams; ++i) {
        CSound* sound = manager.GetSound(("stream" + std::to_string(i) + ".ogg").c_str());
        playing.push_back(sound->Play(false, 1.0f, 0.0f, 0.0f));
    }
    std::vector<fixtures::FakeSoundBuffer*> buffers(fake.device()->buffers.end() - kStreams,
                                                    fake.device()->buffers.end());
    for (uint32_t n = 0;; ++n) {
        bool any = false;
        for (int i = 0; i < kStreams; ++i) {
            if (playing[i]->ended) continue;
            any = true;
            buffers[i]->fireNotification(n % 4);
            playing[i]->Update();
        }
        if (!any) break;
    }
}

// The two decodes alternate in each iteration, so both see the same machine load.
void BM_OggMixerRefillsAgainstPlainRead(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto& files = oggFiles();
    fixtures::FakeSoundSystem fake;
    fixtures::MemoryProvider provider;
    for (int i = 0; i < kStreams; ++i) provider.add("stream" + std::to_string(i) + ".ogg", files[i]);
    zephra::filesystem::resetProviders();
    zephra::filesystem::registerProvider(&provider);
    {
        CSoundManager manager;
        SoundLockGuard hold;  // the benchmark drives the refills; the mixer thread waits
        for (auto _ : state) {
            auto t0 = std::chrono::steady_clock::now();
            decodePlain(files);
            auto t1 = std::chrono::steady_clock::now();
            decodeThroughRefills(manager, fake);
            auto t2 = std::chrono::steady_clock::now();
            g_plainSeconds += std::chrono::duration<double>(t1 - t0).count();
            g_mixerSeconds += std::chrono::duration<double>(t2 - t1).count();
            state.PauseTiming();
            manager.StopAll();
            manager.ReleaseAll();
            state.ResumeTiming();
        }
        state.counters["mixer_over_plain"] = g_mixerSeconds / g_plainSeconds;
    }
    zephra::filesystem::unregisterProvider(&provider);
}

double g_cpuShare = 0;

double processCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The real layer on SDL's silent driver, which still calls the mixing callback in real
// time: the whole process's CPU (mixer thread, decoding, audio callback) over wall time.
double g_idleShare = 0;

double measureCpuShare(int milliseconds) {
    double cpu0 = processCpuSeconds();
    auto t0 = std::chrono::steady_clock::now();
    Sleep(milliseconds);
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return (processCpuSeconds() - cpu0) / wall;
}

// The same with nothing playing: what the running mixer and the output cost by themselves.
void BM_MixerCpuIdle(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    CSoundManager manager;
    Sleep(300);
    for (auto _ : state) {
        g_idleShare = measureCpuShare(3000);
        state.counters["cpu_share_of_one_core"] = g_idleShare;
    }
}

void BM_MixerCpuEightStreams(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const auto& files = oggFiles();
    fixtures::MemoryProvider provider;
    for (int i = 0; i < kStreams; ++i) provider.add("live" + std::to_string(i) + ".ogg", files[i]);
    zephra::filesystem::resetProviders();
    zephra::filesystem::registerProvider(&provider);
    {
        CSoundManager manager;
        for (int i = 0; i < kStreams; ++i) {
            CSound* sound = manager.GetSound(("live" + std::to_string(i) + ".ogg").c_str());
            if (!sound || !sound->Play(true, 0.5f, 0.0f, 0.0f)) state.SkipWithError("no output device");
        }
        Sleep(300);
        for (auto _ : state) {
            g_cpuShare = measureCpuShare(3000);
            state.counters["cpu_share_of_one_core"] = g_cpuShare;
        }
    }
    zephra::filesystem::unregisterProvider(&provider);
}

}  // namespace

BENCHMARK(BM_OggMixerRefillsAgainstPlainRead)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_MixerCpuIdle)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MixerCpuEightStreams)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    oggFiles();
    benchmark::RunSpecifiedBenchmarks();
    if (g_plainSeconds > 0) {
        double ratio = g_mixerSeconds / g_plainSeconds;
        std::printf("ogg decoding through the mixer refills / plain ov_read: %.3fx (target <= 1.15x)\n", ratio);
    }
    std::printf("process CPU while the mixer plays %d streams: %.2f%% of one core (target < 5%%); idle mixer %.2f%%\n",
                kStreams, g_cpuShare * 100.0, g_idleShare * 100.0);
    // The idle share is the mixer's 1 ms sleep between passes, a thousand wake-ups a second.
    std::printf("of which the %d streams add %.2f%% of one core over the idle mixer\n", kStreams,
                (g_cpuShare - g_idleShare) * 100.0);
    benchmark::Shutdown();
    return 0;
}
