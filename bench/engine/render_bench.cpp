// A 1280 x 720 frame of 100 images and 30 texts, offscreen in SDL's software renderer: through the
// stage renderer, and as a bare SDL loop drawing the same textures at the same places.
#include "display/factory.hpp"
#include "support/offscreen_stage.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace {

// Times three ways of handling the same stage: drawing it through the renderer, drawing its
// textures with plain SDL calls, and only preparing it. Each benchmark builds a Scene of its own,
// which writes its pictures and font to a temporary folder, opens an offscreen screen on that
// folder and fills the stage from a fixed random seed, so the three work on equal content. The
// plain SDL loop takes its textures from the screen's caches too, but looks them up before the
// timing starts.
constexpr int screenW = 1280;
constexpr int screenH = 720;

// Ten 128 x 128 pictures with soft alpha edges, and the default font, in a temp resource folder.
std::filesystem::path makeResources() {
    const auto dir =
        std::filesystem::temp_directory_path() / ("sw_render_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "images");
    std::filesystem::create_directories(dir / "fonts");
    // Throws when the system does not have this font, which ends the benchmark before anything is
    // measured.
    std::filesystem::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                               dir / "fonts/default.ttf",
                               std::filesystem::copy_options::overwrite_existing);
    for (int k = 0; k < 10; ++k) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 128, 128, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < 128; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < 128; ++x) {
                // The distance to the nearest edge sets the opacity: 0 on the border, 80 at five
                // pixels in, and from 16 pixels in 256 is cut to 255, fully opaque.
                const int edge = std::min({x, y, 127 - x, 127 - y});
                const Uint8 a = static_cast<Uint8>(std::min(255, edge * 16));
                row[x] = SDL_MapRGBA(s->format, static_cast<Uint8>(25 * k),
                                     static_cast<Uint8>(2 * x), static_cast<Uint8>(2 * y), a);
            }
        }
        IMG_SavePNG(s, (dir / "images" / ("pic" + std::to_string(k) + ".png")).string().c_str());
        SDL_FreeSurface(s);
    }
    return dir;
}

// The member order matters: dir writes the files before screen is built on that folder, and engine
// refers into screen. The destructor removes the folder through an error code, so a failed removal
// cannot throw.
struct Scene {
    std::filesystem::path dir = makeResources();
    swtest::OffscreenStage screen{screenW, screenH, dir, "bench"};
    sw::Engine& engine = screen.engine;

    Scene() {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> px(0.0f, static_cast<float>(screenW));
        std::uniform_real_distribution<float> py(0.0f, static_cast<float>(screenH));
        std::uniform_real_distribution<float> size(60.0f, 200.0f);
        for (int i = 0; i < 100; ++i) {
            auto img = sw::newImage(engine.stage(), "images/pic" + std::to_string(i % 10) + ".png",
                                    px(rng), py(rng), size(rng), size(rng));
            // Picture 0 gets an angle of 0, so nine pictures are really turned, by 10 to 90
            // degrees.
            if (i % 10 == 0) img->setRotation(static_cast<float>(i));
            if (i % 7 == 0) img->setAlpha(0.6f);
        }
        for (int i = 0; i < 30; ++i) {
            engine.newText(engine.stage(),
                           {.text = "Prijs " + std::to_string(100 * i) + " euro", .size = 28},
                           px(rng), py(rng));
        }
    }
    ~Scene() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void BM_RenderStage(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        scene.screen.renderer.render(scene.engine.stage());
        // SDL may queue draw calls; the flush makes it carry them out within the iteration that is
        // timed.
        SDL_RenderFlush(scene.screen.display.renderer());
    }
    state.counters["drawn"] = static_cast<double>(scene.screen.renderer.drawnCount());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderStage)->Unit(benchmark::kMillisecond);

// The same textures, places, turns and opacities, drawn with plain SDL calls.
void BM_RenderBareSdl(benchmark::State& state) {
    Scene scene;
    SDL_Renderer* r = scene.screen.display.renderer();
    struct Draw {
        SDL_Texture* texture = nullptr;
        SDL_FRect dst{};
        double angle = 0.0;
        Uint8 alpha = 255;
    };
    std::vector<Draw> draws;
    // Scene puts images and texts directly on the stage and nothing else, which is what makes the
    // cast to Text in the else branch valid. A group or another kind added there would need a
    // branch of its own.
    for (const auto& child : scene.engine.stage().children()) {
        SDL_Texture* tex = nullptr;
        if (child->kind() == sw::Kind::image) {
            tex = scene.screen.textures.get(static_cast<const sw::Image&>(*child).path()).texture;
        } else {
            const auto& t = static_cast<const sw::Text&>(*child);
            tex = scene.screen.texts.get(t.font(), t.fontSize(), t.color(), t.align(), t.text())
                      .texture;
        }
        // The object's position is its centre, while SDL wants the top left corner, hence the half
        // sizes. Opacity is rounded to a byte: 0.6 gives 153.
        draws.push_back({tex,
                         {child->x() - child->width() / 2, child->y() - child->height() / 2,
                          child->width(), child->height()},
                         child->rotation(),
                         static_cast<Uint8>(child->alpha() * 255.0f + 0.5f)});
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const Draw& d : draws) {
            SDL_SetTextureAlphaMod(d.texture, d.alpha);
            // Unturned textures take the plain copy, leaving the costlier rotating call to the
            // nine turned pictures.
            if (d.angle == 0.0)
                SDL_RenderCopyF(r, d.texture, nullptr, &d.dst);
            else
                SDL_RenderCopyExF(r, d.texture, nullptr, &d.dst, d.angle, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(r);
    }
    state.counters["drawn"] = static_cast<double>(draws.size());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderBareSdl)->Unit(benchmark::kMillisecond);

// What a headless frame costs instead of drawing: finding every texture and text in the caches.
void BM_PrepareStage(benchmark::State& state) {
    Scene scene;
    for (auto _ : state)
        scene.screen.renderer.prepare(scene.engine.stage());
}
BENCHMARK(BM_PrepareStage)->Unit(benchmark::kMicrosecond);

} // namespace
