/*
 * Builds small scenes with only the objects a helper needs, then checks the info toggle, the
 * bounce of the exit panel, the reset of the card set and the camera size for narrow and wide
 * screens. The fixture wires its components inside the scene builder, loads the scene and steps
 * once, so a test begins with valid pointers and a first frame behind it. The bounce tests advance
 * by frames and read local_scale. The camera test has its own world, because the screen size must
 * be set before the load.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "entry/ButtonCode.h"
#include "entry/CamMod.h"
#include "entry/CardPlaySet.h"
#include "entry/ExitPanelAnim.h"
#include "entry/Info.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

// Puts a RectTransform on the new object and returns the object, so that a caller can add its
// component in the same expression. The scene owns it.
engine::GameObject& ui_object(engine::Scene& scene, const char* name, engine::GameObject& parent) {
    auto& object = scene.create(name, {}, &parent.transform());
    object.add<ui::RectTransform>();
    return object;
}

struct SmallHelpers : ::testing::Test {
    TestWorld world;
    entry::Info* info = nullptr;
    entry::ButtonCode* code = nullptr;
    ui::Button* open = nullptr;
    ui::Button* close = nullptr;

    void SetUp() override {
        // The builder runs when the scene is loaded, not here, so the fixture's pointers stay null
        // until the load below.
        world.add_scene("Helpers", [this](engine::Scene& scene) {
            auto& canvas = scene.create("Canvas");
            canvas.add<ui::Canvas>();
            auto& panel = ui_object(scene, "panel", canvas);
            panel.add<ui::Image>();
            auto& exit_panel = ui_object(scene, "Eexit", canvas);
            exit_panel.add<entry::ExitPanelAnim>();
            open = &ui_object(scene, "OnClick", canvas).add<ui::Button>();
            close = &ui_object(scene, "Close", canvas).add<ui::Button>();
            info = &scene.create("Info").add<entry::Info>();
            info->panel = &panel;
            info->button = open;
            info->close = close;
            code = &scene.create("ButtonCode").add<entry::ButtonCode>();
            code->Eexit = &exit_panel;
            scene.create("CardPlaySet").add<entry::CardPlaySet>();
            // Both panels start hidden, after the wiring is done, so that the first press has
            // something to show.
            panel.set_active(false);
            exit_panel.set_active(false);
        });
        world.load("Helpers");
        world.step();
    }
};

TEST_F(SmallHelpers, InfoTogglesItsPanelAndCloseResetsTheToggle) {
    auto& panel = *info->panel;
    open->click();
    EXPECT_TRUE(panel.active_self());
    open->click();
    EXPECT_FALSE(panel.active_self());
    open->click();
    EXPECT_TRUE(panel.active_self());
    close->click();
    EXPECT_FALSE(panel.active_self());
    // The toggle state must be reset along with the panel. If it stayed set, the next press would
    // count as a second one and hide a panel that is already hidden.
    EXPECT_FALSE(info->clicked);
    open->click();
    EXPECT_TRUE(panel.active_self()) << "after close, the next press shows it again";
}

TEST_F(SmallHelpers, TheExitPanelBouncesEveryTimeItIsShownAndConfirmQuits) {
    auto& panel = *code->Eexit;
    // The second round shows that the bounce starts again with each showing and not just once per
    // scene.
    for (int show = 0; show < 2; ++show) {
        code->ExitButtonClick();
        EXPECT_TRUE(panel.active_self());
        // Both start at the resting scale, so they move only if the panel really grows or shrinks
        // during the six frames.
        float widest = 1, narrowest = 1;
        for (int frame = 0; frame < 6; ++frame) {
            world.step();
            widest = std::max(widest, panel.transform().local_scale.x);
            narrowest = std::min(narrowest, panel.transform().local_scale.x);
        }
        EXPECT_GT(widest, 1.005f) << "swelling, show " << show;
        // The limit lies slightly above 1.02 to leave room for floating-point rounding.
        EXPECT_LE(widest, 1.0201f) << "a short swell to at most 1.02";
        EXPECT_GT(narrowest, 0.97f) << "the panel never shrinks away";
        EXPECT_EQ(panel.transform().local_scale.z, 1.0f) << "depth unchanged";
        world.run_for(0.5);
        EXPECT_FLOAT_EQ(panel.transform().local_scale.x, 1.0f) << "settled, show " << show;
        code->ExitButtonClose();
        EXPECT_FALSE(panel.active_self());
    }
    code->ExitApp();
    world.step();
    EXPECT_TRUE(world.engine().quit_requested());
}

struct BounceCut : SmallHelpers, ::testing::WithParamInterface<int> {};

// Guards against a bounce that takes the scale it finds as its resting size. An interruption at
// 1.01 would then add up with every reopening, to about 1.10 after ten, and the panel would settle
// too large.
TEST_P(BounceCut, ReopenedMidBounceTenTimesTheExitPanelStillSettlesAtItsSize) {
    auto& panel = *code->Eexit;
    for (int reopen = 0; reopen < 10; ++reopen) {
        code->ExitButtonClick();
        world.step(GetParam());  // frames into the bounce
        code->ExitButtonClose();
        // Lets a frame pass while the panel is hidden, before it is shown again.
        world.step();
    }
    code->ExitButtonClick();
    world.run_for(0.6);
    EXPECT_FLOAT_EQ(panel.transform().local_scale.x, 1.0f);
    EXPECT_FLOAT_EQ(panel.transform().local_scale.y, 1.0f);
    EXPECT_FLOAT_EQ(panel.transform().local_scale.z, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(FramesIntoTheBounce, BounceCut, ::testing::Values(1, 3, 7, 12, 20, 29));

// The action lies in the fixture: CardPlaySet has written its value by the end of the load and the
// single step in SetUp().
TEST_F(SmallHelpers, CardPlaySetSendsTheCardsGameBackToItsFirstSet) {
    EXPECT_EQ(world.prefs().get_int("CardPlay"), 1);
}

struct Screen {
    float width, height, expected_size;
};

class CamModOnScreens : public ::testing::TestWithParam<Screen> {};

TEST_P(CamModOnScreens, NarrowScreensGetTheWiderOrthographicView) {
    TestWorld world;
    // Set before the load, because CamMod picks the size during it: the result is checked without
    // a single step.
    world.engine().input().set_screen_size({GetParam().width, GetParam().height});
    render::Camera* camera = nullptr;
    world.add_scene("View", [&](engine::Scene& scene) {
        auto& object = scene.create("Main Camera");
        object.tag = "MainCamera";
        camera = &object.add<render::Camera>();
        camera->orthographic = true;
        camera->orthographic_size = 5.4f;
        object.add<entry::CamMod>();
    });
    world.load("View");
    EXPECT_FLOAT_EQ(camera->orthographic_size, GetParam().expected_size);
}

// The switch lies at a width of 1.65 times the height. 1650 by 1000 gives exactly 1.65 and keeps
// the 5.4 set above, while 1649 by 1000 gives 1.649 and gets 7.67. The two common shapes, about
// 1.33 and 1.78, fall clearly on either side.
INSTANTIATE_TEST_SUITE_P(Screens, CamModOnScreens,
                         ::testing::Values(Screen{1024, 768, 7.67f}, Screen{1920, 1080, 5.4f},
                                           Screen{1650, 1000, 5.4f}, Screen{1649, 1000, 7.67f}));

}  // namespace
