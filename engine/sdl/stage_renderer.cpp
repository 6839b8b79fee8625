/*
 * Walks the display list depth first, multiplying transforms and alphas on the way down, and turns
 * each visible object into SDL copies, filled rectangles or triangles in target coordinates. The
 * same walk serves render and prepare; a flag decides whether objects are drawn or only their
 * textures fetched, so both skip the same hidden subtrees. Textures belong to the two caches and
 * are used right after they are fetched. The polygon helpers share two scratch buffers, which each
 * refills from empty and submits before returning, so none may call another halfway through
 * filling them.
 */
#include "sdl/stage_renderer.hpp"

#include "display/group.hpp"
#include "display/image.hpp"
#include "display/shapes.hpp"
#include "display/sprite.hpp"
#include "display/text.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace sw {

namespace {

SDL_Color toSdl(Color c, float alpha) {
    return SDL_Color{c.r8(), c.g8(), c.b8(), Color::rgb(0, 0, 0, c.a * alpha).a8()};
}

SDL_FPoint toPoint(Vec2 p) {
    return SDL_FPoint{p.x, p.y};
}

// How a transform places a box when it is a turn, a scale and a mirror only (no shear), as
// SDL_RenderCopyExF draws: the box's screen size, its turn in degrees and whether it is
// mirrored horizontally first.
struct Placement {
    // Lengths of the box's axes after the transform. They are positive once placementOf succeeds,
    // as a mirror goes into `flip` and not into a negative scale.
    float sx = 1.0f;
    float sy = 1.0f;
    double angle = 0.0;
    bool flip = false;
};

// Reads the transform's columns (a, b) and (c, d) as the images of the x and y axes. Returns
// false, leaving `out` as it was, when an axis has shrunk to nothing or the two are no longer
// perpendicular; drawTexture then draws triangles instead.
bool placementOf(const Affine& m, Placement& out) {
    const float sx = std::hypot(m.a, m.b);
    const float sy = std::hypot(m.c, m.d);
    if (sx < 1e-6f || sy < 1e-6f) return false;
    // The dot product divided by both lengths is the cosine between the axes, so scaling the
    // tolerance by sx * sy makes the test independent of size. Axes (2, 0) and (0.5, 1) give a dot
    // product of 1 and count as sheared.
    if (std::fabs(m.a * m.c + m.b * m.d) > 1e-4f * sx * sy) return false; // sheared
    out.sx = sx;
    out.sy = sy;
    // A negative determinant means a mirror. Any mirror can be written as a horizontal one
    // followed by a turn: a = 1, d = -1 (upside down) gives flip with ca = -1, a half turn.
    out.flip = m.determinant() < 0.0f;
    const float ca = out.flip ? -m.a : m.a;
    const float sa = out.flip ? -m.b : m.b;
    out.angle = (ca == 0.0f && sa == 0.0f) ? 0.0 : std::atan2(sa, ca) * 180.0 / std::numbers::pi;
    // Snaps rounding residue to exactly zero, because drawTexture compares with 0.0 to choose the
    // plain copy.
    if (std::fabs(out.angle) < 1e-6) out.angle = 0.0;
    return true;
}

// Points around a rounded rectangle inset by `inset`, clockwise from the top-left corner.
void roundedOutline(const Bounds& b, float radius, float inset, int segments,
                    std::vector<Vec2>& out) {
    // Yields 4 * (segments + 1) points whatever the radius and inset, so two outlines made with
    // the same `segments` match point for point, as fillRing needs.
    out.clear();
    const float l = b.left + inset;
    const float t = b.top + inset;
    const float r = b.right() - inset;
    const float btm = b.bottom() - inset;
    // Shrinking the radius by the inset keeps the corner centres in place and the border evenly
    // wide: radius 10 with inset 4 gives 6 around the same centre. Once the inset reaches the
    // radius, the corner's points all fall together into a sharp corner.
    const float rad = std::max(radius - inset, 0.0f);
    const Vec2 centres[4] = {
        {l + rad, t + rad}, {r - rad, t + rad}, {r - rad, btm - rad}, {l + rad, btm - rad}};
    for (int corner = 0; corner < 4; ++corner) {
        // With y pointing down, the first corner runs from angle pi (its left end) to 1.5 pi (its
        // top end), and each next corner starts a quarter turn further.
        const double start = std::numbers::pi * (1.0 + 0.5 * corner);
        // Both ends of the arc are included; the straight sides are the steps from one corner's
        // last point to the next one's first.
        for (int i = 0; i <= segments; ++i) {
            const double a = start + (std::numbers::pi / 2.0) * i / segments;
            out.push_back({centres[corner].x + rad * static_cast<float>(std::cos(a)),
                           centres[corner].y + rad * static_cast<float>(std::sin(a))});
        }
    }
}

} // namespace

StageRenderer::StageRenderer(SDL_Renderer* renderer, TextureCache& textures, TextCache& texts)
    : renderer_(renderer), textures_(textures), texts_(texts) {}

void StageRenderer::render(const Group& stage, Color background) {
    drawn_ = 0;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, background.r8(), background.g8(), background.b8(), 255);
    SDL_RenderClear(renderer_);
    // Filled rectangles and untextured geometry follow the renderer's blend mode; without this,
    // translucent fills and strokes would replace what is under them.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // A hidden stage still leaves a cleared target and a count of 0.
    if (!stage.isVisible() || stage.alpha() <= 0.0f) return;
    walk(stage, stage.localTransform(), stage.alpha(), true);
}

// Leaves drawnCount alone, so it still tells about the last render.
void StageRenderer::prepare(const Group& stage) {
    if (!stage.isVisible() || stage.alpha() <= 0.0f) return;
    walk(stage, stage.localTransform(), stage.alpha(), false);
}

// Children are drawn in list order, so later ones cover earlier ones. A child at alpha 0.5 in a
// group at 0.5 is drawn at 0.25. Groups themselves are not counted as drawn.
void StageRenderer::walk(const Group& group, const Affine& parent, float parentAlpha, bool draw) {
    for (const auto& child : group.children()) {
        if (!child->isVisible()) continue;
        const float alpha = parentAlpha * child->alpha();
        if (alpha <= 0.0f) continue;
        const Affine m = parent * child->localTransform();
        switch (child->kind()) {
        case Kind::group:
            walk(static_cast<const Group&>(*child), m, alpha, draw);
            break;
        case Kind::image:
            if (draw)
                drawObject(*child, m, alpha);
            else
                textures_.get(static_cast<const Image&>(*child).path());
            break;
        case Kind::sprite:
            if (draw)
                drawObject(*child, m, alpha);
            else
                textures_.get(static_cast<const Sprite&>(*child).imagePath());
            break;
        case Kind::text:
            drawText(static_cast<const Text&>(*child), m, alpha, draw);
            break;
        default:
            // The remaining kinds need no texture, so prepare has nothing to load for them.
            if (draw) drawObject(*child, m, alpha);
            break;
        }
    }
}

void StageRenderer::drawObject(const Object& object, const Affine& m, float alpha) {
    // For images and sprites the fill colour is a tint: white leaves the texture's colours
    // unchanged.
    const Color tint = Color::rgb(object.fillColor().r, object.fillColor().g, object.fillColor().b,
                                  object.fillColor().a * alpha);
    switch (object.kind()) {
    case Kind::image: {
        const auto& tex = textures_.get(static_cast<const Image&>(object).path());
        drawTexture(tex.texture, tex.width, tex.height, PixelRect{0, 0, tex.width, tex.height},
                    object.localBounds(), m, tint);
        break;
    }
    case Kind::sprite: {
        const auto& sprite = static_cast<const Sprite&>(object);
        const auto& tex = textures_.get(sprite.imagePath());
        drawTexture(tex.texture, tex.width, tex.height, sprite.frameRect(), object.localBounds(), m,
                    tint);
        break;
    }
    case Kind::rect: {
        const Bounds b = object.localBounds();
        fillQuad(b, m, tint);
        // Limited to half the shorter side so that opposite strips cannot overlap: a 10 by 6 box
        // with stroke width 5 gets 3. The side strips then have height 0, which fillQuad skips.
        const float sw = std::min({object.strokeWidth(), b.width / 2.0f, b.height / 2.0f});
        if (sw > 0.0f) {
            const Color stroke = Color::rgb(object.strokeColor().r, object.strokeColor().g,
                                            object.strokeColor().b, object.strokeColor().a * alpha);
            // The border lies inside the box. The top and bottom strips take the full width and
            // the sides fit between them, so no corner is painted twice, which would show with a
            // translucent stroke.
            fillQuad({b.left, b.top, b.width, sw}, m, stroke);
            fillQuad({b.left, b.bottom() - sw, b.width, sw}, m, stroke);
            fillQuad({b.left, b.top + sw, sw, b.height - 2 * sw}, m, stroke);
            fillQuad({b.right() - sw, b.top + sw, sw, b.height - 2 * sw}, m, stroke);
        }
        break;
    }
    case Kind::roundedRect: {
        const auto& rr = static_cast<const RoundedRect&>(object);
        const Bounds b = object.localBounds();
        const float radius =
            std::clamp(rr.cornerRadius(), 0.0f, std::min(b.width, b.height) / 2.0f);
        if (b.width <= 0.0f || b.height <= 0.0f) break;
        // Enough segments that a corner looks round at its size on the screen.
        const float screenRadius = radius * std::sqrt(std::fabs(m.determinant()));
        // The root of the determinant averages an uneven scale: 2 by 8 counts as 4. A screen
        // radius of 12 then gives 6 segments per corner.
        const int segments = std::clamp(static_cast<int>(std::ceil(screenRadius / 2.0f)), 2, 16);
        std::vector<Vec2> outer;
        roundedOutline(b, radius, 0.0f, segments, outer);
        fillPolygon(outer, m, tint);
        const float sw = std::min({object.strokeWidth(), b.width / 2.0f, b.height / 2.0f});
        if (sw > 0.0f) {
            std::vector<Vec2> inner;
            roundedOutline(b, radius, sw, segments, inner);
            const Color stroke = Color::rgb(object.strokeColor().r, object.strokeColor().g,
                                            object.strokeColor().b, object.strokeColor().a * alpha);
            fillRing(outer, inner, m, stroke);
        }
        break;
    }
    case Kind::line:
        drawLine(object, m, alpha);
        break;
    default:
        return;
    }
    // Counts objects that reached a drawing case, even if a transparent colour or zero size left
    // nothing to see.
    ++drawn_;
}

void StageRenderer::drawText(const Text& text, const Affine& m, float alpha, bool draw) {
    if (text.text().empty()) return;
    const Bounds b = text.localBounds();
    // The texture is fetched before `draw` is tested, which is how prepare meets a missing font.
    // The ink is already in the texture, so the tint is white and carries only the alpha, which
    // the cache does not key on: a fading text keeps one texture.
    const auto one = [&](Color color, Vec2 offset) {
        const TextTexture t =
            texts_.get(text.font(), text.fontSize(), color, text.align(), text.text());
        if (!draw || t.texture == nullptr) return;
        drawTexture(t.texture, t.width, t.height, PixelRect{0, 0, t.width, t.height}, b, m,
                    Color::rgb(1, 1, 1, color.a * alpha), offset);
    };
    // The offsets are in target pixels, added after the transform, so the relief stays one pixel
    // at any scale or turn. The text proper comes last to lie on top, and the three layers count
    // as one object.
    if (text.isEmbossed()) {
        one(text.embossHighlight(), {-1.0f, -1.0f});
        one(text.embossShadow(), {1.0f, 1.0f});
    }
    one(text.color(), {});
    if (draw) ++drawn_;
}

void StageRenderer::drawTexture(SDL_Texture* texture, int texW, int texH, const PixelRect& src,
                                const Bounds& b, const Affine& m, Color tint, Vec2 screenOffset) {
    if (texture == nullptr || texW <= 0 || texH <= 0 || b.width <= 0.0f || b.height <= 0.0f) return;
    // Colour and alpha modulation stay with the cached texture, which other objects may share, so
    // they are set again for each draw.
    SDL_SetTextureColorMod(texture, tint.r8(), tint.g8(), tint.b8());
    SDL_SetTextureAlphaMod(texture, tint.a8());
    const SDL_Rect srcRect{src.x, src.y, src.w, src.h};

    Placement p;
    if (placementOf(m, p)) {
        // SDL turns a box about its own centre when given no pivot, so the box is placed by its
        // transformed centre; a transformed corner would be wrong for any turn.
        const Vec2 c = m.apply(b.centre()) + screenOffset;
        const float w = b.width * p.sx;
        const float h = b.height * p.sy;
        const SDL_FRect dst{c.x - w / 2.0f, c.y - h / 2.0f, w, h};
        if (p.angle == 0.0 && !p.flip) {
            SDL_RenderCopyF(renderer_, texture, &srcRect, &dst);
        } else {
            SDL_RenderCopyExF(renderer_, texture, &srcRect, &dst, p.angle, nullptr,
                              p.flip ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        }
        return;
    }
    // A sheared box (a turned child of an unevenly scaled group): two textured triangles, tinted
    // through the vertex colour.
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    const SDL_Color col = toSdl(tint, 1.0f);
    // Geometry takes texture coordinates as fractions of the whole texture: a frame at x = 64 in a
    // sheet 256 wide starts at 0.25.
    const float u0 = static_cast<float>(src.x) / static_cast<float>(texW);
    const float v0 = static_cast<float>(src.y) / static_cast<float>(texH);
    const float u1 = static_cast<float>(src.x + src.w) / static_cast<float>(texW);
    const float v1 = static_cast<float>(src.y + src.h) / static_cast<float>(texH);
    const SDL_Vertex v[4] = {
        {toPoint(m.apply({b.left, b.top}) + screenOffset), col, {u0, v0}},
        {toPoint(m.apply({b.right(), b.top}) + screenOffset), col, {u1, v0}},
        {toPoint(m.apply({b.right(), b.bottom()}) + screenOffset), col, {u1, v1}},
        {toPoint(m.apply({b.left, b.bottom()}) + screenOffset), col, {u0, v1}},
    };
    static constexpr int quad[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, texture, v, 4, quad, 6);
}

void StageRenderer::fillQuad(const Bounds& b, const Affine& m, Color color) {
    if (b.width <= 0.0f || b.height <= 0.0f || color.a8() == 0) return;
    // Without turn, shear or mirror the box stays an upright rectangle with positive size, which
    // SDL can fill directly. Everything else goes through fillPolygon.
    if (m.b == 0.0f && m.c == 0.0f && m.a > 0.0f && m.d > 0.0f) {
        SDL_SetRenderDrawColor(renderer_, color.r8(), color.g8(), color.b8(), color.a8());
        const Vec2 p = m.apply({b.left, b.top});
        const SDL_FRect r{p.x, p.y, b.width * m.a, b.height * m.d};
        SDL_RenderFillRectF(renderer_, &r);
        return;
    }
    fillPolygon(
        {{b.left, b.top}, {b.right(), b.top}, {b.right(), b.bottom()}, {b.left, b.bottom()}}, m,
        color);
}

void StageRenderer::fillPolygon(const std::vector<Vec2>& points, const Affine& m, Color color) {
    if (points.size() < 3 || color.a8() == 0) return;
    const SDL_Color col = toSdl(color, 1.0f);
    vertices_.clear();
    indices_.clear();
    // A fan from the first point: the polygons drawn here are convex.
    for (const Vec2& p : points)
        vertices_.push_back({toPoint(m.apply(p)), col, {0.0f, 0.0f}});
    // n points give n - 2 triangles: four points give 0 1 2 and 0 2 3.
    for (int i = 1; i + 1 < static_cast<int>(points.size()); ++i) {
        indices_.insert(indices_.end(), {0, i, i + 1});
    }
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
}

void StageRenderer::fillRing(const std::vector<Vec2>& outer, const std::vector<Vec2>& inner,
                             const Affine& m, Color color) {
    // Points are joined by index, so both outlines need the same number in the same order.
    if (outer.size() != inner.size() || outer.size() < 3 || color.a8() == 0) return;
    const SDL_Color col = toSdl(color, 1.0f);
    vertices_.clear();
    indices_.clear();
    const int n = static_cast<int>(outer.size());
    for (int i = 0; i < n; ++i) {
        // Outer and inner points alternate: pair i sits at 2i and 2i + 1, which the indices below
        // rely on.
        vertices_.push_back(
            {toPoint(m.apply(outer[static_cast<std::size_t>(i)])), col, {0.0f, 0.0f}});
        vertices_.push_back(
            {toPoint(m.apply(inner[static_cast<std::size_t>(i)])), col, {0.0f, 0.0f}});
    }
    for (int i = 0; i < n; ++i) {
        // Wraps round to close the ring: with 12 pairs the last strip joins vertices 22 and 23 to
        // 0 and 1.
        const int j = (i + 1) % n;
        indices_.insert(indices_.end(), {2 * i, 2 * j, 2 * i + 1, 2 * i + 1, 2 * j, 2 * j + 1});
    }
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
}

// Points are transformed before the line is widened, so under an uneven scale the stroke has the
// same width in every direction.
void StageRenderer::drawLine(const Object& object, const Affine& m, float alpha) {
    const auto& line = static_cast<const Line&>(object);
    const auto& pts = line.points();
    if (pts.size() < 2 || line.strokeWidth() <= 0.0f) return;
    const Color c = line.strokeColor();
    const SDL_Color col = toSdl(c, alpha);
    if (col.a == 0) return;
    // The stroke scales with the line; under a pixel wide it is drawn one pixel wide (faint lines
    // would vanish otherwise).
    const float half =
        std::max(line.strokeWidth() * std::sqrt(std::fabs(m.determinant())), 1.0f) / 2.0f;
    vertices_.clear();
    indices_.clear();
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const Vec2 a = m.apply(pts[i]);
        const Vec2 b = m.apply(pts[i + 1]);
        const Vec2 d = b - a;
        const float len = std::hypot(d.x, d.y);
        // Two equal points have no direction, and the division by `len` below would fail.
        if (len <= 0.0f) continue;
        // The perpendicular, half a stroke long: from (0, 0) to (10, 0) with half 2 it is (0, 2),
        // so the corners lie at y = 2 and y = -2.
        const Vec2 n{-d.y / len * half, d.x / len * half};
        // Each segment has four vertices of its own and square ends; nothing is added to join them
        // at a bend.
        const int base = static_cast<int>(vertices_.size());
        for (const Vec2& p : {a + n, b + n, b - n, a - n})
            vertices_.push_back({toPoint(p), col, {0.0f, 0.0f}});
        indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    if (indices_.empty()) return;
    SDL_RenderGeometry(renderer_, nullptr, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
}

} // namespace sw
