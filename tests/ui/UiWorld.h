#pragma once

#include "platform/engine/Engine.h"
#include "platform/ui/EventSystem.h"
#include "support/TestWorld.h"

namespace ui_testing {

/// A test world with the UI event system in its frame, on the engine's default
/// 1280x800 screen (canvas 1920x1200 layout units, 2/3 pixel per unit).
struct UiWorld {
    testing_support::TestWorld world{1, false};
    ui::EventSystem events;

    UiWorld() { world.engine().add_subsystem(&events); }
    ~UiWorld() { world.engine().remove_subsystem(&events); }

    static constexpr float kScale = 800.0f / 1200.0f;
    /// Layout units from the canvas centre (y up) to window pixels.
    static engine::Vec2 pixel(float x, float y) { return {640 + x * kScale, 400 - y * kScale}; }

    /// A finger lands, and a frame later lifts, at a pixel.
    void tap(engine::Vec2 at) {
        world.engine().input().finger_down(0, at);
        world.step();
        world.engine().input().finger_up(0, at);
        world.step();
    }
};

}  // namespace ui_testing
