#pragma once

#include <string>

namespace games::cards {

/// A fact card of the simple card cycle: its text and whether it is true (the cycle
/// carries the flag but does not consult it).
struct Question {
    std::string fact;
    bool isTrue = false;
};

}  // namespace games::cards
