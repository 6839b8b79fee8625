// Start-up of the real client: each iteration runs `straatwaarde --headless` in a fresh data
// folder (so it is a first launch) and waits for it. "--run-ms 34" stops right after the first
// frame (the first frame step is at 33 ms of app time) and writes a dump there, before the app
// tears down; the time from exec to the dump file's close is reported as first_frame_ms, the
// time from then to the process's end as teardown_ms, and the whole as the iteration's time.
// "--run-ms 7500" plays the whole splash; the peak resident memory of that run is reported as
// the counter peak_rss_MiB.
//
// STRAATWAARDE_BENCH_CLIENT=PATH measures another build of the client (one from before a
// change, say) in the same run.

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <string>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Outcome {
    int exitCode = -1;
    double peakRssMiB = 0;
    double firstFrameMs = 0; // exec to the dump written after the last frame
    double teardownMs = 0;   // the dump written to the process's end
};

std::string clientPath() {
    const char* other = std::getenv("STRAATWAARDE_BENCH_CLIENT");
    return other != nullptr && *other != '\0' ? std::string(other)
                                              : std::string(STRAATWAARDE_BENCH_CLIENT);
}

double msBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Waits until `name` in the watched folder is closed after writing; false on a time-out.
bool waitForClose(int watch, const std::string& name, int timeoutMs) {
    alignas(inotify_event) char buffer[4096];
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < until) {
        pollfd p{watch, POLLIN, 0};
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
        if (poll(&p, 1, static_cast<int>(std::max<long long>(1, left.count()))) <= 0) continue;
        const ssize_t got = read(watch, buffer, sizeof buffer);
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if ((event->mask & IN_CLOSE_WRITE) != 0 && event->len > 0 && name == event->name)
                return true;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return false;
}

Outcome runClient(const std::string& runMs) {
    char pattern[] = "/tmp/sw-client-bench-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (dir == nullptr) {
        throw std::runtime_error("cannot make a data folder");
    }
    const std::string dumpName = "end-dump.json";
    const std::string dump = std::string(dir) + "/" + dumpName;
    std::vector<std::string> args{clientPath(), "--headless", "--run-ms", runMs,
                                  "--data-dir", dir,          "--dump",   dump};
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch >= 0) inotify_add_watch(watch, dir, IN_CLOSE_WRITE);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto started = Clock::now();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Outcome outcome;
    if (spawned == 0) {
        const bool dumped = watch >= 0 && waitForClose(watch, dumpName, 60'000);
        const auto frame = Clock::now();
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) {
            const auto ended = Clock::now();
            outcome.exitCode = dumped ? WEXITSTATUS(status) : -1;
            outcome.peakRssMiB = static_cast<double>(usage.ru_maxrss) / 1024.0; // KiB on Linux
            outcome.firstFrameMs = msBetween(started, frame);
            outcome.teardownMs = msBetween(frame, ended);
        }
    }
    if (watch >= 0) close(watch);
    std::filesystem::remove_all(dir);
    return outcome;
}

void runOrSkip(benchmark::State& state, const std::string& runMs) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    double peak = 0;
    double firstFrame = 0;
    double teardown = 0;
    double worstTeardown = 0;
    int runs = 0;
    for (auto _ : state) {
        const Outcome outcome = runClient(runMs);
        if (outcome.exitCode != 0) {
            state.SkipWithError("the client did not run to its end");
            return;
        }
        peak = std::max(peak, outcome.peakRssMiB);
        firstFrame += outcome.firstFrameMs;
        teardown += outcome.teardownMs;
        worstTeardown = std::max(worstTeardown, outcome.teardownMs);
        ++runs;
    }
    state.counters["peak_rss_MiB"] = peak;
    if (runs > 0) {
        state.counters["first_frame_ms"] = firstFrame / runs;
        state.counters["teardown_ms"] = teardown / runs;
        state.counters["teardown_max_ms"] = worstTeardown;
    }
}

void BM_StartupToFirstFrame(benchmark::State& state) {
    runOrSkip(state, "34");
}
void BM_WholeSplash(benchmark::State& state) {
    runOrSkip(state, "7500");
}

} // namespace

BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_WholeSplash)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
