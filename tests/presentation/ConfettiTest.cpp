/*
 * Checks the spawning, falling and removal of confetti pieces in Window_Confetti. The fixture
 * loads a canvas with a container of fixed size and hands the window a piece template and three
 * colours. Tests then either set Yeah and let the spawn timer work, or call SpawnConfetti directly
 * to get pieces without the timer. The window's own list and timer are read to see the result.
 */
#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "presentation/Window_Confetti.h"
#include "support/TestWorld.h"

using presentation::Window_Confetti;
using testing_support::TestWorld;

namespace {

// Positions are measured from the container's centre, so its edges lie at x = ±500 and y = ±400.
constexpr float kWidth = 1000, kHeight = 800;

struct ConfettiFixture : ::testing::Test {
    TestWorld world;
    Window_Confetti* confetti = nullptr;
    engine::ObjectTemplate piece{"Piece", [](engine::Scene& scene) -> engine::GameObject& {
                                     auto& object = scene.create("Piece");
                                     object.add<ui::RectTransform>().size_delta = {10, 10};
                                     object.add<ui::Image>();
                                     return object;
                                 }};

    void SetUp() override {
        world.add_scene("Party", [this](engine::Scene& scene) {
            auto& canvas = scene.create("Canvas");
            canvas.add<ui::Canvas>();
            auto& container = scene.create("Window_Confetti", {}, &canvas.transform());
            container.add<ui::RectTransform>().size_delta = {kWidth, kHeight};
            confetti = &container.add<Window_Confetti>();
            // Stores the address of the fixture's template, so that member has to stay in place
            // while the window spawns.
            confetti->pfConfetti = &piece;
            confetti->colorArray = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0.2f, 0.4f, 1, 1}};
        });
        world.load("Party");
    }
    std::size_t pieces() const { return confetti->confettiList.size(); }
};

TEST_F(ConfettiFixture, MakesNothingWhileYeahIsFalseThoughTheTimerCycles) {
    EXPECT_FALSE(confetti->Yeah);
    for (int frame = 0; frame < 120; ++frame) {
        world.step();
        // The timer is refilled as soon as it reaches zero or less, so after a normal frame it
        // lies above zero and never above one full period.
        EXPECT_GT(confetti->spawnTimer, 0.0f);
        EXPECT_LE(confetti->spawnTimer, Window_Confetti::SPAWN_TIMER_MAX);
    }
    EXPECT_EQ(pieces(), 0u);
}

TEST_F(ConfettiFixture, ASecondOfYeahIsABurstThatFallsOutAndEmptiesTheList) {
    world.step();
    confetti->Yeah = true;
    world.run_for(1.0);
    // Even the fastest piece falls 650 units in this second, less than the height of 800, so none
    // has left and the list holds the whole burst.
    const std::size_t burst = pieces();
    EXPECT_GE(burst, 30u);  // about 30 ticks of one to three pieces
    for (const auto& p : confetti->confettiList) {
        EXPECT_GE(p->moveAmount.y, -650.0f);
        EXPECT_LE(p->moveAmount.y, -450.0f);
        EXPECT_EQ(p->moveAmount.x, 0.0f);
        // The spin may go either way, so its size is checked and not its sign.
        EXPECT_GE(std::abs(p->eulerSpeed), 100.0f);
        EXPECT_LE(std::abs(p->eulerSpeed), 200.0f);
    }
    confetti->Yeah = false;
    std::vector<engine::GameObject*> objects;
    // Collected before the pieces fall out, because the list drops them and would leave nothing to
    // check.
    for (const auto& p : confetti->confettiList) objects.push_back(&p->transform->object());
    // The time the slowest piece needs: 800 / 450 is about 1.78 seconds, plus a small margin.
    world.run_for(kHeight / 450.0 + 0.1);
    EXPECT_EQ(pieces(), 0u);
    for (auto* object : objects) EXPECT_TRUE(object->gone());
}

TEST_F(ConfettiFixture, PiecesStartOnTheTopEdgeAnywhereAcrossTheWidth) {
    for (int i = 0; i < 300; ++i) confetti->SpawnConfetti();
    // Both start outside the possible range on the wrong side, so the first piece replaces them.
    float lowest = kWidth, highest = -kWidth;
    for (const auto& p : confetti->confettiList) {
        EXPECT_EQ(p->anchoredPosition.y, kHeight / 2);
        EXPECT_EQ(p->minimumY, -kHeight / 2);
        lowest = std::min(lowest, p->anchoredPosition.x);
        highest = std::max(highest, p->anchoredPosition.x);
    }
    EXPECT_GE(lowest, -kWidth / 2);
    EXPECT_LE(highest, kWidth / 2);
    // With 300 pieces spread evenly over 1000 units, about six are expected in each outer strip of
    // 20, so an empty strip points to a narrowed range.
    EXPECT_LT(lowest, -kWidth / 2 + 20) << "the whole width is used";
    EXPECT_GT(highest, kWidth / 2 - 20);
}

TEST_F(ConfettiFixture, APieceExactlyOnTheBottomEdgeStaysOneMoreFrame) {
    confetti->SpawnConfetti();
    // The reference is valid while the piece is in the list, so it is not used after the second
    // step.
    auto& p = *confetti->confettiList.front();
    p.moveAmount = {0, -100};
    p.anchoredPosition = {0, -375};
    world.step(1, 0.25f);  // -375 - 100 * 0.25 = -400, the edge itself
    ASSERT_EQ(pieces(), 1u);
    EXPECT_EQ(p.anchoredPosition.y, -400.0f);
    // The next move ends at -425, below the edge, and the piece is removed.
    world.step(1, 0.25f);
    EXPECT_EQ(pieces(), 0u);
}

TEST_F(ConfettiFixture, AfterALongFrameEveryFrameSpawnsUntilTheTimerIsPaidBack) {
    world.step(1, 0.001f);
    confetti->Yeah = true;
    // Counts by the change in list size. That works because the frames here add up to far less
    // time than a piece needs to fall out.
    auto spawned_in = [&](float seconds) {
        const std::size_t before = pieces();
        world.step(1, seconds);
        return pieces() - before;
    };
    // Timer 0.032 before; 0.032 - 0.1 = -0.068: a tick, and a deficit of -0.035 is left.
    const std::size_t first = spawned_in(0.1f);
    // The long frame spans about three periods of 0.033, yet it must yield one tick; the rest
    // stays in the timer as a debt.
    EXPECT_GE(first, 1u);
    EXPECT_LE(first, 3u) << "never more than one tick's count in a frame";
    // -0.045 and -0.022: both ticks, each paying one period back; then 0.011 - 0.01 > 0.
    for (int frame = 0; frame < 2; ++frame) {
        const std::size_t count = spawned_in(0.01f);
        EXPECT_GE(count, 1u) << "frame " << frame << " is a tick while the timer is below zero";
        EXPECT_LE(count, 3u);
    }
    // 0.011 - 0.01 leaves 0.001, still above zero, so normal pacing has resumed.
    EXPECT_EQ(spawned_in(0.01f), 0u) << "the deficit is paid back";
    EXPECT_GT(confetti->spawnTimer, 0.0f);
}

}  // namespace
