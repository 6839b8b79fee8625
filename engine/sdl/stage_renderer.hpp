#pragma once

#include "geometry/affine.hpp"
#include "geometry/bounds.hpp"
#include "geometry/color.hpp"
#include "sdl/text_cache.hpp"
#include "sdl/texture_cache.hpp"

#include <cstddef>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace sw {

class Group;
class Object;
class Text;

// Draws the display list with an SDL renderer: groups apply their transform and alpha to their
// children; images and sprite frames are textured boxes (turned, scaled and mirrored), rects,
// rounded rects and lines are filled polygons, texts come from the text cache. Hidden objects
// and objects whose alpha (times their parents') is 0 are skipped with their subtrees.
// An AssetError (a missing image or font) leaves render() and prepare().
class StageRenderer {
  public:
    StageRenderer(SDL_Renderer* renderer, TextureCache& textures, TextCache& texts);

    // Clears to `background` and draws the stage. Does not present.
    void render(const Group& stage, Color background = Color::black());
    // Loads every image and text that render() would draw, without drawing: a headless run
    // that draws only for screenshots still meets a missing asset in the frame that shows it.
    void prepare(const Group& stage);

    // Objects drawn by the last render().
    std::size_t drawnCount() const { return drawn_; }

  private:
    void walk(const Group& group, const Affine& parent, float parentAlpha, bool draw);
    void drawObject(const Object& object, const Affine& m, float alpha);
    void drawText(const Text& text, const Affine& m, float alpha, bool draw);
    // Draws the `src` part of a texture into the box `b` (content coordinates) under `m`.
    void drawTexture(SDL_Texture* texture, int texW, int texH, const PixelRect& src,
                     const Bounds& b, const Affine& m, Color tint, Vec2 screenOffset = {});
    void fillQuad(const Bounds& b, const Affine& m, Color color);
    void fillPolygon(const std::vector<Vec2>& points, const Affine& m, Color color);
    void fillRing(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner, const Affine& m,
                  Color color);
    void drawLine(const Object& line, const Affine& m, float alpha);

    SDL_Renderer* renderer_ = nullptr;
    TextureCache& textures_;
    TextCache& texts_;
    std::size_t drawn_ = 0;
    // Scratch buffers for polygons, kept to avoid allocating per object.
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

} // namespace sw
