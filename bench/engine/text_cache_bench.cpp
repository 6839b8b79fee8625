// The text cache: a hit (an unchanged text drawn again) against a miss (a new string rendered).
#include "sdl/font_cache.hpp"
#include "sdl/sdl_display.hpp"
#include "sdl/sdl_session.hpp"
#include "sdl/text_cache.hpp"

#include <benchmark/benchmark.h>
#include <string>

namespace {

const std::string typewriterLine =
    "Goedenavond. Ik ben de woekeraar, en jij staat bij mij in het krijt.";

struct Fixture {
    sw::SdlSession session{false};
    sw::SdlDisplay display{sw::DisplaySetup{64, 64, false, true, "bench"}};
    // The default font falls back to the system's DejaVu Sans.
    std::shared_ptr<sw::FontCache> fonts =
        std::make_shared<sw::FontCache>(sw::FontRegistry(sw::Resources("/nonexistent")));
    sw::TextCache cache{display.renderer(), fonts};
};

void BM_TextCacheHit(benchmark::State& state) {
    Fixture f;
    f.cache.get("", 28, sw::Color::white(), sw::TextAlign::left, typewriterLine);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            f.cache.get("", 28, sw::Color::white(), sw::TextAlign::left, typewriterLine));
    }
}
BENCHMARK(BM_TextCacheHit);

// A new short string each time, like a money counter that changes.
void BM_TextCacheMissShort(benchmark::State& state) {
    Fixture f;
    long n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.cache.get("", 28, sw::Color::white(), sw::TextAlign::left,
                                             "Contant: " + std::to_string(n++)));
    }
}
BENCHMARK(BM_TextCacheMissShort)->Unit(benchmark::kMicrosecond);

// The typewriter's tick: one character more of a long line each time.
void BM_TextCacheMissTypewriter(benchmark::State& state) {
    Fixture f;
    std::size_t len = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(f.cache.get("", 28, sw::Color::white(), sw::TextAlign::left,
                                             typewriterLine.substr(0, len)));
        len = len % typewriterLine.size() + 1;
        if (len == 1) f.cache.clear();
    }
}
BENCHMARK(BM_TextCacheMissTypewriter)->Unit(benchmark::kMicrosecond);

} // namespace
