// The game screen as a player sees it at 1280 x 720: both panels filled, the map's 135 hit
// blocks and a travelling marker. One frame step of it, a tap on the map dispatched through
// every block, and drawing it offscreen through the stage renderer against a bare SDL loop
// that draws the same textures at the same places.
#include "app.hpp"
#include "app/recording_platform.hpp"
#include "display/screen_box.hpp"
#include "display/sprite.hpp"
#include "display/text.hpp"
#include "net/xml_tree.hpp"
#include "opstart.hpp"
#include "scn_gamescreen/gamescreen.hpp"
#include "scn_gamescreen/kaart.hpp"
#include "scn_gamescreen/markt.hpp"
#include "scn_gamescreen/spel.hpp"
#include "scn_gamescreen/statuspaneel.hpp"
#include "support/offscreen_stage.hpp"

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int screenW = 1280;
constexpr int screenH = 720;

std::string statusAntwoord() {
    std::string lijst[3];
    for (int i = 0; i < 11; ++i) {
        lijst[0] += "<p>" + std::to_string(100 + 37 * i) + "</p>";
        lijst[1] += i % 3 == 0 ? "<v>4</v>" : "<v>0</v>";
        lijst[2] += i % 3 == 0 ? "<b>120</b>" : "<b>0</b>";
    }
    return "<a><status>ok</status><plaats>1</plaats><geldcontant>2000</geldcontant>"
           "<lening>5500</lening><gezondheid>100</gezondheid><drugs><prijzen>" +
           lijst[0] + "</prijzen><voorraad>" + lijst[1] + "</voorraad><betaald>" + lijst[2] +
           "</betaald></drugs></a>";
}

// The real game on an offscreen screen, its game screen shown from a status answer.
struct GameScreen {
    std::filesystem::path documenten = std::filesystem::temp_directory_path() /
                                       ("sw_gamescreen_bench_" + std::to_string(::getpid()));
    swtest::OffscreenStage screen{screenW, screenH, STRAATWAARDE_BENCH_RESOURCES, "bench",
                                  std::make_unique<sw::RecordingPlatform>(documenten)};
    std::unique_ptr<sw::client::App> app;
    sw::Ms t = 0;

    explicit GameScreen(bool panelenOpen) {
        sw::client::AppConfig config;
        config.callAdres = "http://127.0.0.1:9/api";
        config.eersteScene = "";
        config.controleerAssets = false;
        app = sw::client::startSpel(screen.engine, config);
        const auto root = sw::net::parseXml(statusAntwoord());
        sw::client::laatsteStatusListener(&*root);
        step(2000); // the map fades in, the logo travels to its corner
        if (panelenOpen) {
            const sw::TouchEvent einde{sw::TouchPhase::ended, 0, 0, nullptr};
            sw::client::ontouchMenuLinks(einde);
            sw::client::ontouchMenuRechts(einde);
            step(400);
        }
        // A trip under way: the marker crosses the map for as long as the benchmark runs.
        sw::client::spelStaat().markerOnTheMove = true;
        const auto& hillesluis = sw::client::plaatsen[7];
        const sw::Vec2 doel = sw::client::kaartFractie(hillesluis.markerX, hillesluis.markerY);
        screen.engine.tweenTo(sw::client::kaartStaat().marker,
                              {.time = 1'000'000'000, .x = doel.x, .y = doel.y});
    }
    ~GameScreen() {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(documenten, ec);
    }
    void step(sw::Ms ms) {
        for (sw::Ms end = t + ms; t < end;) {
            t += 33;
            screen.engine.step(t);
        }
    }
};

void BM_GameScreenFrameStep(benchmark::State& state) {
    GameScreen g(true);
    for (auto _ : state) {
        g.t += 33;
        g.screen.engine.step(g.t);
    }
    state.counters["blocks"] = 0;
    for (const auto& [wijk, blokken] : sw::client::kaartStaat().square)
        state.counters["blocks"] += static_cast<double>(blokken.size());
}
BENCHMARK(BM_GameScreenFrameStep)->Unit(benchmark::kMicrosecond);

// A tap on the river, where no block is: every object of the screen is tried, front to back.
void BM_MapTapThroughTheBlocks(benchmark::State& state) {
    GameScreen g(false);
    const sw::Vec2 rivier = sw::client::kaartFractie(0.2f, 0.55f);
    for (auto _ : state) {
        g.screen.engine.input().pushTouch(sw::TouchPhase::began, rivier.x, rivier.y);
        g.screen.engine.input().pushTouch(sw::TouchPhase::ended, rivier.x, rivier.y);
        g.t += 33;
        g.screen.engine.step(g.t);
    }
}
BENCHMARK(BM_MapTapThroughTheBlocks)->Unit(benchmark::kMicrosecond);

void BM_RenderGameScreen(benchmark::State& state) {
    GameScreen g(true);
    for (auto _ : state) {
        g.screen.renderer.render(g.screen.engine.stage());
        SDL_RenderFlush(g.screen.display.renderer());
    }
    state.counters["drawn"] = static_cast<double>(g.screen.renderer.drawnCount());
}
BENCHMARK(BM_RenderGameScreen)->Unit(benchmark::kMillisecond);

// The same leaves drawn with plain SDL calls: each image, sprite frame and text texture at its
// screen box, turned and faded as the stage has it.
void BM_RenderGameScreenBareSdl(benchmark::State& state) {
    GameScreen g(true);
    auto& s = g.screen;
    g.screen.renderer.render(s.engine.stage()); // fills the caches
    struct Draw {
        SDL_Texture* texture = nullptr;
        SDL_Rect src{};
        bool heel = true;
        SDL_FRect dst{};
        double angle = 0.0;
        Uint8 alpha = 255;
    };
    std::vector<Draw> draws;
    std::vector<std::shared_ptr<sw::Object>> bladeren;
    const std::function<void(const sw::Group&)> verzamel = [&](const sw::Group& groep) {
        for (const auto& kind : groep.children()) {
            if (kind->kind() == sw::Kind::group)
                verzamel(static_cast<const sw::Group&>(*kind));
            else
                bladeren.push_back(kind);
        }
    };
    verzamel(s.engine.stage());
    for (const auto& blad : bladeren) {
        const sw::ScreenBox box = sw::screenBox(*blad);
        if (!box.visible || box.alpha <= 0.0f) continue;
        Draw d;
        if (blad->kind() == sw::Kind::image) {
            d.texture = s.textures.get(static_cast<const sw::Image&>(*blad).path()).texture;
        } else if (blad->kind() == sw::Kind::sprite) {
            const auto& sprite = static_cast<const sw::Sprite&>(*blad);
            d.texture = s.textures.get(sprite.imagePath()).texture;
            const sw::PixelRect r = sprite.frameRect();
            d.src = {r.x, r.y, r.w, r.h};
            d.heel = false;
        } else if (blad->kind() == sw::Kind::text) {
            const auto& t = static_cast<const sw::Text&>(*blad);
            d.texture = s.texts.get(t.font(), t.fontSize(), t.color(), t.align(), t.text()).texture;
        } else {
            continue;
        }
        d.dst = {box.centre.x - box.width / 2, box.centre.y - box.height / 2, box.width,
                 box.height};
        d.angle = box.rotation;
        d.alpha = static_cast<Uint8>(box.alpha * 255.0f + 0.5f);
        draws.push_back(d);
    }
    SDL_Renderer* r = s.display.renderer();
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const Draw& d : draws) {
            SDL_SetTextureAlphaMod(d.texture, d.alpha);
            const SDL_Rect* src = d.heel ? nullptr : &d.src;
            if (d.angle == 0.0)
                SDL_RenderCopyF(r, d.texture, src, &d.dst);
            else
                SDL_RenderCopyExF(r, d.texture, src, &d.dst, d.angle, nullptr, SDL_FLIP_NONE);
        }
        SDL_RenderFlush(r);
    }
    state.counters["drawn"] = static_cast<double>(draws.size());
}
BENCHMARK(BM_RenderGameScreenBareSdl)->Unit(benchmark::kMillisecond);

} // namespace
