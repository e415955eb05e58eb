/*
 * Runs delayed calls and routine steps by due game time, with one counter numbering both kinds, so
 * that a number breaks ties and identifies an entry. Each run takes a snapshot of what is due,
 * sorts it, and removes an entry from its list before running it. A routine that suspends again is
 * stored as a new entry with a new number.
 */
#include "platform/engine/Scheduler.h"

#include <algorithm>

#include "platform/engine/Component.h"

namespace engine {

namespace {
// Game time is a sum of frame durations; a call due at 1.0 must run in the frame whose
// time is 0.99999999 after sixty frames of 1/60.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

void Scheduler::add_call(Component& owner, std::string name, double due) {
    calls_.push_back({&owner, std::move(name), due, next_order_++});
}

void Scheduler::cancel_calls(const Component& owner, std::string_view name) {
    // An empty name matches every call of the owner, which forget relies on.
    std::erase_if(calls_,
                  [&](const Call& c) { return c.owner == &owner && (name.empty() || c.name == name); });
}

bool Scheduler::has_call(const Component& owner, std::string_view name) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return c.owner == &owner && (name.empty() || c.name == name); });
}

void Scheduler::start(Component& owner, Routine routine, double now) {
    if (!routine.valid()) return;
    const double wait = routine.resume();
    keep_if_suspended(owner, std::move(routine), wait, now);
}

void Scheduler::keep_if_suspended(Component& owner, Routine routine, double wait, double now) {
    if (routine.done()) return;
    // The wait counts from the time of this run, not from the old due time: a step due at 1.0 but
    // run at 1.01 that waits 0.5 is due at 1.51.
    routines_.push_back({&owner, std::move(routine), now + wait, next_order_++});
}

void Scheduler::run_due(double now) {
    struct Due {
        double due;
        std::uint64_t order;
        bool routine;
    };
    // Only numbers are kept here, not pointers, because running an entry may reallocate either
    // list. A routine that waits 0 is due again at once, but is not in this snapshot and so steps
    // once per run.
    std::vector<Due> due;
    for (const auto& c : calls_)
        if (c.due <= now + kTimeTolerance) due.push_back({c.due, c.order, false});
    for (const auto& r : routines_)
        if (r.due <= now + kTimeTolerance) due.push_back({r.due, r.order, true});
    std::sort(due.begin(), due.end(),
              [](const Due& a, const Due& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });

    // Each entry is looked up again, since an earlier one may have cancelled it.
    for (const Due& d : due) {
        if (!d.routine) {
            auto it =
                std::find_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.order == d.order; });
            if (it == calls_.end()) continue;
            // Moved out and erased first, so the name stays valid while the call adds or cancels
            // others.
            Call call = std::move(*it);
            calls_.erase(it);
            call.owner->call(call.name);
        } else {
            auto it = std::find_if(routines_.begin(), routines_.end(),
                                   [&](const Running& r) { return r.order == d.order; });
            if (it == routines_.end()) continue;
            Running running = std::move(*it);
            routines_.erase(it);
            const double wait = running.routine.resume();
            keep_if_suspended(*running.owner, std::move(running.routine), wait, now);
        }
    }
}

void Scheduler::forget(const Component& owner) {
    cancel_calls(owner);
    std::erase_if(routines_, [&](const Running& r) { return r.owner == &owner; });
}

void Scheduler::clear() {
    calls_.clear();
    routines_.clear();
}

}  // namespace engine
