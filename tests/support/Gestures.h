#pragma once

#include <string_view>
#include <vector>

#include "support/TestWorld.h"

namespace testing_support {

/// Fingers press the middle of the named controls together (finger i on control i), stay
/// for `seconds` of frames and lift in the next frame: the way to a held button
/// (ui::HoldToConfirm). What the hold confirmed has run when this returns.
void hold(TestWorld& world, const std::vector<std::string_view>& names, double seconds = 1.0);
inline void hold(TestWorld& world, std::string_view name, double seconds = 1.0) {
    hold(world, std::vector<std::string_view>{name}, seconds);
}

/// Whether an adult gate is shown.
bool gate_showing(TestWorld& world);
/// Answers the shown adult gate as an adult reads it: the sum of its question, key by key.
void answer_gate(TestWorld& world);

}  // namespace testing_support
