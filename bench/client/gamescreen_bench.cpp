// The game screen as a player sees it at 1280 x 720: both panels filled, the map's 135 hit
// blocks and a travelling marker. One frame step of it, a tap on the map dispatched through
// every block, and drawing it offscreen through the stage renderer against a bare SDL loop
// that draws the same textures and shapes at the same places.
#include "app.hpp"
#include "app/recording_platform.hpp"
#include "display/screen_box.hpp"
#include "display/shapes.hpp"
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
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <numbers>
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

// A shape's triangles on the screen, worked out once for the bare loop: fill and outline of a
// rectangle or rounded rectangle, the quads of a line's segments. Shapes on the game screen
// are not turned, so the screen box's scale maps them.
struct Shape {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    void quad(SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_FPoint d, SDL_Color col) {
        const int base = static_cast<int>(vertices.size());
        for (const SDL_FPoint& p : {a, b, c, d})
            vertices.push_back({p, col, {0.0f, 0.0f}});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    void box(float l, float t, float w, float h, SDL_Color col) {
        quad({l, t}, {l + w, t}, {l + w, t + h}, {l, t + h}, col);
    }
    // A fan from the centre over the outline, as a convex polygon is filled.
    void fan(const std::vector<SDL_FPoint>& outline, SDL_FPoint centre, SDL_Color col) {
        const int base = static_cast<int>(vertices.size());
        vertices.push_back({centre, col, {0.0f, 0.0f}});
        for (const SDL_FPoint& p : outline)
            vertices.push_back({p, col, {0.0f, 0.0f}});
        const int n = static_cast<int>(outline.size());
        for (int i = 0; i < n; ++i)
            indices.insert(indices.end(), {base, base + 1 + i, base + 1 + (i + 1) % n});
    }
    // The band between two outlines of as many points.
    void ring(const std::vector<SDL_FPoint>& outer, const std::vector<SDL_FPoint>& inner,
              SDL_Color col) {
        const int n = static_cast<int>(outer.size());
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            quad(outer[i], outer[j], inner[j], inner[i], col);
        }
    }
};

SDL_Color sdlColor(sw::Color c, float alpha) {
    const auto byte = [](float v) {
        return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
    };
    return {byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha)};
}

std::vector<SDL_FPoint> roundedOutline(float l, float t, float r, float b, float radius,
                                       int segments) {
    std::vector<SDL_FPoint> out;
    const SDL_FPoint centres[4] = {{l + radius, t + radius},
                                   {r - radius, t + radius},
                                   {r - radius, b - radius},
                                   {l + radius, b - radius}};
    for (int corner = 0; corner < 4; ++corner) {
        const double start = std::numbers::pi * (1.0 + 0.5 * corner);
        for (int i = 0; i <= segments; ++i) {
            const double a = start + (std::numbers::pi / 2.0) * i / segments;
            out.push_back({centres[corner].x + radius * static_cast<float>(std::cos(a)),
                           centres[corner].y + radius * static_cast<float>(std::sin(a))});
        }
    }
    return out;
}

// The shape of a rectangle, rounded rectangle or line leaf at its screen box.
Shape shapeOf(const sw::Object& leaf, const sw::ScreenBox& box) {
    Shape shape;
    const sw::Bounds local = leaf.localBounds();
    const float scale = local.width > 0.0f ? box.width / local.width : 1.0f;
    const float l = box.centre.x - box.width / 2;
    const float t = box.centre.y - box.height / 2;
    const float w = box.width;
    const float h = box.height;
    const SDL_Color fill = sdlColor(leaf.fillColor(), box.alpha);
    const SDL_Color stroke = sdlColor(leaf.strokeColor(), box.alpha);
    const float sw = std::min({leaf.strokeWidth() * scale, w / 2.0f, h / 2.0f});
    if (leaf.kind() == sw::Kind::rect) {
        shape.box(l, t, w, h, fill);
        if (sw > 0.0f) {
            shape.box(l, t, w, sw, stroke);
            shape.box(l, t + h - sw, w, sw, stroke);
            shape.box(l, t + sw, sw, h - 2 * sw, stroke);
            shape.box(l + w - sw, t + sw, sw, h - 2 * sw, stroke);
        }
    } else if (leaf.kind() == sw::Kind::roundedRect) {
        const auto& rr = static_cast<const sw::RoundedRect&>(leaf);
        const float radius = std::clamp(rr.cornerRadius() * scale, 0.0f, std::min(w, h) / 2.0f);
        const int segments = std::clamp(static_cast<int>(std::ceil(radius / 2.0f)), 2, 16);
        const auto outer = roundedOutline(l, t, l + w, t + h, radius, segments);
        shape.fan(outer, {box.centre.x, box.centre.y}, fill);
        if (sw > 0.0f)
            shape.ring(outer,
                       roundedOutline(l + sw, t + sw, l + w - sw, t + h - sw,
                                      std::max(radius - sw, 0.0f), segments),
                       stroke);
    } else if (leaf.kind() == sw::Kind::line) {
        const auto& line = static_cast<const sw::Line&>(leaf);
        const auto& pts = line.points();
        const float half = std::max(line.strokeWidth() * scale, 1.0f) / 2.0f;
        // The points are relative to the first; the local box starts half a stroke before.
        const auto place = [&](sw::Vec2 p) {
            return sw::Vec2{l + (p.x - local.left) * scale, t + (p.y - local.top) * scale};
        };
        for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
            const sw::Vec2 a = place(pts[i]);
            const sw::Vec2 b = place(pts[i + 1]);
            const float dx = b.x - a.x;
            const float dy = b.y - a.y;
            const float len = std::hypot(dx, dy);
            if (len <= 0.0f) continue;
            const float nx = -dy / len * half;
            const float ny = dx / len * half;
            shape.quad({a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny},
                       {a.x - nx, a.y - ny}, sdlColor(line.strokeColor(), box.alpha));
        }
    }
    return shape;
}

// The same leaves drawn with plain SDL calls: each image, sprite frame and text texture at its
// screen box, turned and faded as the stage has it, and each rectangle, rounded rectangle and
// line as triangles worked out beforehand.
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
        // A shape instead of a texture: an index into `shapes`, or -1.
        int shape = -1;
    };
    std::vector<Draw> draws;
    std::vector<Shape> shapes;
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
        } else if (blad->kind() == sw::Kind::rect || blad->kind() == sw::Kind::roundedRect ||
                   blad->kind() == sw::Kind::line) {
            Shape shape = shapeOf(*blad, box);
            if (shape.indices.empty()) continue;
            d.shape = static_cast<int>(shapes.size());
            shapes.push_back(std::move(shape));
            draws.push_back(d);
            continue;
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
    // Shapes blend as the stage renderer's do.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        for (const Draw& d : draws) {
            if (d.shape >= 0) {
                const Shape& shape = shapes[static_cast<std::size_t>(d.shape)];
                SDL_RenderGeometry(r, nullptr, shape.vertices.data(),
                                   static_cast<int>(shape.vertices.size()), shape.indices.data(),
                                   static_cast<int>(shape.indices.size()));
                continue;
            }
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
    state.counters["shapes"] = static_cast<double>(shapes.size());
}
BENCHMARK(BM_RenderGameScreenBareSdl)->Unit(benchmark::kMillisecond);

} // namespace
