/*
 * Works a TestWorld's controls as a person would, with fingers on the screen or clicks on the
 * adult gate's keys. Objects are found by name, so renaming one in a scene breaks the tests that
 * use it.
 */
#include "support/Gestures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"

namespace testing_support {

void hold(TestWorld& world, const std::vector<std::string_view>& names, double seconds) {
    world.use_touch_ui();
    engine::Input& input = world.engine().input();
    // All centres are worked out before any finger goes down, so a missing name returns with
    // nothing left pressed.
    std::vector<engine::Vec2> points;
    for (std::string_view name : names) {
        engine::GameObject* object = world.engine().find(name);
        ASSERT_NE(object, nullptr) << "no object named " << name;
        const auto placement = ui::place(*object, input.screen_size());
        ASSERT_TRUE(placement) << name << " is not on a canvas";
        points.push_back(placement->pixels.center());
    }
    for (std::size_t i = 0; i < points.size(); ++i) input.finger_down(static_cast<int>(i), points[i]);
    world.run_for(seconds);
    // Lifted in the next frame, which is also the frame a confirmed scene load happens in.
    for (std::size_t i = 0; i < points.size(); ++i) input.finger_up(static_cast<int>(i), points[i]);
}

bool gate_showing(TestWorld& world) {
    engine::GameObject* gate = world.engine().find("AdultGate");
    // A gate that exists but is inactive counts as not showing.
    return gate && gate->active_self();
}

void answer_gate(TestWorld& world) {
    const std::string& question = world.get<ui::Text>("GateQuestion").text;
    int a = 0, b = 0;
    ASSERT_EQ(std::sscanf(question.c_str(), "%d + %d", &a, &b), 2) << question;
    // Keys are clicked from the highest digit on: "12 + 7" gives 19, so GateKey 1 and then GateKey
    // 9.
    for (const char digit : std::to_string(a + b)) world.get<ui::Button>(std::string("GateKey ") + digit).click();
}

}  // namespace testing_support
