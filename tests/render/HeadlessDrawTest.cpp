#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Picture.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/WorldLayer.h"
#include "platform/ui/Builders.h"
#include "platform/ui/CanvasLayer.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace {

bool near(engine::Color a, engine::Color b, float tolerance = 0.12f) {
    return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance &&
           std::abs(a.b - b.b) < tolerance;
}

/// A world drawn headless by the real renderer, 640x400.
struct DrawnWorld {
    testing_support::TestWorld world{1, false};
    std::unique_ptr<render::Renderer> renderer =
        render::Renderer::create({.width = 640, .height = 400, .headless = true}, world.log());
    render::RenderSystem system{renderer.get()};
    render::WorldLayer meshes;
    ui::CanvasLayer canvases;

    DrawnWorld() {
        system.add_layer(&meshes);
        system.add_layer(&canvases);
        world.engine().add_subsystem(&system);
    }
    ~DrawnWorld() { world.engine().remove_subsystem(&system); }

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
            const bool in_label = x < 320 && y > 400 * 0.34f && y < 400 * 0.67f;
            if (near(c, red)) (in_label ? red_inside : red_outside)++;
            if (near(c, {1, 1, 1, 1})) ++white;
        }
    EXPECT_GT(red_inside, 500) << "the label's letters are drawn in red";
    EXPECT_EQ(red_outside, 0);
    EXPECT_GT(white, 640 * 400 / 2) << "the panel behind is white";
}

TEST(HeadlessDraw, MeshInFrontIsDrawnAndOneBehindIsNot) {
    DrawnWorld d;
    const engine::Color blue{0.2f, 0.4f, 1, 1};
    render::MeshRenderer* behind = nullptr;
    d.world.add_scene("Meshes", [&](engine::Scene& scene) {
        auto& camera = scene.create("Main Camera").add<render::Camera>();
        camera.object().tag = "MainCamera";
        camera.background = {0, 0, 0, 1};
        scene.create("Front", {0, 0, 5}).add<render::MeshRenderer>(render::Primitive::Box, blue).lit = false;
        behind =
            &scene.create("Behind", {0, 0, -5}).add<render::MeshRenderer>(render::Primitive::Sphere, blue);
    });
    d.world.load("Meshes");
    const render::Picture shot = d.shoot();
    EXPECT_TRUE(near(shot.at(320, 200), blue)) << "the box covers the centre";
    EXPECT_TRUE(near(shot.at(5, 5), {0, 0, 0, 1})) << "the sky is the camera's background";
    EXPECT_EQ(d.meshes.triangle_count(), 2u) << "only the box's face towards the camera";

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
    EXPECT_EQ(render::Camera::main(), camera);

    const auto centre = camera->world_to_screen({0, 0, 10});
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->pixel.x, 512, 0.01);
    EXPECT_NEAR(centre->pixel.y, 384, 0.01);
    EXPECT_FALSE(camera->world_to_screen({0, 0, -10}));
    // Up in the world is up on screen; at the edge of the 60 degree view is the screen's top.
    const auto top = camera->world_to_screen({0, 10 * std::tan(30 * engine::kDegToRad), 10});
    EXPECT_NEAR(top->pixel.y, 0, 0.01);

    camera->orthographic = true;
    camera->orthographic_size = 2;
    EXPECT_NEAR(camera->world_to_screen({0, 2, 50})->pixel.y, 0, 0.01);
    const render::Ray ray = camera->screen_point_to_ray({512, 0});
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
        auto& ground =
            scene.create("Ground", {std::sin(yaw) * GetParam().ahead, 0, std::cos(yaw) * GetParam().ahead});
        ground.transform().local_scale = {GetParam().tile, 1, GetParam().tile};
        ground.transform().local_euler = {0, GetParam().yaw, 0};
        ground.add<render::MeshRenderer>(render::Primitive::Plane, green).lit = false;
    });
    d.world.load("Ground");
    const render::Picture shot = d.shoot();
    int sky_below_horizon = 0;
    for (int y = shot.height * 3 / 4; y < shot.height; ++y)
        for (int x = 0; x < shot.width; ++x)
            if (!near(shot.at(x, y), green)) ++sky_below_horizon;
    EXPECT_EQ(sky_below_horizon, 0);
}

INSTANTIATE_TEST_SUITE_P(Views, GroundUnderTheCamera,
                         ::testing::Values(GroundView{0, 24, 8}, GroundView{37, 24, 8},
                                           GroundView{120, 24, 9}, GroundView{240, 30, 12},
                                           GroundView{300, 200, 0}, GroundView{180, 60, 25}));

}  // namespace
