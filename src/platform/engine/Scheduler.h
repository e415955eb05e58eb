#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Routine.h"

namespace engine {

class Component;

/// Delayed calls by name and running routines, in game time. Everything scheduled
/// belongs to a component and is dropped when that component's object leaves the scene.
class Scheduler {
public:
    void add_call(Component& owner, std::string name, double due);
    void cancel_calls(const Component& owner, std::string_view name = {});
    bool has_call(const Component& owner, std::string_view name) const;
    /// Runs the routine's first step now; keeps it when it suspends.
    void start(Component& owner, Routine routine, double now);
    /// Runs the delayed calls and routine steps due at `now`, in order of due time, then
    /// of scheduling. Work scheduled while this runs waits for a later frame.
    void run_due(double now);
    /// Drops everything that belongs to the owner.
    void forget(const Component& owner);
    void clear();
    std::size_t pending_calls() const { return calls_.size(); }
    std::size_t running_routines() const { return routines_.size(); }

private:
    struct Call {
        Component* owner;
        std::string name;
        double due;
        std::uint64_t order;
    };
    struct Running {
        Component* owner;
        Routine routine;
        double due;
        std::uint64_t order;
    };
    void keep_if_suspended(Component& owner, Routine routine, double wait, double now);

    std::vector<Call> calls_;
    std::vector<Running> routines_;
    std::uint64_t next_order_ = 0;
};

}  // namespace engine
