// Start-up of the real client: each iteration runs `straatwaarde --headless` in a fresh data
// folder (so it is a first launch) and waits for it. "--run-ms 34" stops right after the first
// frame (the first frame step is at 33 ms of app time), so its wall time is the start-up to the
// first frame. "--run-ms 7500" plays the whole splash; the peak resident memory of that run is
// reported as the counter peak_rss_MiB.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Outcome {
    int exitCode = -1;
    double peakRssMiB = 0;
};

Outcome runClient(const std::string& runMs) {
    char pattern[] = "/tmp/sw-client-bench-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (dir == nullptr) {
        throw std::runtime_error("cannot make a data folder");
    }
    std::vector<std::string> args{STRAATWAARDE_BENCH_CLIENT, "--headless", "--run-ms", runMs,
                                  "--data-dir", dir};
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Outcome outcome;
    if (spawned == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid && WIFEXITED(status)) {
            outcome.exitCode = WEXITSTATUS(status);
            outcome.peakRssMiB = static_cast<double>(usage.ru_maxrss) / 1024.0; // KiB on Linux
        }
    }
    std::filesystem::remove_all(dir);
    return outcome;
}

void runOrSkip(benchmark::State& state, const std::string& runMs) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    double peak = 0;
    for (auto _ : state) {
        const Outcome outcome = runClient(runMs);
        if (outcome.exitCode != 0) {
            state.SkipWithError("the client did not run to its end");
            return;
        }
        peak = std::max(peak, outcome.peakRssMiB);
    }
    state.counters["peak_rss_MiB"] = peak;
}

void BM_StartupToFirstFrame(benchmark::State& state) { runOrSkip(state, "34"); }
void BM_WholeSplash(benchmark::State& state) { runOrSkip(state, "7500"); }

} // namespace

BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_WholeSplash)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
