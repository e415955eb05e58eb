// The layer texture, the clear that replaces a screen-filling back and the skipped
// off-screen commands must never change a picture: a world drawing every command every
// frame and one reusing what it can are driven alike, through real finger input, and
// every picture must be the same.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/Picture.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/WorldLayer.h"
#include "platform/ui/Builders.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasLayer.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace {

constexpr int kWidth = 640, kHeight = 400;

/// A world drawn headless by the real renderer, with the UI's input, reusing layers or not.
struct InputDrawnWorld {
    testing_support::TestWorld world{1, false};
    std::unique_ptr<render::Renderer> renderer;
    render::RenderSystem system;
    render::WorldLayer meshes;
    ui::CanvasLayer canvases;
    ui::EventSystem events;
    int shots = 0;

    explicit InputDrawnWorld(bool reuse_layers)
        : renderer(render::Renderer::create(
              {.width = kWidth, .height = kHeight, .headless = true, .reuse_layers = reuse_layers}, world.log())),
          system(renderer.get()) {
        system.add_layer(&meshes);
        system.add_layer(&canvases);
        world.engine().add_subsystem(&system);
        world.engine().add_subsystem(&events);
    }
    ~InputDrawnWorld() {
        world.engine().remove_subsystem(&events);
        world.engine().remove_subsystem(&system);
    }

    render::Picture shoot() {
        const auto file = world.data_folder() / ("shot" + std::to_string(shots++) + ".png");
        system.request_screenshot(file);
        world.step();
        auto picture = render::load_picture(file);
        EXPECT_TRUE(picture) << "no screenshot at " << file;
        return picture.value_or(render::Picture{});
    }
};

// Layout units are 3 per pixel here (a 1920x1080 canvas on 640x400, scale 1/3 by height).
void menu_scene(engine::Scene& scene) {
    auto& canvas = ui::canvas(scene);
    ui::panel(scene, canvas, "Back", ui::stretch(), {0.95f, 0.9f, 0.8f, 1});
    // A strip wider than the screen and a card wholly outside it.
    ui::panel(scene, canvas, "Band", ui::anchor_top({0, -150}, {2600, 120}), {0.3f, 0.6f, 0.9f, 1}, 30);
    ui::panel(scene, canvas, "Away", ui::anchor_left({-900, 0}, {300, 300}), {1, 0, 0, 1}, 30);
    ui::panel(scene, canvas, "Card", ui::anchor_left({60, 0}, {800, 700}), {1, 1, 1, 1}, 40).drop_shadow =
        true;
    ui::text(scene, canvas, "Title", ui::anchor_left({90, 200}, {740, 150}), "Merhaba", 90, {0.2f, 0.2f, 0.5f, 1});
    // A dimmed menu under a modal card: the layer texture's best case.
    ui::panel(scene, canvas, "Dim", ui::stretch(), {0, 0, 0, 0.45f});
    ui::panel(scene, canvas, "Modal", ui::anchor_right({-60, 0}, {900, 800}), {1, 0.97f, 0.9f, 1}, 40)
        .drop_shadow = true;
    auto& lamp = ui::panel(scene, canvas, "Lamp", ui::anchor_right({-560, 150}, {300, 300}), {0.9f, 0.2f, 0.2f, 1},
                           150);
    auto& label = ui::text(scene, canvas, "Label", ui::anchor_right({-110, 150}, {400, 150}), "Bir", 80,
                           {0.1f, 0.1f, 0.1f, 1});
    ui::button(scene, canvas, "Press", ui::anchor_right({-210, -200}, {500, 160}), "Bas")
        .on_click([&lamp, &label] {
            lamp.color = {0.2f, 0.8f, 0.3f, 1};
            label.text = label.text == "Bir" ? "İki" : "Bir";
        });
}

void other_scene(engine::Scene& scene) {
    auto& canvas = ui::canvas(scene);
    ui::panel(scene, canvas, "Back", ui::stretch(), {0.2f, 0.3f, 0.4f, 1});
    ui::panel(scene, canvas, "Wash", ui::stretch(), {1, 1, 1, 0.3f});
    ui::text(scene, canvas, "Title", ui::anchor_center({}, {1200, 300}), "Başka sahne", 120, {1, 1, 1, 1});
}

// The pixel of the Press button's centre (right edge -210 units, 3 units a pixel).
const engine::Vec2 kPress{kWidth - 210.0f / 3 - 250.0f / 3, kHeight / 2.0f + 200.0f / 3};

/// Plays the same visit in a world: pictures at every step, including a press held across
/// frames, a press and release within one frame, presses on every frame, and a scene change.
std::vector<render::Picture> play(InputDrawnWorld& d, std::size_t* frames_from_layer) {
    d.world.add_scene("Menu", menu_scene);
    d.world.add_scene("Other", other_scene);
    d.world.load("Menu");
    std::vector<render::Picture> shots;
    auto count_layer = [&] { *frames_from_layer += d.renderer->last_frame().from_layer > 0; };
    d.world.step(3);
    shots.push_back(d.shoot());
    count_layer();
    auto& input = d.world.engine().input();
    input.finger_down(0, kPress);
    shots.push_back(d.shoot());  // held: the pressed look
    shots.push_back(d.shoot());
    count_layer();
    input.finger_up(0, kPress);
    shots.push_back(d.shoot());  // released: the lamp and the label change
    shots.push_back(d.shoot());
    d.world.step(3);
    shots.push_back(d.shoot());
    count_layer();
    input.finger_down(0, kPress);  // down and up in one frame
    input.finger_up(0, kPress);
    shots.push_back(d.shoot());
    for (int i = 0; i < 6; ++i) {  // a press on every other frame
        input.finger_down(0, kPress);
        shots.push_back(d.shoot());
        input.finger_up(0, kPress);
        shots.push_back(d.shoot());
    }
    d.world.step(3);
    shots.push_back(d.shoot());
    count_layer();
    d.world.engine().load_scene("Other");
    shots.push_back(d.shoot());
    d.world.step(3);
    shots.push_back(d.shoot());
    count_layer();
    return shots;
}

/// How many pixels differ, and by how much at most (0 to 255).
struct Difference {
    int pixels = 0, most = 0;
};

Difference difference(const render::Picture& a, const render::Picture& b) {
    Difference d;
    if (a.width != b.width || a.height != b.height) return {a.width * a.height, 255};
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        int most = 0;
        for (int c = 0; c < 4; ++c) most = std::max(most, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
        d.pixels += most > 0;
        d.most = std::max(d.most, most);
    }
    return d;
}

TEST(LayerReuse, PicturesEqualThoseOfAWorldDrawingEverythingEveryFrame) {
    InputDrawnWorld reusing(true), drawing(false);
    ASSERT_NE(reusing.renderer, nullptr);
    ASSERT_NE(drawing.renderer, nullptr);
    std::size_t reused = 0, never = 0;
    const auto with_layer = play(reusing, &reused);
    const auto without = play(drawing, &never);
    EXPECT_GT(reused, 0u) << "the reusing world took frames from its layer texture";
    EXPECT_EQ(never, 0u);
    ASSERT_EQ(with_layer.size(), without.size());
    for (std::size_t i = 0; i < with_layer.size(); ++i) {
        const Difference d = difference(with_layer[i], without[i]);
        EXPECT_EQ(d.pixels, 0) << "picture " << i << " differs by up to " << d.most << "/255";
    }
    // The visit did change what is seen: the lamp turned green and the scene changed.
    EXPECT_GT(difference(with_layer.front(), with_layer[5]).pixels, 1000);
    EXPECT_GT(difference(with_layer[5], with_layer.back()).pixels, 10000);
}

TEST(LayerReuse, CommandsOffScreenOrUnderTheBackAreSkippedAndTheBackIsTheClear) {
    InputDrawnWorld d(true);
    d.world.add_scene("Menu", menu_scene);
    d.world.load("Menu");
    const render::Picture shot = d.shoot();
    // "Away" lies wholly left of the screen; the band sticks out on both sides and is drawn.
    EXPECT_EQ(d.renderer->last_frame().hidden, 1u);
    const engine::Color band = shot.at(303, 70);
    EXPECT_NEAR(band.b, 0.9f * 0.55f, 0.02f) << "the band, dimmed";
    // The back's colour under the dim, where nothing else is drawn: back * 0.55.
    const engine::Color back = shot.at(5, kHeight - 5);
    EXPECT_NEAR(back.r, 0.95f * 0.55f, 0.01f);
    EXPECT_NEAR(back.g, 0.9f * 0.55f, 0.01f);
    EXPECT_NEAR(back.b, 0.8f * 0.55f, 0.01f);
    EXPECT_EQ(shot.at(5, kHeight - 5).a, 1.0f);
}

}  // namespace
