// Streaming cost, tones and noise-like sounds (decoding a tone is cheaper than music):
// 1. Ogg decoding through the mixer's refill path against plain ov_read of the same files,
//    on this thread's CPU clock, in interleaved rounds of random order after a warm-up.
// 2. The real mixer on SDL's silent driver, which still pulls the output in real time: the
//    mixer thread's own CPU (from /proc/self/task/<tid>/schedstat) idle and while it plays
//    eight streams, beside a thread that decodes the same eight streams with bare
//    libvorbisfile at their real-time rate, both measured over the same windows.
// Exits non-zero when a step fails (no output, a sound that does not load or play, a decode
// error, a thread that cannot be measured).
#include <dirent.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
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
constexpr int kRounds = 5;
constexpr double kWindowSeconds = 1.0;
constexpr uint32_t kQuarterBytes = 44100;  // a quarter second of 44100 Hz 16-bit stereo

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "sound_bench: %s\n", what);
    std::exit(1);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

double monotonicSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// ---- test sounds

std::string noisePcm(uint32_t seed, double seconds, double amplitude) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    const size_t frames = static_cast<size_t>(seconds * 44100);
    std::string pcm(frames * 4, '\0');
    double low[2] = {0, 0};
    for (size_t i = 0; i < frames; ++i) {
        for (int c = 0; c < 2; ++c) {
            // White noise with a little low-pass: broadband, as hard to code as dense music.
            low[c] = 0.6 * low[c] + 0.4 * uniform(random);
            auto v = static_cast<int16_t>(std::clamp(low[c] * amplitude * 32767.0 * 2.0, -32768.0, 32767.0));
            std::memcpy(&pcm[i * 4 + c * 2], &v, 2);
        }
    }
    return pcm;
}

struct SoundSet {
    const char* name;
    std::vector<std::string> files;
};

const std::vector<SoundSet>& soundSets() {
    static std::vector<SoundSet> sets = [] {
        std::vector<SoundSet> out(2);
        out[0].name = "tones";
        out[1].name = "noise";
        for (int i = 0; i < kStreams; ++i) {
            out[0].files.push_back(fixtures::oggVorbisFile(
                fixtures::sineTonePcm(44100, 16, 2, 220.0 + 55.0 * i, 8.0, 0.4), 2, 44100, 0.4f));
            out[1].files.push_back(fixtures::oggVorbisFile(noisePcm(1000 + i, 8.0, 0.4), 2, 44100, 0.4f));
        }
        return out;
    }();
    return sets;
}

// ---- bare libvorbisfile over a block of memory

struct MemorySource {
    const std::string* bytes;
    size_t at = 0;
};

size_t memoryRead(void* to, size_t size, size_t count, void* source) {
    auto* s = static_cast<MemorySource*>(source);
    size_t n = std::min(size * count, s->bytes->size() - s->at);
    std::memcpy(to, s->bytes->data() + s->at, n);
    s->at += n;
    return n;
}

int memorySeek(void* source, ogg_int64_t offset, int whence) {
    auto* s = static_cast<MemorySource*>(source);
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(s->at)
                                                                : static_cast<int64_t>(s->bytes->size());
    int64_t to = base + offset;
    if (to < 0 || to > static_cast<int64_t>(s->bytes->size())) return -1;
    s->at = static_cast<size_t>(to);
    return 0;
}

long memoryTell(void* source) {
    return static_cast<long>(static_cast<MemorySource*>(source)->at);
}

// One stream decoded by bare libvorbisfile, a given number of bytes at a time, looping.
class BareStream {
public:
    explicit BareStream(const std::string& bytes) : source_{&bytes} {
        ov_callbacks callbacks{memoryRead, memorySeek, nullptr, memoryTell};
        if (ov_open_callbacks(&source_, &file_, nullptr, 0, callbacks) < 0) fail("bare decoder cannot open a stream");
    }
    ~BareStream() { ov_clear(&file_); }
    BareStream(const BareStream&) = delete;
    BareStream& operator=(const BareStream&) = delete;

    void decode(uint32_t bytes) {
        buffer_.resize(bytes);
        uint32_t got = 0;
        while (got < bytes) {
            int section = 0;
            long n = ov_read(&file_, buffer_.data() + got, static_cast<int>(bytes - got), 0, 2, 1, &section);
            if (n == 0) {
                if (ov_pcm_seek(&file_, 0) != 0) fail("bare decoder cannot loop");
                continue;
            }
            if (n < 0) fail("bare decoder reports a decoding error");
            got += static_cast<uint32_t>(n);
        }
    }

    // To the end, in blocks of the given size.
    void decodeAll(uint32_t block) {
        buffer_.resize(block);
        int section = 0;
        long n;
        while ((n = ov_read(&file_, buffer_.data(), static_cast<int>(block), 0, 2, 1, &section)) > 0) {
        }
        if (n < 0) fail("bare decoder reports a decoding error");
    }

private:
    MemorySource source_;
    OggVorbis_File file_{};
    std::vector<char> buffer_;
};

// ---- 1. refills against plain reads, CPU-bound

// Every file played once as a stream, each notification answered by the instance's mixer
// step: the decoder, the refills and the buffer locks, as the mixer thread runs them.
void decodeThroughRefills(CSoundManager& manager, fixtures::FakeSoundSystem& fake, const char* prefix) {
    std::vector<CSoundInstance*> playing;
    for (int i = 0; i < kStreams; ++i) {
        CSound* sound = manager.GetSound((std::string(prefix) + std::to_string(i) + ".ogg").c_str());
        if (!sound) fail("a stream does not load");
        CSoundInstance* instance = sound->Play(false, 1.0f, 0.0f, 0.0f);
        if (!instance) fail("a stream does not play");
        playing.push_back(instance);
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
    manager.StopAll();
    manager.ReleaseAll();
}

void decodePlain(const std::vector<std::string>& files) {
    for (const std::string& bytes : files) BareStream(bytes).decodeAll(4096);
}

double refillsAgainstPlain(const SoundSet& set) {
    fixtures::FakeSoundSystem fake;
    fixtures::MemoryProvider provider;
    const std::string prefix = std::string("refill_") + set.name;
    for (int i = 0; i < kStreams; ++i) provider.add(prefix + std::to_string(i) + ".ogg", set.files[i]);
    zephra::filesystem::resetProviders();
    zephra::filesystem::registerProvider(&provider);
    std::vector<double> ratios;
    {
        CSoundManager manager;
        SoundLockGuard hold;  // the benchmark drives the refills; the mixer thread stays out
        std::mt19937 order(7);
        decodePlain(set.files);  // warm-up
        decodeThroughRefills(manager, fake, prefix.c_str());
        for (int round = 0; round < kRounds; ++round) {
            double plain = 0, mixer = 0;
            for (int side : order() % 2 ? std::vector<int>{0, 1} : std::vector<int>{1, 0}) {
                double t0 = threadCpuSeconds();
                if (side == 0) decodePlain(set.files);
                else decodeThroughRefills(manager, fake, prefix.c_str());
                (side == 0 ? plain : mixer) = threadCpuSeconds() - t0;
            }
            ratios.push_back(mixer / plain);
        }
    }
    zephra::filesystem::unregisterProvider(&provider);
    return median(ratios);
}

// ---- 2. the live mixer thread

std::set<long> taskIds() {
    std::set<long> ids;
    DIR* dir = opendir("/proc/self/task");
    if (!dir) fail("no /proc/self/task");
    while (dirent* entry = readdir(dir))
        if (entry->d_name[0] != '.') ids.insert(std::strtol(entry->d_name, nullptr, 10));
    closedir(dir);
    return ids;
}

std::string taskName(long tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/comm");
    std::string name;
    std::getline(in, name);
    return name;
}

struct TaskTimes {
    double cpuSeconds = 0;
    double slices = 0;  // times the thread was put on a CPU: its wake-ups, near enough
};

TaskTimes taskTimes(long tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/schedstat");
    unsigned long long onCpu = 0, waiting = 0, slices = 0;
    if (!(in >> onCpu >> waiting >> slices)) fail("cannot read a thread's schedstat");
    return {onCpu / 1e9, static_cast<double>(slices)};
}

// Decodes the streams at their real-time rate: every quarter second each stream gets a
// quarter second of PCM, the streams' turns spread over the quarter as notifications are.
class BareDecoderThread {
public:
    explicit BareDecoderThread(const std::vector<std::string>& files) {
        for (const std::string& f : files) streams_.emplace_back(new BareStream(f));
        thread_ = std::thread([this] { run(); });
        while (tid_.load() == 0) std::this_thread::yield();
    }
    ~BareDecoderThread() {
        stop_ = true;
        thread_.join();
        for (BareStream* s : streams_) delete s;
    }
    long tid() const { return tid_.load(); }

private:
    void run() {
        tid_ = static_cast<long>(syscall(SYS_gettid));
        timespec next{};
        clock_gettime(CLOCK_MONOTONIC, &next);
        const long step = 250000000L / static_cast<long>(streams_.size());
        for (size_t turn = 0; !stop_.load(); ++turn) {
            streams_[turn % streams_.size()]->decode(kQuarterBytes);
            next.tv_nsec += step;
            if (next.tv_nsec >= 1000000000L) {
                next.tv_nsec -= 1000000000L;
                ++next.tv_sec;
            }
            while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr) == EINTR) {
            }
        }
    }

    std::vector<BareStream*> streams_;
    std::thread thread_;
    std::atomic<long> tid_{0};
    std::atomic<bool> stop_{false};
};

struct Share {
    double cpu = 0;     // share of one core
    double wakes = 0;   // per second
};

// One window: CPU share of one core and wake-ups per second of each thread.
std::vector<Share> measureWindow(const std::vector<long>& tids) {
    std::vector<TaskTimes> before;
    for (long t : tids) before.push_back(taskTimes(t));
    const double w0 = monotonicSeconds();
    timespec pause{0, static_cast<long>(kWindowSeconds * 1e9) % 1000000000L};
    pause.tv_sec = static_cast<time_t>(kWindowSeconds);
    while (nanosleep(&pause, &pause) == -1 && errno == EINTR) {
    }
    const double wall = monotonicSeconds() - w0;
    std::vector<Share> out;
    for (size_t i = 0; i < tids.size(); ++i) {
        TaskTimes after = taskTimes(tids[i]);
        out.push_back({(after.cpuSeconds - before[i].cpuSeconds) / wall, (after.slices - before[i].slices) / wall});
    }
    return out;
}

long findMixerThread(const std::set<long>& before) {
    long mixer = 0;
    for (long tid : taskIds()) {
        if (before.count(tid) || taskName(tid).rfind("SDL", 0) == 0) continue;
        if (mixer) fail("more than one new thread besides SDL's: cannot tell the mixer");
        mixer = tid;
    }
    if (!mixer) fail("no mixer thread (no output device?)");
    return mixer;
}

void settle(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Seconds of sound the mixer has streamed, summed over the instances (their stream
// positions wrap at each loop).
class StreamedSeconds {
public:
    explicit StreamedSeconds(std::vector<CSoundInstance*> instances) : instances_(std::move(instances)) {
        last_ = positions();
    }
    double advance() {
        std::vector<uint32_t> now = positions();
        double seconds = 0;
        for (size_t i = 0; i < now.size(); ++i) {
            const uint32_t total = instances_[i]->sound()->decoder->GetTotalBytes();
            seconds += static_cast<double>((now[i] + total - last_[i]) % total) / 176400.0;
        }
        last_ = now;
        return seconds;
    }

private:
    std::vector<uint32_t> positions() {
        SoundLockGuard hold;
        std::vector<uint32_t> out;
        for (CSoundInstance* instance : instances_) out.push_back(instance->streamPos);
        return out;
    }
    std::vector<CSoundInstance*> instances_;
    std::vector<uint32_t> last_;
};

struct LiveFigures {
    Share idle;
    struct Streams {
        const char* name;
        Share mixer, bare;
        double ratio;
        double realTime;  // seconds streamed per second of each stream
    };
    std::vector<Streams> streams;
};

LiveFigures liveMixer() {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    LiveFigures figures;
    fixtures::MemoryProvider provider;
    for (const SoundSet& set : soundSets())
        for (int i = 0; i < kStreams; ++i) provider.add(std::string("live_") + set.name + std::to_string(i) + ".ogg",
                                                        set.files[i]);
    zephra::filesystem::resetProviders();
    zephra::filesystem::registerProvider(&provider);
    {
        const std::set<long> before = taskIds();
        CSoundManager manager;
        const long mixer = findMixerThread(before);
        settle(0.5);
        std::vector<double> cpu, wakes;
        for (int round = 0; round < kRounds; ++round) {
            Share s = measureWindow({mixer})[0];
            cpu.push_back(s.cpu);
            wakes.push_back(s.wakes);
        }
        figures.idle = {median(cpu), median(wakes)};

        for (const SoundSet& set : soundSets()) {
            std::vector<CSoundInstance*> instances;
            for (int i = 0; i < kStreams; ++i) {
                CSound* sound = manager.GetSound((std::string("live_") + set.name + std::to_string(i) + ".ogg").c_str());
                if (!sound) fail("a stream does not load");
                CSoundInstance* instance = sound->Play(true, 0.5f, 0.0f, 0.0f);
                if (!instance) fail("a stream does not play (no output device?)");
                instances.push_back(instance);
            }
            BareDecoderThread bare(set.files);
            settle(1.0);  // warm-up: the streams' first quarters and the decoders' first pages
            StreamedSeconds streamed(instances);
            const double t0 = monotonicSeconds();
            std::vector<double> mixerCpu, mixerWakes, bareCpu, bareWakes, ratios;
            for (int round = 0; round < kRounds; ++round) {
                std::vector<Share> s = measureWindow({mixer, bare.tid()});
                mixerCpu.push_back(s[0].cpu);
                mixerWakes.push_back(s[0].wakes);
                bareCpu.push_back(s[1].cpu);
                bareWakes.push_back(s[1].wakes);
                ratios.push_back(s[0].cpu / s[1].cpu);
            }
            const double realTime = streamed.advance() / kStreams / (monotonicSeconds() - t0);
            // A mixer that falls behind decodes less and would look cheap.
            if (realTime < 0.9) fail("the mixer did not keep its streams fed in real time");
            figures.streams.push_back({set.name, {median(mixerCpu), median(mixerWakes)},
                                       {median(bareCpu), median(bareWakes)}, median(ratios), realTime});
            manager.StopAll();
            manager.ReleaseAll();
            settle(0.2);
        }
    }
    zephra::filesystem::unregisterProvider(&provider);
    return figures;
}

}  // namespace

int main() {
    const auto& sets = soundSets();
    std::vector<double> refillRatios;
    for (const SoundSet& set : sets) refillRatios.push_back(refillsAgainstPlain(set));
    LiveFigures live = liveMixer();

    for (size_t i = 0; i < sets.size(); ++i)
        std::printf("%s: ogg decoding through the mixer refills / plain ov_read: %.3fx (thread CPU, median of %d)\n",
                    sets[i].name, refillRatios[i], kRounds);
    std::printf("idle mixer thread: %.3f%% of one core, %.0f wake-ups/s (target < 0.2%%)\n", live.idle.cpu * 100.0,
                live.idle.wakes);
    bool met = live.idle.cpu < 0.002;
    for (const auto& s : live.streams) {
        std::printf("%s, %d streams (each fed %.2fx real time): mixer thread %.3f%% of one core (%.0f wake-ups/s), "
                    "bare decoding %.3f%% (%.0f/s)\n",
                    s.name, kStreams, s.realTime, s.mixer.cpu * 100.0, s.mixer.wakes, s.bare.cpu * 100.0,
                    s.bare.wakes);
        met = met && s.ratio <= 2.0;
    }
    for (const auto& s : live.streams)
        std::printf("%s: mixer thread / bare decoding of the same %d streams: %.2fx (target <= 2x, median of %d)\n",
                    s.name, kStreams, s.ratio, kRounds);
    std::printf("targets %s\n", met ? "met" : "NOT met");
    return 0;
}
