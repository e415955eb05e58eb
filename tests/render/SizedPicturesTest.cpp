// Pictures drawn from copies made at their drawn size must look as pictures scaled at every
// copy: a world with sized copies and one without are played alike (cards with shadows
// resting, sliding, turning and growing, as the Cards screens move theirs), and every
// picture of the one must match the other's; a size that changes every frame must make no
// copy per frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/Picture.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Builders.h"
#include "platform/ui/CanvasLayer.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/TestWorld.h"

namespace {

/// A world drawn headless by the real renderer, with sized copies or without.
struct CardWorld {
    testing_support::TestWorld world{1, false};
    std::unique_ptr<render::Renderer> renderer;
    render::RenderSystem system;
    ui::CanvasLayer canvases;
    int shots = 0;
    ui::RectTransform* sliding = nullptr;
    ui::RectTransform* growing = nullptr;
    engine::GameObject* turning = nullptr;

    CardWorld(bool sized, int width, int height)
        : renderer(render::Renderer::create(
              {.width = width, .height = height, .headless = true, .sized_pictures = sized}, world.log())),
          system(renderer.get()) {
        system.add_layer(&canvases);
        world.engine().add_subsystem(&system);
        world.add_scene("Cards", [this](engine::Scene& scene) { build(scene); });
        world.load("Cards");
    }
    ~CardWorld() { world.engine().remove_subsystem(&system); }

    // Four cards of 300x400 layout units, drawn at other sizes than their 300x400 pixels.
    void build(engine::Scene& scene) {
        auto& canvas = ui::canvas(scene);
        ui::panel(scene, canvas, "Back", ui::stretch(), {0.62f, 0.85f, 0.97f, 1});
        auto card = [&](const std::string& name, engine::Vec2 at, const std::string& picture) -> ui::Image& {
            ui::Image& image = ui::image(scene, canvas, name, ui::anchor_center(at, {300, 400}),
                                         "cards/pictures/" + picture);
            image.drop_shadow = true;
            return image;
        };
        card("Resting", {-700, 0}, "apple.png");
        sliding = card("Sliding", {-350, 0}, "cat.png").object().get<ui::RectTransform>();
        turning = &card("Turning", {350, 0}, "fish.png").object();
        growing = card("Growing", {750, 0}, "sun.png").object().get<ui::RectTransform>();
    }

    /// One frame of the motion: the slide goes on, the turn goes on, the growing card grows.
    void move() {
        sliding->anchored_position.x += 37;
        turning->transform().local_euler.z += 11;
        growing->size_delta += engine::Vec2{6, 8};
    }

    render::Picture shoot() {
        const auto file = world.data_folder() / ("shot" + std::to_string(shots++) + ".png");
        system.request_screenshot(file);
        world.step();
        auto picture = render::load_picture(file);
        EXPECT_TRUE(picture) << "no screenshot at " << file;
        return picture.value_or(render::Picture{});
    }

    std::vector<render::Picture> play(int frames) {
        std::vector<render::Picture> pictures;
        world.step(2);
        for (int i = 0; i < frames; ++i) {
            move();
            pictures.push_back(shoot());
        }
        return pictures;
    }
};

/// Pixels that differ by more than `slack` (0 to 255) in a channel, and the most any differs.
struct Difference {
    int pixels = 0, most = 0;
};

Difference difference(const render::Picture& a, const render::Picture& b, int slack) {
    if (a.width != b.width || a.height != b.height) return {a.width * a.height, 255};
    Difference d;
    for (std::size_t i = 0; i < a.rgba.size(); i += 4) {
        int most = 0;
        for (int c = 0; c < 4; ++c) most = std::max(most, std::abs(int(a.rgba[i + c]) - int(b.rgba[i + c])));
        d.pixels += most > slack;
        d.most = std::max(d.most, most);
    }
    return d;
}

struct Shape {
    int width, height;
};

class SizedPictures : public testing::TestWithParam<Shape> {};

// Two screen shapes: the cards are drawn smaller than their pictures (scale 1/3) and larger.
INSTANTIATE_TEST_SUITE_P(Screens, SizedPictures, testing::Values(Shape{640, 400}, Shape{2560, 1600}));

/// The pictures of a world played alone (an engine is the current one while it lives, and
/// the layout follows the current engine's frames), and how many copies it made.
std::vector<render::Picture> pictures_of(bool sized, Shape shape, std::uint64_t* copies) {
    CardWorld world(sized, shape.width, shape.height);
    EXPECT_NE(world.renderer, nullptr);
    if (!world.renderer) return {};
    auto pictures = world.play(24);
    *copies = world.renderer->last_frame().sized_copies;
    return pictures;
}

TEST_P(SizedPictures, LookAsPicturesScaledAtEveryCopy) {
    std::uint64_t copies = 0, none = 0;
    const auto with_copies = pictures_of(true, GetParam(), &copies);
    const auto without = pictures_of(false, GetParam(), &none);
    EXPECT_GT(copies, 0u) << "the sized world drew from copies";
    EXPECT_EQ(none, 0u);
    ASSERT_EQ(with_copies.size(), without.size());
    ASSERT_FALSE(with_copies.empty());
    for (std::size_t i = 0; i < with_copies.size(); ++i) {
        // SDL's blitters for a tinted copy and for an untinted one round apart, by up to 6 of
        // 255 in a shadow's pixels (a tint of 2 %, not to be seen); a picture or a shadow in
        // the wrong place or colour, or sampled from other pixels, differs by far more.
        const Difference d = difference(with_copies[i], without[i], 8);
        EXPECT_EQ(d.pixels, 0) << "picture " << i << " differs by up to " << d.most << "/255";
    }
    // The cards did move between the first picture and the last.
    EXPECT_GT(difference(with_copies.front(), with_copies.back(), 8).pixels, 1000);
}

TEST_P(SizedPictures, ASizeThatChangesEveryFrameMakesNoCopyPerFrame) {
    CardWorld world(true, GetParam().width, GetParam().height);
    ASSERT_NE(world.renderer, nullptr);
    world.world.step(2);
    // Four cards at rest: a copy and a shadow each.
    const std::uint64_t steady = world.renderer->last_frame().sized_copies;
    EXPECT_EQ(steady, 8u);
    for (int i = 0; i < 60; ++i) {
        world.move();
        world.world.step();
    }
    EXPECT_EQ(world.renderer->last_frame().sized_copies, steady)
        << "the growing card, a new size every frame, is drawn scaled, not copied anew";
    // Once it stops growing it gets its copies at its new size.
    world.world.step(3);
    EXPECT_EQ(world.renderer->last_frame().sized_copies, steady + 2);
}

}  // namespace
