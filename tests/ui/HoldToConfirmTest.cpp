/*
 * Drives a hold button with scripted fingers and counts its confirmations. Each case gets a fresh
 * world with one button in the middle of the canvas, plays its script, then waits to catch a late
 * confirmation. The scripts cover short, interrupted, long and repeated holds, and together they
 * fix the rule that one unbroken second of contact gives one confirmation.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Builders.h"
#include "platform/ui/HoldToConfirm.h"
#include "ui/UiWorld.h"

namespace {

using ui_testing::UiWorld;

/// What a finger does on the held button "Leave" (at the centre, 300 x 200 units).
struct HoldCase {
    // Also becomes the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    std::function<void(UiWorld&)> finger;
    int confirmations;
};

// Steps no frame itself; the script must run the world afterwards for the press to be seen and
// time to pass.
void press(UiWorld& ui) {
    ui.world.engine().input().finger_down(0, UiWorld::pixel(0, 0));
}
// Steps one frame so that the release is handled before the script goes on, which matters when
// another press follows.
void lift(UiWorld& ui, engine::Vec2 at = UiWorld::pixel(0, 0)) {
    ui.world.engine().input().finger_up(0, at);
    ui.world.step();
}

class HeldButton : public ::testing::TestWithParam<HoldCase> {};

TEST_P(HeldButton, ActsOnlyAfterASecondOnIt) {
    UiWorld ui;
    int confirmed = 0;
    ui.world.add_scene("Hold", [&](engine::Scene& scene) {
        // The button is centred, so pixel(0, 0) hits its middle; it reaches 150 units to either
        // side, which is 100 pixels at this scale.
        ui::hold_button(scene, ui::canvas(scene), "Leave", ui::anchor_center({}, {300, 200}), "Menü")
            .on_confirm([&] { ++confirmed; });
    });
    ui.world.load("Hold");
    ui.world.step();
    GetParam().finger(ui);
    // Longer than the one second needed, so a hold that went on after the finger left would
    // confirm here and spoil the count.
    ui.world.run_for(1.5);  // nothing more happens afterwards
    EXPECT_EQ(confirmed, GetParam().confirmations);
    EXPECT_FALSE(ui.world.get<ui::HoldToConfirm>("Leave").holding());
}

INSTANTIATE_TEST_SUITE_P(
    Fingers, HeldButton,
    ::testing::Values(HoldCase{"ATap", [](UiWorld& ui) { ui.tap(UiWorld::pixel(0, 0)); }, 0},
                      HoldCase{"LetGoAtHalfASecond",
                               [](UiWorld& ui) {
                                   press(ui);
                                   ui.world.run_for(0.5);
                                   lift(ui);
                               },
                               0},
                      HoldCase{"TapsEveryPointThreeSeconds",
                               [](UiWorld& ui) {
                                   // The six taps span more than 1.8 s, yet each touches for only
                                   // a frame, so contact must not add up across taps.
                                   for (int i = 0; i < 6; ++i) {
                                       ui.tap(UiWorld::pixel(0, 0));
                                       ui.world.run_for(0.3);
                                   }
                               },
                               0},
                      HoldCase{"SlidOffAndBackOn",
                               [](UiWorld& ui) {
                                   press(ui);
                                   ui.world.run_for(0.6);
                                   // 600 units from the centre is pixel x = 1040, well outside the
                                   // button, whose right edge is at 740.
                                   ui.world.engine().input().finger_move(0, UiWorld::pixel(600, 0));
                                   // Gives the button a frame with the finger away before it comes
                                   // back.
                                   ui.world.step();
                                   ui.world.engine().input().finger_move(0, UiWorld::pixel(0, 0));
                                   // 0.6 + 0.6 would be more than a second, so this passes only if
                                   // sliding off discards the first part.
                                   ui.world.run_for(0.6);
                                   lift(ui);
                               },
                               0},
                      HoldCase{"HeldASecond",
                               [](UiWorld& ui) {
                                   press(ui);
                                   ui.world.run_for(1.0);
                                   lift(ui);
                               },
                               1},
                      HoldCase{"HeldThreeSecondsActsOnce",
                               [](UiWorld& ui) {
                                   press(ui);
                                   // Time for three confirmations if the hold started over by
                                   // itself; only a new press may begin another.
                                   ui.world.run_for(3.0);
                                   lift(ui);
                               },
                               1},
                      HoldCase{"TwoHolds",
                               [](UiWorld& ui) {
                                   // The lift between the rounds is what lets the second hold
                                   // count, in contrast to the single long one above.
                                   for (int i = 0; i < 2; ++i) {
                                       press(ui);
                                       ui.world.run_for(1.0);
                                       lift(ui);
                                   }
                               },
                               2},
                      HoldCase{"TimeAwayInTheBackgroundDoesNotCount",
                               [](UiWorld& ui) {
                                   press(ui);
                                   ui.world.run_for(0.5);
                                   ui.world.engine().set_in_background(true);
                                   // With these two seconds counted the hold would last 2.8 s and
                                   // confirm; without them it is 0.5 + 0.3 = 0.8 s, which is too
                                   // short.
                                   ui.world.run_for(2.0);
                                   ui.world.engine().set_in_background(false);
                                   ui.world.run_for(0.3);
                                   lift(ui);
                               },
                               0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
