/*
 * Checks which element a touch reaches and when a touch becomes a click. The parameterised part
 * builds two overlapping buttons, lets each case alter the scene, and asks the event system for
 * the target at one point without sending any input. The Click tests instead feed finger events
 * through the engine's input and step frames, then look at callback counts, the pressed state and
 * the press scale. Scenes are filled in during load, so the pointers set by the builders are
 * usable only after it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Builders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/UiWorld.h"

namespace {

using ui_testing::UiWorld;

// Two overlapping buttons: A at the centre, B (a later sibling, so on top) 200 units to
// the right; both 400 x 200 units. A sits in a group so that its parent can be hidden.
struct Overlap {
    engine::GameObject* group = nullptr;
    ui::Button* a = nullptr;
    ui::Button* b = nullptr;
    engine::GameObject* canvas = nullptr;
};

struct HitCase {
    const char* name;
    // Alters the finished scene before the touch; nullptr leaves it as built.
    std::function<void(engine::Scene&, Overlap&)> change;
    float x, y;            // layout units from the centre
    const char* expected;  // the object the touch reaches; "" for none
};

// GoogleTest finds this through argument-dependent lookup and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const HitCase& c, std::ostream* out) {
    *out << c.name;
}

class HitTest : public ::testing::TestWithParam<HitCase> {};

TEST_P(HitTest, TouchReachesTheTopmostInteractableElement) {
    const HitCase& c = GetParam();
    UiWorld ui;
    Overlap o;
    ui.world.add_scene("Hits", [&](engine::Scene& scene) {
        o.canvas = &ui::canvas(scene);
        o.group = &ui::element(scene, *o.canvas, "Group", ui::stretch());
        o.a = &ui::button(scene, *o.group, "A", ui::anchor_center({0, 0}, {400, 200}), "A");
        o.b = &ui::button(scene, *o.canvas, "B", ui::anchor_center({200, 0}, {400, 200}), "B");
        // A nullptr in the table becomes an empty std::function, and calling an empty one throws.
        if (c.change) c.change(scene, o);
    });
    ui.world.load("Hits");
    // Null means that nothing takes the touch; it is turned into an empty name so that one
    // comparison covers both outcomes.
    ui::Selectable* target = ui.events.target_at(UiWorld::pixel(c.x, c.y), {1280, 800});
    EXPECT_EQ(target ? target->object().name() : std::string(), c.expected);
}

// Across, A covers units -200 to 200 and B covers 0 to 400, so x = -150 meets A alone and x = 100
// meets both. Both reach 100 units up and down, which leaves y = 300 outside. Elements added by a
// case come after A and B and so lie on top of them. The case names become part of the test names,
// so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, HitTest,
    ::testing::Values(
        HitCase{"OnlyA", nullptr, -150, 0, "A"}, HitCase{"OverlapGoesToLaterSibling", nullptr, 100, 0, "B"},
        HitCase{"OutsideBoth", nullptr, 0, 300, ""},
        HitCase{"HiddenTopLetsTouchThrough",
                [](engine::Scene&, Overlap& o) { o.b->object().set_active(false); }, 100, 0, "A"},
        HitCase{"HiddenParentGetsNothing", [](engine::Scene&, Overlap& o) { o.group->set_active(false); },
                -150, 0, ""},
        HitCase{"NonInteractableBlocksAndGetsNothing",
                [](engine::Scene&, Overlap& o) { o.b->interactable = false; }, 100, 0, ""},
        HitCase{"NonInteractableParentButton",
                [](engine::Scene& s, Overlap& o) {
                    // Inner stays interactable itself and covers -150 to -50, so the touch at -100
                    // lies on it; the disabled parent alone must stop it.
                    o.a->interactable = false;
                    ui::button(s, o.a->object(), "Inner", ui::anchor_center({-100, 0}, {100, 100}), "i");
                },
                -100, 0, ""},
        HitCase{"LabelOnTopLetsTouchThrough",
                [](engine::Scene& s, Overlap& o) { ui::text(s, *o.canvas, "Label", ui::stretch(), "hello"); },
                -150, 0, "A"},
        HitCase{"ModalPanelBlocks",
                [](engine::Scene& s, Overlap& o) {
                    // Stretched over the whole canvas as the last sibling, the panel lies between
                    // the touch and A.
                    ui::panel(s, *o.canvas, "Modal", ui::stretch(), {0, 0, 0, 0.5f});
                },
                -150, 0, ""},
        HitCase{"PanelWithoutRaycastLetsThrough",
                [](engine::Scene& s, Overlap& o) {
                    ui::panel(s, *o.canvas, "Glass", ui::stretch()).raycast_target = false;
                },
                -150, 0, "A"},
        HitCase{"ButtonOnAPanelIsReached",
                [](engine::Scene& s, Overlap& o) {
                    auto& modal = ui::panel(s, *o.canvas, "Modal", ui::stretch());
                    // Covers -200 to -100, so the touch at -150 lands on the panel's child rather
                    // than on the bare panel.
                    ui::button(s, modal.object(), "Ok", ui::anchor_center({-150, 0}, {100, 100}), "Ok");
                },
                -150, 0, "Ok"}),
    [](const ::testing::TestParamInfo<HitCase>& info) { return std::string(info.param.name); });

TEST(Click, NeedsPressAndReleaseOnTheSameElement) {
    UiWorld ui;
    int a_clicks = 0, b_clicks = 0;
    ui.world.add_scene("Clicks", [&](engine::Scene& scene) {
        auto& canvas = ui::canvas(scene);
        ui::button(scene, canvas, "A", ui::anchor_center({-400, 0}, {300, 200}), "A").on_click([&] {
            ++a_clicks;
        });
        ui::button(scene, canvas, "B", ui::anchor_center({400, 0}, {300, 200}), "B").on_click([&] {
            ++b_clicks;
        });
    });
    ui.world.load("Clicks");
    auto& input = ui.world.engine().input();

    // Pressed on A, slid to B, lifted there: no click at all.
    input.finger_down(0, UiWorld::pixel(-400, 0));
    // A frame runs after each finger event, so press, slide and release are handled separately.
    ui.world.step();
    EXPECT_TRUE(ui.world.get<ui::Button>("A").pressed());
    input.finger_move(0, UiWorld::pixel(400, 0));
    ui.world.step();
    input.finger_up(0, UiWorld::pixel(400, 0));
    ui.world.step();
    EXPECT_EQ(a_clicks, 0);
    EXPECT_EQ(b_clicks, 0);
    EXPECT_FALSE(ui.world.get<ui::Button>("A").pressed());

    // A complete tap on A still counts, which shows that the abandoned press left nothing behind.
    ui.tap(UiWorld::pixel(-400, 0));
    EXPECT_EQ(a_clicks, 1);
    EXPECT_EQ(b_clicks, 0);
}

TEST(Click, BindsAnOperationByNameAndReportsAnUnknownOne) {
    struct Target : engine::Component {
        int hits = 0;
        void Hit() { ++hits; }
        // The table is a function-local static: built on the first call and shared by later ones.
        // It maps the name "Hit" to the member function that on_click looks up by string.
        const engine::Operations& operations() const override {
            static const auto table = engine::Operations::of<Target>("Target", {{"Hit", &Target::Hit}});
            return table;
        }
    };
    UiWorld ui;
    Target* target = nullptr;
    ui.world.add_scene("Ops", [&](engine::Scene& scene) {
        target = &scene.create("Target").add<Target>();
        auto& canvas = ui::canvas(scene);
        ui::button(scene, canvas, "Hit", ui::anchor_center({-400, 0}, {300, 200}), "Hit")
            .on_click(*target, "Hit");
        ui::button(scene, canvas, "Miss", ui::anchor_center({400, 0}, {300, 200}), "Miss")
            .on_click(*target, "Missing");
    });
    ui.world.load("Ops");
    ui.tap(UiWorld::pixel(-400, 0));
    EXPECT_EQ(target->hits, 1);
    // Has to come before the second tap, since that tap is what reports the unknown operation.
    ui.world.expect_programming_errors(1);
    ui.tap(UiWorld::pixel(400, 0));
    EXPECT_TRUE(ui.world.log().contains("Missing"));
}

TEST(Click, HeldButtonLooksPressed) {
    UiWorld ui;
    ui.world.add_scene("Press", [&](engine::Scene& scene) {
        ui::button(scene, ui::canvas(scene), "A", ui::anchor_center({0, 0}, {300, 200}), "A");
    });
    ui.world.load("Press");
    ui.world.engine().input().finger_down(0, UiWorld::pixel(0, 0));
    ui.world.step();
    // Held by reference, so the check after the release reads the current scale and not a copy
    // from the press.
    const auto& rect = ui.world.get<ui::RectTransform>("A");
    EXPECT_LT(rect.press_scale, 1.0f);
    ui.world.engine().input().finger_up(0, UiWorld::pixel(0, 0));
    ui.world.step();
    EXPECT_EQ(rect.press_scale, 1.0f);
}

}  // namespace
