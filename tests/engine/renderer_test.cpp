// Real frames drawn offscreen by the stage renderer, written as PNGs and read back.
#include "app/asset_error.hpp"
#include "display/factory.hpp"
#include "support/offscreen_stage.hpp"
#include "support/sdl_test_support.hpp"

#include <fstream>
#include <gtest/gtest.h>

namespace {

// Builds a stage, renders it offscreen, saves the frame as a PNG and checks single pixels or
// counts bright ones in the file read back. Objects are placed by their centre, so the probe
// points follow from centre plus or minus half the size, and most tests probe both just inside and
// just outside an edge. The background is black and shapes are white unless coloured, which is
// what makes a missing or misplaced object show.
constexpr int screenW = 320;
constexpr int screenH = 240;

// An offscreen screen, its caches and renderer, and an engine measuring with the real fonts.
struct RendererFixture : ::testing::Test {
    // Comes before the screen, which has its resources made in this folder and so needs it to
    // exist first and to be removed last.
    swtest::TempDir dir{"sw_render"};
    swtest::OffscreenStage screen{screenW, screenH, swtest::makeResources(dir.path()), "test"};
    sw::Engine& engine = screen.engine;
    sw::StageRenderer& renderer = screen.renderer;
    sw::SdlDisplay& display = screen.display;

    // Draws the stage and returns the frame as read back from its PNG.
    swtest::SurfacePtr frame(const std::string& name = "frame.png") {
        // savePng stores what render has just drawn, so the three calls must stay in this order.
        renderer.render(engine.stage());
        display.savePng(dir / name);
        return swtest::loadPng(dir / name);
    }
};

// The tolerance takes up rounding in blending, such as 127 or 128 for half of 255; calls near
// turned or curved edges pass a wider one.
void expectColour(const SDL_Surface& s, int x, int y, int r, int g, int b, int tolerance = 3) {
    const SDL_Color c = swtest::pixelAt(s, x, y);
    EXPECT_NEAR(c.r, r, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(c.g, g, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(c.b, b, tolerance) << "at " << x << "," << y;
}

TEST_F(RendererFixture, FrameWithAnImageAndATextIsARealPngThatIsNotBlank) {
    sw::newImage(engine.stage(), "images/red.png", 80, 120, 100, 100);
    auto text = engine.newText(engine.stage(), {.text = "Straatwaarde", .size = 28}, 230, 120);
    // Guards the ink count below: a text with hardly any width would leave next to nothing to
    // count in.
    ASSERT_GT(text->width(), 60.0f);

    const auto shot = frame();
    std::ifstream png(dir / "frame.png", std::ios::binary);
    char signature[8] = {};
    png.read(signature, 8);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    EXPECT_EQ(shot->w, screenW);
    EXPECT_EQ(shot->h, screenH);

    expectColour(*shot, 80, 120, 255, 0, 0); // the image's middle
    expectColour(*shot, 31, 71, 255, 0, 0);  // just inside its corner
    expectColour(*shot, 28, 68, 0, 0, 0);    // just outside: background
    expectColour(*shot, 5, 5, 0, 0, 0);
    // From the text's centre to its top left corner, where brightPixels starts its area.
    const int textLeft = static_cast<int>(230 - text->width() / 2);
    const int textTop = static_cast<int>(120 - text->height() / 2);
    const int ink = swtest::brightPixels(*shot, textLeft, textTop, static_cast<int>(text->width()),
                                         static_cast<int>(text->height()));
    EXPECT_GT(ink, 100); // glyphs drawn
    EXPECT_EQ(swtest::brightPixels(*shot, 150, 200, 160, 40), 0);
    // The image and the text; the stage itself does not count.
    EXPECT_EQ(renderer.drawnCount(), 2u);
}

TEST_F(RendererFixture, SpriteDrawsItsFrameMirroredAndTurned) {
    // Left half green, right half blue; the frames are the halves.
    swtest::writePng(dir / "images/sheet.png", 20, 10, [](int x, int) {
        return x < 10 ? SDL_Color{0, 255, 0, 255} : SDL_Color{0, 0, 255, 255};
    });
    auto sheet = sw::ImageSheet::create("images/sheet.png", {{0, 0, 10, 10}, {10, 0, 10, 10}},
                                        {{"green", 0}, {"blue", 1}});
    auto sprite = sw::newSprite(engine.stage(), sheet, 60, 60);
    sprite->setSize(60, 60);
    // Spans x 150 to 250, so 170 probes the sheet's left half and 230 its right half.
    auto whole = sw::newImage(engine.stage(), "images/sheet.png", 200, 60, 100, 50);

    auto shot = frame("a.png");
    expectColour(*shot, 60, 60, 0, 255, 0);
    expectColour(*shot, 170, 60, 0, 255, 0);
    expectColour(*shot, 230, 60, 0, 0, 255);

    sprite->setSequence("blue");
    // Mirroring swaps the halves left to right, so the same two probes change colour.
    whole->setMirrored(true);
    shot = frame("b.png");
    expectColour(*shot, 60, 60, 0, 0, 255);
    expectColour(*shot, 170, 60, 0, 0, 255);
    expectColour(*shot, 230, 60, 0, 255, 0);

    whole->setMirrored(false);
    // The turn is clockwise, which brings the left half to the top. The image now spans x 175 to
    // 225, so 165, inside it before, shows the background.
    whole->setRotation(90.0f); // 100 x 50 stands up: green on top
    shot = frame("c.png");
    expectColour(*shot, 200, 30, 0, 255, 0, 10);
    expectColour(*shot, 200, 90, 0, 0, 255, 10);
    expectColour(*shot, 165, 60, 0, 0, 0);
}

TEST_F(RendererFixture, OpacityMultipliesWithTheParentsAndHiddenObjectsAreNotDrawn) {
    auto a = sw::newRect(engine.stage(), 40, 40, 40, 40);
    a->setAlpha(0.5f);
    auto group = sw::newGroup(engine.stage());
    group->setAlpha(0.5f);
    auto b = sw::newRect(*group, 120, 40, 40, 40);
    // 0.5 x 0.5 x 255 is about 64, against 128 for the rectangle without a group.
    b->setAlpha(0.5f);
    auto c = sw::newRect(engine.stage(), 200, 40, 40, 40);
    c->setVisible(false);
    auto tinted = sw::newImage(engine.stage(), "images/red.png", 40, 120, 40, 40);
    // The fill colour multiplies the picture's own: red 255 x 0.5 gives 128, and its green and
    // blue stay 0.
    tinted->setFillColor(sw::Color::rgb(0.5f, 1, 1));

    const auto shot = frame();
    expectColour(*shot, 40, 40, 128, 128, 128);
    expectColour(*shot, 120, 40, 64, 64, 64);
    expectColour(*shot, 200, 40, 0, 0, 0);
    expectColour(*shot, 40, 120, 128, 0, 0);
    // Two rectangles and the tinted image; neither the hidden rectangle nor the group is counted.
    EXPECT_EQ(renderer.drawnCount(), 3u);
}

TEST_F(RendererFixture, GroupTransformPlacesChildren) {
    auto group = sw::newGroup(engine.stage());
    group->setPosition(160, 120);
    group->setScale(2.0f, 2.0f);
    auto r = sw::newRect(*group, 20, 0, 10, 10); // on screen: centred at 200,120, 20 x 20
    r->setFillColor(sw::Color::rgb(0, 1, 0));
    const auto shot = frame();
    expectColour(*shot, 200, 120, 0, 255, 0);
    // The square spans 190 to 210 across and 110 to 130 down, so this is just inside its corner
    // and 188 just outside its left edge.
    expectColour(*shot, 191, 111, 0, 255, 0);
    expectColour(*shot, 188, 120, 0, 0, 0);
    expectColour(*shot, 160, 120, 0, 0, 0);
}

TEST_F(RendererFixture, RoundedRectHasRoundCornersAndAnInsideStroke) {
    auto box = sw::newRoundedRect(engine.stage(), 100, 100, 100, 80, 20);
    box->setFillColor(sw::Color::rgb(1, 1, 1));
    box->setStrokeColor(sw::Color::rgb(1, 0, 0));
    // The stroke lies within the box, whose top edge is at y 60, so it covers 60 to 64 and the
    // probe at 62 hits its middle.
    box->setStrokeWidth(4);
    auto line = sw::newLine(engine.stage(), {10, 220}, {310, 220});
    line->setStrokeColor(sw::Color::rgb(0, 0, 1));
    line->setStrokeWidth(4);

    const auto shot = frame();
    expectColour(*shot, 100, 100, 255, 255, 255); // inside
    expectColour(*shot, 100, 62, 255, 0, 0, 10);  // the top edge's stroke
    // The corner's circle has its centre at 70,80 and a radius of 20; this point is about 25 away
    // from it, so outside.
    expectColour(*shot, 52, 62, 0, 0, 0);         // the box's corner is cut away
    expectColour(*shot, 160, 220, 0, 0, 255);     // the line
    expectColour(*shot, 160, 226, 0, 0, 0);
}

TEST_F(RendererFixture, EmbossedTextHasALightCopy) {
    // Black text on black: only the emboss copies can show.
    auto plain = engine.newText(engine.stage(),
                                {.text = "Bank", .size = 40, .color = sw::Color::black()}, 80, 120);
    auto embossed = engine.newText(
        engine.stage(), {.text = "Bank", .size = 40, .color = sw::Color::black(), .embossed = true},
        240, 120);
    const auto shot = frame();
    const auto box = [&](const sw::Text& t) {
        // Two pixels of margin on each side, so that a copy shifted a little out of the measured
        // box is still counted.
        return swtest::brightPixels(*shot, static_cast<int>(t.x() - t.width() / 2) - 2,
                                    static_cast<int>(t.y() - t.height() / 2) - 2,
                                    static_cast<int>(t.width()) + 4,
                                    static_cast<int>(t.height()) + 4, 40);
    };
    // The baseline: plain black text leaves nothing bright, so what the embossed one shows comes
    // from its copies.
    EXPECT_EQ(box(*plain), 0);
    EXPECT_GT(box(*embossed), 20);
}

TEST_F(RendererFixture, MissingImageIsAnAssetErrorAndTransparentOnesAreNotLoaded) {
    auto image = sw::newImage(engine.stage(), "images/missing.png", 10, 10, 10, 10);
    // At alpha 0 the file is not even looked for, so neither render nor prepare notices that it is
    // missing.
    image->setAlpha(0.0f);
    EXPECT_NO_THROW(renderer.render(engine.stage()));
    EXPECT_NO_THROW(renderer.prepare(engine.stage()));
    image->setAlpha(0.1f);
    try {
        // prepare reports the missing file before a frame is drawn.
        renderer.prepare(engine.stage());
        ADD_FAILURE() << "no AssetError";
    } catch (const sw::AssetError& e) {
        EXPECT_EQ(e.path(), "images/missing.png");
        EXPECT_EQ(e.reason(), "no such file");
    }
    // The failed prepare is not taken as done: render runs into the same error.
    EXPECT_THROW(renderer.render(engine.stage()), sw::AssetError);

    std::ofstream(dir / "images/broken.png") << "this is no picture";
    sw::newImage(engine.stage(), "images/broken.png", 10, 10, 10, 10);
    // With the missing image gone, the error below can only come from the file that exists but
    // cannot be decoded.
    image->removeSelf();
    EXPECT_THROW(renderer.render(engine.stage()), sw::AssetError);
}

} // namespace
