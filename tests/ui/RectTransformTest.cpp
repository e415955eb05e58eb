/*
 * Checks how anchored rectangles turn into window pixels on a 16:9 and a 4:3 screen, and how a
 * scaled parent affects its child. Each test builds a small scene, loads it and compares what
 * ui::place returns with pixel values worked out by hand. Layout offsets count upwards while pixel
 * rows count downwards, so the expected y values are flipped.
 */
#include <gtest/gtest.h>

#include <ostream>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Builders.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "ui/UiWorld.h"

namespace {

struct LayoutCase {
    const char* name;
    engine::Vec2 screen;
    ui::Rect rect;
    render::RectF expected;  // pixels
};

void PrintTo(const LayoutCase& c, std::ostream* out) {
    *out << c.name;
}

class RectLayout : public ::testing::TestWithParam<LayoutCase> {};

// 1920x1080 (16:9): one pixel per unit. 1024x768 (4:3): 768/1440 px per unit (the width
// decides), so the canvas is 1920 x 1440 units and gains height.
constexpr float k43 = 1024.0f / 1920.0f;

TEST_P(RectLayout, PlacesAtBothAspectRatios) {
    const LayoutCase& c = GetParam();
    testing_support::TestWorld world(1, false);
    world.add_scene("Layout",
                    [&](engine::Scene& scene) { ui::element(scene, ui::canvas(scene), "Piece", c.rect); });
    world.load("Layout");
    // The engine's screen is set to the same size that is passed to place, so both agree on the
    // canvas.
    world.engine().input().set_screen_size(c.screen);
    const auto placement = ui::place(*world.engine().find("Piece"), c.screen);
    ASSERT_TRUE(placement);
    EXPECT_NEAR(placement->pixels.x, c.expected.x, 0.01);
    EXPECT_NEAR(placement->pixels.y, c.expected.y, 0.01);
    EXPECT_NEAR(placement->pixels.w, c.expected.w, 0.01);
    EXPECT_NEAR(placement->pixels.h, c.expected.h, 0.01);
}

// OffsetUpIsUp169 moves the centre from (960, 540) to (1060, 340), and taking off half of 200 x
// 100 gives the corner (960, 290). BottomRight43 goes back from the corner by margin plus size: 40
// + 200 = 240 units across and 40 + 100 = 140 up, each times k43. The stretch margins run left,
// top, right, bottom, so 1920 - 10 - 30 leaves 1880.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectLayout,
    ::testing::Values(
        LayoutCase{"Centre169", {1920, 1080}, ui::anchor_center({0, 0}, {200, 100}), {860, 490, 200, 100}},
        LayoutCase{"Centre43",
                   {1024, 768},
                   ui::anchor_center({0, 0}, {200, 100}),
                   {512 - 100 * k43, 384 - 50 * k43, 200 * k43, 100 * k43}},
        LayoutCase{
            "OffsetUpIsUp169", {1920, 1080}, ui::anchor_center({100, 200}, {200, 100}), {960, 290, 200, 100}},
        LayoutCase{
            "TopLeft169", {1920, 1080}, ui::anchor_top_left({40, -40}, {200, 100}), {40, 40, 200, 100}},
        LayoutCase{"TopLeft43",
                   {1024, 768},
                   ui::anchor_top_left({40, -40}, {200, 100}),
                   {40 * k43, 40 * k43, 200 * k43, 100 * k43}},
        LayoutCase{"BottomRight43",
                   {1024, 768},
                   ui::anchor_bottom_right({-40, 40}, {200, 100}),
                   {1024 - 240 * k43, 768 - 140 * k43, 200 * k43, 100 * k43}},
        LayoutCase{"StretchMargins169", {1920, 1080}, ui::stretch({10, 20, 30, 40}), {10, 20, 1880, 1020}},
        LayoutCase{"StretchMargins43",
                   {1024, 768},
                   ui::stretch({10, 20, 30, 40}),
                   {10 * k43, 20 * k43, 1024 - 40 * k43, 768 - 60 * k43}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// At one pixel per unit the 400-unit parent halves to 200 pixels around its centre at 960, so its
// left edge is 860. The child's 100 units become 50 pixels, and its top left corner must still
// meet the parent's.
TEST(RectLayout, ScaleShrinksAroundThePivotWithTheChildren) {
    testing_support::TestWorld world(1, false);
    world.add_scene("Scaled", [&](engine::Scene& scene) {
        auto& parent = ui::element(scene, ui::canvas(scene), "Parent", ui::anchor_center({0, 0}, {400, 200}));
        parent.transform().local_scale = {0.5f, 0.5f, 1};
        ui::element(scene, parent, "Child", ui::anchor_top_left({0, 0}, {100, 100}));
    });
    world.load("Scaled");
    const engine::Vec2 screen{1920, 1080};
    const auto parent = ui::place(*world.engine().find("Parent"), screen);
    const auto child = ui::place(*world.engine().find("Child"), screen);
    EXPECT_NEAR(parent->pixels.w, 200, 0.01);
    EXPECT_NEAR(parent->pixels.x, 960 - 100, 0.01);
    EXPECT_NEAR(child->pixels.w, 50, 0.01);
    EXPECT_NEAR(child->pixels.x, parent->pixels.x, 0.01);
    EXPECT_NEAR(child->pixels.y, parent->pixels.y, 0.01);
    // The layout size is unscaled: what confetti and game code read.
    EXPECT_NEAR(world.engine().find("Parent")->get<ui::RectTransform>()->rect().w, 400, 0.01);
}

}  // namespace
