/*
 * Draws small scenes with the real renderer, without a window, and judges the result by the
 * colours of single pixels. A drawing test builds a scene, loads it, and calls shoot(), which runs
 * one frame, saves it as a PNG and reads it back. The renderer's counters for the last frame tell
 * what the picture cannot: whether commands were drawn, copied from the layer texture or skipped
 * as hidden. The camera test needs no renderer and checks the projection by numbers alone.
 * Positions in the checks are pixels, while scenes are laid out in canvas units, three to a pixel.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NineSlice.h"
#include "platform/render/Picture.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/WorldLayer.h"
#include "platform/ui/Builders.h"
#include "platform/ui/CanvasLayer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace {

// Each channel must differ by less than the tolerance, and alpha is not compared. With the
// default, {0.9, 0.1, 0.05} still passes for red (1, 0, 0), since the largest difference is 0.1,
// but a letter's edge blended half with white does not.
bool near(engine::Color a, engine::Color b, float tolerance = 0.12f) {
    return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance &&
           std::abs(a.b - b.b) < tolerance;
}

/// Pixels of a picture near a colour, inside a box of pixels (the whole picture by default).
int count_near(const render::Picture& shot, engine::Color colour,
               render::PixelBox box = {0, 0, 1 << 20, 1 << 20}) {
    int n = 0;
    // The box is half open: x0 and y0 are counted, x1 and y1 are not. Clamping it to the picture
    // is what lets the default of 1 << 20 stand for the whole picture.
    for (int y = std::max(0, box.y0); y < std::min(shot.height, box.y1); ++y)
        for (int x = std::max(0, box.x0); x < std::min(shot.width, box.x1); ++x)
            n += near(shot.at(x, y), colour);
    return n;
}

// The plain mean of the channels: 1 for white and 0 for black, so a shadow on white shows as a
// value under 1.
float brightness(engine::Color c) {
    return (c.r + c.g + c.b) / 3;
}

/// A world drawn headless by the real renderer, 640x400, every frame rasterized.
struct DrawnWorld {
    // The order of the members matters. The renderer is created with the world's log and the
    // system with the renderer's pointer, so each must be declared after what it uses, and is
    // destroyed before it.
    testing_support::TestWorld world{1, false};
    std::unique_ptr<render::Renderer> renderer =
        render::Renderer::create({.width = 640, .height = 400, .headless = true}, world.log());
    render::RenderSystem system{renderer.get()};
    render::WorldLayer meshes;
    ui::CanvasLayer canvases;

    // The system and the engine receive the addresses of members, so they stay registered for the
    // whole life of this object.
    DrawnWorld() {
        system.add_layer(&meshes);
        system.add_layer(&canvases);
        world.engine().add_subsystem(&system);
    }
    // The body of a destructor runs before the members are destroyed, so the engine lets go of the
    // system while both still exist.
    ~DrawnWorld() { world.engine().remove_subsystem(&system); }

    // Taking a picture advances the world by one frame, and the picture shows that frame. A change
    // made just before the call is therefore checked in the first frame after it. When the file
    // cannot be read, the failure is recorded and the test goes on with a default picture.
    render::Picture shoot() {
        const auto file = world.data_folder() / "shot.png";
        system.request_screenshot(file);
        world.step();
        auto picture = render::load_picture(file);
        EXPECT_TRUE(picture) << "no screenshot at " << file;
        return picture.value_or(render::Picture{});
    }
};

TEST(HeadlessDraw, ScreenshotShowsTheLabelInItsColour) {
    DrawnWorld d;
    ASSERT_NE(d.renderer, nullptr);
    const engine::Color red{1, 0, 0, 1};
    d.world.add_scene("Label", [&](engine::Scene& scene) {
        auto& canvas = ui::canvas(scene);
        ui::panel(scene, canvas, "Back", ui::stretch(), {1, 1, 1, 1});
        // The left half of the screen, middle third: Turkish letters in bold red.
        ui::Text& label = ui::text(scene, canvas, "Label", {{0, 0.33f}, {0.5f, 0.66f}, {0.5f, 0.5f}, {}, {}},
                                   "İĞŞ ğüşıöç", 120, red);
        label.bold = true;
    });
    d.world.load("Label");
    const render::Picture shot = d.shoot();
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 400);

    int red_inside = 0, red_outside = 0, white = 0;
    for (int y = 0; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const engine::Color c = shot.at(x, y);
            // Anchors count up from the bottom and pixel rows down from the top, so the label's
            // 0.33 to 0.66 becomes 0.34 to 0.67 here: rows 137 to 267 of 400. Its right anchor of
            // 0.5 is column 320.
            const bool in_label = x < 320 && y > 400 * 0.34f && y < 400 * 0.67f;
            if (near(c, red)) (in_label ? red_inside : red_outside)++;
            if (near(c, {1, 1, 1, 1})) ++white;
        }
    // The thresholds are loose on purpose of the shapes: blended edge pixels are near neither red
    // nor white and count for neither. The label's area holds some 41,900 pixels, of which the
    // letters need to fill 500.
    EXPECT_GT(red_inside, 500) << "the label's letters are drawn in red";
    EXPECT_EQ(red_outside, 0);
    EXPECT_GT(white, 640 * 400 / 2) << "the panel behind is white";
}

/// A white background of two screenfuls (an opaque one and a clear wash), enough for the
/// renderer to keep what does not change in its layer texture.
void layered_backdrop(engine::Scene& scene, engine::GameObject& canvas) {
    ui::panel(scene, canvas, "Back", ui::stretch(), {1, 1, 1, 1});
    // White at half strength over white is still white (0.5 + 0.5 = 1), so the wash adds a second
    // screenful of drawing without altering any colour the checks look for.
    ui::panel(scene, canvas, "Wash", ui::stretch(), {1, 1, 1, 0.5f});
}

// The canvas's layout units are three times the pixels here (1920x1080 on 640x400, scale 1/3).
struct LabelChange {
    // One way to alter the label: change works on the live label of the loaded scene, and check is
    // run on two pictures, one right after the change and one some frames later.
    const char* name;
    std::function<void(ui::Text&)> change;
    std::function<void(const render::Picture&)> check;
};

// GoogleTest finds this by argument lookup and prints the case's name in its messages; without it
// the struct would be shown as raw bytes.
void PrintTo(const LabelChange& change, std::ostream* out) {
    *out << change.name;
}

class ChangedLabel : public testing::TestWithParam<LabelChange> {};

// Frames that change nothing are copied from the layer texture; a change must show in the
// very next picture, never the old one.
TEST_P(ChangedLabel, ShowsInTheNextPicture) {
    DrawnWorld d;
    ui::Text* label = nullptr;
    d.world.add_scene("Label", [&](engine::Scene& scene) {
        auto& canvas = ui::canvas(scene);
        layered_backdrop(scene, canvas);
        ui::panel(scene, canvas, "Card", ui::anchor_left({30, 0}, {900, 900}), {0.9f, 0.9f, 0.8f, 1}, 40)
            .drop_shadow = true;
        // The pointer is filled in while the scene is built and is used after load(), so it must
        // not be kept past a change of scene.
        label =
            &ui::text(scene, canvas, "Label", ui::anchor_left({60, 0}, {840, 300}), "Bir", 150, {1, 0, 0, 1});
        label->bold = true;
    });
    d.world.load("Label");
    d.world.step(3);
    // This is a copy of the counters, so it still holds the earlier frame's values after the next
    // step and the two frames can be compared.
    const auto before = d.renderer->last_frame();
    d.world.step();
    EXPECT_EQ(d.renderer->last_frame().layer_redraws, before.layer_redraws) << "an unchanged frame is reused";
    EXPECT_GT(d.renderer->last_frame().from_layer, 0u);
    EXPECT_EQ(d.renderer->last_frame().drawn, 0u) << "nothing changed, nothing is drawn again";

    // No step comes between the change and the picture, so a stale copy of the old label would be
    // caught here. The three steps afterwards give the layer time to take in the new look before
    // the second check.
    GetParam().change(*label);
    GetParam().check(d.shoot());
    d.world.step(3);
    GetParam().check(d.shoot());  // and it stays so once the layer holds it
}

const engine::Color kRed{1, 0, 0, 1}, kGreen{0, 0.8f, 0, 1};
// Both boxes name column 320, but as the right edge is left out, it belongs to the right half and
// no pixel is counted twice.
const render::PixelBox kLeftHalf{0, 0, 320, 400}, kRightHalf{320, 0, 640, 400};

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedLabel,
    testing::Values(LabelChange{"Colour", [](ui::Text& t) { t.color = kGreen; },
                                [](const render::Picture& shot) {
                                    EXPECT_EQ(count_near(shot, kRed), 0);
                                    EXPECT_GT(count_near(shot, kGreen), 300);
                                }},
                    LabelChange{"Text", [](ui::Text& t) { t.text = "I"; },
                                [](const render::Picture& shot) {
                                    // Centred at x 160: "Bir" spreads some 45 pixels either side, a lone
                                    // "I" 8.
                                    EXPECT_GT(count_near(shot, kRed, {150, 0, 170, 400}), 100);
                                    // The label runs from 60 to 900 units, so its centre is at 480
                                    // units, pixel 160. Red left of 145 or right of 175 would be
                                    // what remains of the wider "Bir".
                                    EXPECT_EQ(count_near(shot, kRed, {0, 0, 145, 400}), 0);
                                    EXPECT_EQ(count_near(shot, kRed, {175, 0, 640, 400}), 0);
                                }},
                    LabelChange{
                        "Moved",
                        [](ui::Text& t) { t.object().get<ui::RectTransform>()->anchored_position.x += 1000; },
                        [](const render::Picture& shot) {
                            // A shift of 1000 units takes the label to 1060..1900 units, about
                            // pixels 353 to 633, wholly inside the right half. Red on the left can
                            // then come just from the old place.
                            EXPECT_EQ(count_near(shot, kRed, kLeftHalf), 0);
                            EXPECT_GT(count_near(shot, kRed, kRightHalf), 300);
                        }},
                    LabelChange{"Hidden", [](ui::Text& t) { t.object().set_active(false); },
                                [](const render::Picture& shot) { EXPECT_EQ(count_near(shot, kRed), 0); }}),
    [](const testing::TestParamInfo<LabelChange>& info) { return std::string(info.param.name); });

TEST(HeadlessDraw, AMovingPieceLeavesNoTrailOverTheReusedLayer) {
    DrawnWorld d;
    ui::RectTransform* piece = nullptr;
    const engine::Color blue{0, 0, 1, 1};
    d.world.add_scene("Moving", [&](engine::Scene& scene) {
        auto& canvas = ui::canvas(scene);
        layered_backdrop(scene, canvas);
        ui::text(scene, canvas, "Title", ui::anchor_top({0, -30}, {1800, 200}), "Başlık", 120, kGreen);
        piece = ui::panel(scene, canvas, "Piece", ui::anchor_left({0, 0}, {150, 150}), blue)
                    .object()
                    .get<ui::RectTransform>();
    });
    d.world.load("Moving");
    for (int i = 0; i < 10; ++i) {
        // Each move is 150 units, 50 pixels, which is the piece's own width. Copies left behind
        // would thus stand edge to edge as a blue band up to pixel 500, where the piece ends after
        // ten moves.
        piece->anchored_position.x += 150;
        d.world.step();
    }
    EXPECT_GT(d.renderer->last_frame().from_layer, 0u) << "the back and the title come from the layer";
    const render::Picture shot = d.shoot();
    // The piece is now at 1500..1650 layout units, 500..550 pixels (it moved once more to shoot).
    EXPECT_GT(count_near(shot, blue, {505, 0, 545, 400}), 1000);
    // The box stops 5 pixels short of the piece's left edge at 500, which keeps its smoothed edge
    // out of the count.
    EXPECT_EQ(count_near(shot, blue, {0, 0, 495, 400}), 0) << "no copy where it was";
    EXPECT_GT(count_near(shot, kGreen), 300) << "the title under the layer is still shown";
}

TEST(HeadlessDraw, APanelHiddenByALaterCardIsSkippedAndOnePeekingOutIsDrawn) {
    DrawnWorld d;
    const engine::Color blue{0, 0, 1, 1}, cream{1, 0.95f, 0.8f, 1};
    d.world.add_scene("Modal", [&](engine::Scene& scene) {
        auto& canvas = ui::canvas(scene);
        ui::panel(scene, canvas, "Back", ui::stretch(), {1, 1, 1, 1});
        // The panel is 600x300 units and its text 500x200, both centred like the 1200x700 card
        // that comes later. The card is opaque and covers both, so drawing them would be wasted.
        ui::panel(scene, canvas, "Under", ui::anchor_center({}, {600, 300}), kRed, 30).drop_shadow = true;
        ui::text(scene, canvas, "UnderText", ui::anchor_center({}, {500, 200}), "Gizli", 80, kGreen);
        // Its centre is 420 units above the middle, so it spans 270 to 570 units up while the card
        // ends at 350. The upper 220 units, about 73 rows of pixels, stay in sight and the panel
        // must be drawn.
        ui::panel(scene, canvas, "Peeking", ui::anchor_center({0, 420}, {300, 300}), blue, 30);
        ui::panel(scene, canvas, "Card", ui::anchor_center({}, {1200, 700}), cream, 40).drop_shadow = true;
    });
    d.world.load("Modal");
    const render::Picture shot = d.shoot();
    EXPECT_EQ(d.renderer->last_frame().hidden, 2u)
        << "the panel (with its shadow), its text and nothing else";
    EXPECT_EQ(count_near(shot, kRed), 0);
    EXPECT_EQ(count_near(shot, kGreen), 0);
    // The card spans rows 83..317; the blue panel's top sticks out above it.
    EXPECT_GT(count_near(shot, blue, {0, 0, 640, 83}), 500) << "the part outside the card is drawn";
    // The box is 180x100 pixels and lies where the red panel would be, so all but 10 of its 18,000
    // pixels must be the card's. White is not mistaken for cream, as their blue differs by 0.2.
    EXPECT_GT(count_near(shot, cream, {230, 150, 410, 250}), 180 * 100 - 10);
}

TEST(HeadlessDraw, AShadowShowsBelowAnOpaquePanelAndThroughATranslucentOne) {
    DrawnWorld d;
    const engine::Color cream{1, 0.95f, 0.8f, 1};
    d.world.add_scene("Shadows", [&](engine::Scene& scene) {
        auto& canvas = ui::canvas(scene);
        ui::panel(scene, canvas, "Back", ui::stretch(), {1, 1, 1, 1});
        ui::panel(scene, canvas, "Opaque", ui::anchor_left({60, 0}, {600, 600}), cream, 60).drop_shadow =
            true;
        // White glass over a white back gives plain white, so whatever darkness is measured on
        // this panel must come from its shadow.
        ui::panel(scene, canvas, "Glass", ui::anchor_right({-60, 0}, {600, 600}), {1, 1, 1, 0.5f}, 60)
            .drop_shadow = true;
    });
    d.world.load("Shadows");
    const render::Picture shot = d.shoot();
    // Opaque: 20..220 x 100..300 pixels; the shadow drops 10 units (3.3 pixels), at least 3.
    EXPECT_TRUE(near(shot.at(120, 200), cream, 0.01f)) << "no shadow over the panel";
    // Row 301 is just under the panel's last row, within the 3 pixels by which the shadow drops.
    // The bare back would give a brightness of 1.
    EXPECT_LT(brightness(shot.at(120, 301)), 0.9f) << "the shadow below the panel";
    EXPECT_TRUE(near(shot.at(120, 98), {1, 1, 1, 1}, 0.01f)) << "none above it";
    EXPECT_TRUE(near(shot.at(10, 200), {1, 1, 1, 1}, 0.01f)) << "none beside it";
    // Glass: 420..620; its shadow (half as dark, as the glass is half clear) darkens it all.
    EXPECT_LT(brightness(shot.at(520, 200)), 0.98f);
    EXPECT_LT(brightness(shot.at(520, 301)), 0.95f);
}

TEST(HeadlessDraw, MeshInFrontIsDrawnAndOneBehindIsNot) {
    DrawnWorld d;
    const engine::Color blue{0.2f, 0.4f, 1, 1};
    render::MeshRenderer* behind = nullptr;
    d.world.add_scene("Meshes", [&](engine::Scene& scene) {
        auto& camera = scene.create("Main Camera").add<render::Camera>();
        camera.object().tag = "MainCamera";
        camera.background = {0, 0, 0, 1};
        // Without lighting the box keeps its exact colour, so the pixel can be compared with blue
        // directly.
        scene.create("Front", {0, 0, 5}).add<render::MeshRenderer>(render::Primitive::Box, blue).lit = false;
        behind =
            &scene.create("Behind", {0, 0, -5}).add<render::MeshRenderer>(render::Primitive::Sphere, blue);
    });
    d.world.load("Meshes");
    const render::Picture shot = d.shoot();
    EXPECT_TRUE(near(shot.at(320, 200), blue)) << "the box covers the centre";
    EXPECT_TRUE(near(shot.at(5, 5), {0, 0, 0, 1})) << "the sky is the camera's background";
    // A box has 12 triangles, two to a face. Seen head on, its sides are turned away from the
    // camera, which leaves 2, and the sphere at z -5 adds none.
    EXPECT_EQ(d.meshes.triangle_count(), 2u) << "only the box's face towards the camera";

    // At z 8 the sphere is before the camera but beyond the box at z 5, which may cover it in a
    // picture. The triangle count shows that it is drawn all the same.
    behind->object().transform().local_position = {0, 0, 8};
    d.world.step();
    EXPECT_GT(d.meshes.triangle_count(), 2u) << "the sphere, now in front, adds its faces";
}

TEST(Camera, ProjectsAndReportsAspect) {
    testing_support::TestWorld world(1, false);
    render::Camera* camera = nullptr;
    world.add_scene("View",
                    [&](engine::Scene& scene) { camera = &scene.create("Cam").add<render::Camera>(); });
    world.load("View");
    world.engine().input().set_screen_size({1024, 768});
    EXPECT_NEAR(camera->aspect(), 4.0f / 3.0f, 1e-5);
    // This camera carries no MainCamera tag, yet as the scene's sole camera it is the one main()
    // gives.
    EXPECT_EQ(render::Camera::main(), camera);

    const auto centre = camera->world_to_screen({0, 0, 10});
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->pixel.x, 512, 0.01);
    EXPECT_NEAR(centre->pixel.y, 384, 0.01);
    EXPECT_FALSE(camera->world_to_screen({0, 0, -10}));
    // Up in the world is up on screen; at the edge of the 60 degree view is the screen's top.
    const auto top = camera->world_to_screen({0, 10 * std::tan(30 * engine::kDegToRad), 10});
    // Half of the 60 degree view is 30 degrees, so at a distance of 10 the top edge is 10 *
    // tan(30°), about 5.77 up, which is row 0.
    EXPECT_NEAR(top->pixel.y, 0, 0.01);

    camera->orthographic = true;
    camera->orthographic_size = 2;
    // The orthographic size is half the height of the view, so a height of 2 meets the top edge at
    // any distance, here 50.
    EXPECT_NEAR(camera->world_to_screen({0, 2, 50})->pixel.y, 0, 0.01);
    const render::Ray ray = camera->screen_point_to_ray({512, 0});
    // Orthographic rays are parallel and differ in where they start: the top row's ray starts 2
    // units up, at the edge of the view.
    EXPECT_NEAR(ray.origin.y, 2, 1e-4);
}

}  // namespace

namespace {

struct GroundView {
    float yaw;    ///< of the camera, degrees
    float tile;   ///< the ground tile's size, world units
    float ahead;  ///< of the tile's centre from the camera, along the view (less than half the tile)
};

struct GroundUnderTheCamera : ::testing::TestWithParam<GroundView> {};

// A ground tile that runs under and behind the camera crosses the near plane, and its far
// corners project thousands of pixels off screen: the picture must still show ground
// everywhere below the horizon.
TEST_P(GroundUnderTheCamera, IsDrawnWithoutGapsWhereverItCrossesTheNearPlane) {
    DrawnWorld d;
    const engine::Color green{0.5f, 0.78f, 0.42f, 1};
    d.world.add_scene("Ground", [&](engine::Scene& scene) {
        auto& eye = scene.create("Main Camera", {0, 3.85f, 0});
        eye.tag = "MainCamera";
        eye.transform().local_euler = {1.5f, GetParam().yaw, 0};
        eye.add<render::Camera>().background = {0, 0, 0, 1};
        const float yaw = GetParam().yaw * engine::kDegToRad;
        // The tile is placed along the camera's heading, where yaw 0 is +z, and turned by the same
        // yaw, so each case sees it square on. With a tile of 24 and 8 ahead it reaches from 4
        // behind the camera to 20 in front.
        auto& ground =
            scene.create("Ground", {std::sin(yaw) * GetParam().ahead, 0, std::cos(yaw) * GetParam().ahead});
        ground.transform().local_scale = {GetParam().tile, 1, GetParam().tile};
        ground.transform().local_euler = {0, GetParam().yaw, 0};
        ground.add<render::MeshRenderer>(render::Primitive::Plane, green).lit = false;
    });
    d.world.load("Ground");
    const render::Picture shot = d.shoot();
    int sky_below_horizon = 0;
    // The view is tilted by 1.5 degrees, so the horizon lies within some 10 rows of the middle
    // row, 200. Counting from row 300 down keeps well clear of it, and a black pixel there is a
    // hole in the ground.
    for (int y = shot.height * 3 / 4; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (!near(shot.at(x, y), green)) ++sky_below_horizon;
    EXPECT_EQ(sky_below_horizon, 0);
}

// In each case the distance ahead is under half the tile (8 of 12, 25 of 30), so the near plane
// cuts the tile. A new case must keep to that and be large enough to fill the picture's lower
// quarter.
INSTANTIATE_TEST_SUITE_P(Views, GroundUnderTheCamera,
                         ::testing::Values(GroundView{0, 24, 8}, GroundView{37, 24, 8},
                                           GroundView{120, 24, 9}, GroundView{240, 30, 12},
                                           GroundView{300, 200, 0}, GroundView{180, 60, 25}));

}  // namespace
