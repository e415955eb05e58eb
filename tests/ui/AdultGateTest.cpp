/*
 * Plays the gate as a user would, by tapping keys at their current place on screen. The fixture
 * builds a scene holding only the gate, opens it on request and counts how often the guarded
 * action runs. One test follows a wrong and a right answer, the other reopens the gate several
 * times to see the keys move.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/AdultGate.h"
#include "platform/ui/Builders.h"
#include "platform/ui/Button.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "ui/UiWorld.h"

namespace {

using ui_testing::UiWorld;

struct Gate : ::testing::Test {
    UiWorld ui;
    ui::AdultGate* gate = nullptr;
    int passed = 0;

    void SetUp() override {
        // The builder runs during load, so gate is null until then.
        ui.world.add_scene("Gate", [this](engine::Scene& scene) { gate = &ui::adult_gate(scene); });
        ui.world.load("Gate");
        ui.world.step();
    }
    /// Touches a key with a finger, where it is on screen now.
    void touch_key(int digit) {
        // Keys are indexed by their digit, not by position; the place is worked out on each touch
        // because the keys move between questions.
        engine::GameObject& key = *gate->keys[static_cast<std::size_t>(digit)];
        ui.tap(ui::place(key, ui.world.engine().input().screen_size())->pixels.center());
    }
    void ask() {
        gate->ask([this] { ++passed; });
        ui.world.step();
    }
};

TEST_F(Gate, TheRightSumPassesOnceAndAWrongDigitClosesIt) {
    ask();
    ASSERT_TRUE(gate->showing());
    const std::string question = ui.world.get<ui::Text>("GateQuestion").text;
    const std::string answer = std::to_string(gate->answer());
    EXPECT_EQ(answer.size(), 2u) << "two keys, so one stray touch never passes";
    // A wrong first digit closes the gate and runs nothing.
    touch_key((answer[0] - '0' + 1) % 10);
    EXPECT_FALSE(gate->showing());
    EXPECT_EQ(passed, 0);

    ask();
    EXPECT_NE(ui.world.get<ui::Text>("GateQuestion").text, question) << "a new question each time";
    // The answer is turned into a string once, before the first touch, so the gate closing on the
    // last digit does not disturb the loop.
    for (const char digit : std::to_string(gate->answer())) touch_key(digit - '0');
    EXPECT_EQ(passed, 1);
    EXPECT_FALSE(gate->showing());
    touch_key(0);  // a touch after it closed does nothing
    EXPECT_EQ(passed, 1);
}

TEST_F(Gate, TheKeysMoveEveryTimeAndVazgecClosesIt) {
    std::set<std::string> orders;
    for (int i = 0; i < 4; ++i) {
        ask();
        std::string order;
        // Records the whole-pixel x of each key in digit order, so two strings differ when some
        // digit has changed column.
        for (engine::GameObject* key : gate->keys)
            order += std::to_string(static_cast<int>(ui::place(*key, ui.world.engine().input().screen_size())->pixels.x)) + ",";
        orders.insert(order);
        ui.tap(ui::place(*ui.world.engine().find("GateClose"), ui.world.engine().input().screen_size())->pixels.center());
        EXPECT_FALSE(gate->showing());
    }
    // One repeated arrangement among the four is allowed, as chance can produce it.
    EXPECT_GE(orders.size(), 3u) << "the digits are not where they were";
    EXPECT_EQ(passed, 0);
}

}  // namespace
