/*
 * Keeps one count of wrong supervisor codes and the game time until which codes are refused.
 * of_this_run finds or creates the component that holds both; count_wrong and count_right change
 * them, while seconds_left derives the remaining wait from the clock, so nothing has to tick.
 */
#include "entry/CodeAttempts.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/services/Log.h"

namespace entry {

namespace {

// Rounds up, so 0.2 s left is logged as 1 and not as 0.
std::string whole_seconds(double seconds) {
    return std::to_string(static_cast<long long>(std::ceil(seconds)));
}

}  // namespace

CodeAttempts& CodeAttempts::of_this_run() {
    engine::Engine& engine = engine::current();
    if (engine::GameObject* kept = engine.find(kObjectName))
        if (CodeAttempts* attempts = kept->get<CodeAttempts>()) return *attempts;
    engine::GameObject& object = engine.active_scene().create(kObjectName);
    // Without this the object would go with its scene, and the count with it.
    engine.keep_across_loads(object);
    return object.add<CodeAttempts>();
}

// The fifth wrong code in a row already waits 5 s, the sixth 10 s, the tenth 160 s; the eleventh
// would give 320 s and is held at 300 s.
double CodeAttempts::wait_after(int wrong) {
    if (wrong < kFreeTries) return 0;
    // 2^n overflows nothing: the exponent is cut once the wait is at its longest.
    const int doublings = std::min(wrong - kFreeTries, 16);
    return std::min(kFirstWait * std::pow(2.0, doublings), kLongestWait);
}

double CodeAttempts::seconds_left() const {
    return std::max(0.0, wait_until_ - engine::time());
}

double CodeAttempts::count_wrong() {
    ++wrong_in_a_row_;
    const double wait = wait_after(wrong_in_a_row_);
    wait_until_ = engine::time() + wait;
    std::string line = "supervisor code: a wrong code (" + std::to_string(wrong_in_a_row_) + " in a row)";
    if (wait > 0) line += "; codes are refused for the next " + whole_seconds(wait) + " s";
    engine::log().line(line);
    return wait;
}

void CodeAttempts::refuse_during_wait() {
    engine::log().line("supervisor code: a code was typed during the wait (" + whole_seconds(seconds_left()) +
                       " s left) and refused without being tried");
}

void CodeAttempts::count_right() {
    engine::log().line("supervisor code: accepted after " + std::to_string(wrong_in_a_row_) +
                       " wrong codes in a row; the data screen opens");
    wrong_in_a_row_ = 0;
    wait_until_ = 0;
}

}  // namespace entry
