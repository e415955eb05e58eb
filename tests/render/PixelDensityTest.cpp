// A high-density screen: the game lays out in points and the renderer draws at the
// screen's pixels. Headless, the offscreen picture stands in for a window whose output
// size (SDL_GetRendererOutputSize) is twice its window size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

#include "platform/render/DrawList.h"
#include "platform/render/Picture.h"
#include "platform/render/Renderer.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace {

constexpr engine::Color kBack{1, 1, 1, 1};
constexpr engine::Color kInk{0, 0, 0, 1};

struct Drawn {
    render::Picture picture;
    render::Renderer::TextPlacement text;
};

/// A 320x200-point screen at `ratio`: a dark panel at (10, 20) 100x50 points, and a text.
Drawn draw_at(float ratio) {
    testing_support::TestWorld world{1, false};
    auto renderer = render::Renderer::create(
        {.width = 320, .height = 200, .pixel_ratio = ratio, .headless = true}, world.log());
    EXPECT_NE(renderer, nullptr);
    if (!renderer) return {};
    EXPECT_EQ(renderer->size(), (engine::Vec2{320, 200})) << "the layout stays in points";
    EXPECT_FLOAT_EQ(renderer->pixel_ratio(), ratio);
    render::DrawList list;
    list.fill_rect({10, 20, 100, 50}, kInk);
    render::DrawCommand text;
    text.kind = render::DrawCommand::Kind::Text;
    text.rect = {150, 100, 160, 60};
    text.text = "Çağla";
    text.font_px = 24;
    text.color = kInk;
    list.image(text);
    engine::TempDir folder;
    const auto file = folder.file("frame.png");
    EXPECT_EQ(renderer->render(list, kBack, &file), "");
    auto picture = render::load_picture(file);
    EXPECT_TRUE(picture.has_value());
    return {picture.value_or(render::Picture{}), renderer->place_text(text)};
}

bool dark(const render::Picture& p, int x, int y) {
    const engine::Color c = p.at(x, y);
    return c.r + c.g + c.b < 1.5f;
}

/// Rows of the picture inside the box that hold ink: how tall the text was rasterized.
int inked_rows(const render::Picture& p, int x0, int y0, int x1, int y1) {
    int rows = 0;
    for (int y = y0; y < y1; ++y) {
        bool ink = false;
        for (int x = x0; x < x1 && !ink; ++x) ink = dark(p, x, y);
        rows += ink;
    }
    return rows;
}

TEST(PixelDensity, ATwiceDenseScreenDrawsEveryPointAsTwoPixelsAndTextsAtItsResolution) {
    const Drawn one = draw_at(1);
    const Drawn two = draw_at(2);
    ASSERT_EQ(one.picture.width, 320);
    ASSERT_EQ(two.picture.width, 640);
    ASSERT_EQ(two.picture.height, 400);

    // The panel's edges land on the doubled pixels: inside at both corners, outside just past.
    EXPECT_TRUE(dark(two.picture, 20, 40));
    EXPECT_TRUE(dark(two.picture, 219, 139));
    EXPECT_FALSE(dark(two.picture, 19, 40));
    EXPECT_FALSE(dark(two.picture, 220, 139));
    EXPECT_FALSE(dark(two.picture, 20, 140));
    EXPECT_TRUE(dark(one.picture, 109, 69));
    EXPECT_FALSE(dark(one.picture, 110, 69));

    // The text sits in the same place in points, and is rasterized from a font twice as
    // large (not a 1x picture stretched): its glyphs are twice as tall in pixels.
    EXPECT_NEAR(two.text.box.x, one.text.box.x, 1.0f);
    EXPECT_NEAR(two.text.box.w, one.text.box.w, 1.5f);
    EXPECT_NEAR(two.text.drawn_px, 24.0f, 0.01f);
    const int tall_one = inked_rows(one.picture, 150, 100, 310, 160);
    const int tall_two = inked_rows(two.picture, 300, 200, 620, 320);
    ASSERT_GT(tall_one, 10);
    EXPECT_NEAR(double(tall_two) / tall_one, 2.0, 0.15)
        << tall_one << " rows at 1x, " << tall_two << " at 2x";
    // A stretched 1x text would show blocks of two equal rows; a sharp one has single-pixel
    // steps of edge: count the rows that differ from the row above inside the text.
    int changes = 0;
    for (int y = 201; y < 320; ++y)
        for (int x = 300; x < 620; ++x)
            if (dark(two.picture, x, y) != dark(two.picture, x, y - 1) && y % 2 == 1) ++changes;
    EXPECT_GT(changes, 0) << "edges only on even rows: the text was stretched from 1x";
}

}  // namespace
