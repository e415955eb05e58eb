#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/Routine.h"

namespace engine {

class Component;

/// The table of a component class's operations by name: delayed calls, button bindings
/// and animation-end events reach a component through it. Declare it next to the class:
///
///     const engine::Operations& GameManager::operations() const {
///         static const auto table = engine::Operations::of<GameManager>(
///             "GameManager", {{"CallGirl", &GameManager::CallGirl}},
///             {{"PlayVideo", &GameManager::PlayVideo}});
///         return table;
///     }
class Operations {
public:
    using Call = std::function<void(Component&)>;
    using RoutineStart = std::function<Routine(Component&)>;

    Operations() = default;
    explicit Operations(std::string class_name) : class_name_(std::move(class_name)) {}

    template <class T>
    static Operations of(std::string class_name,
                         std::initializer_list<std::pair<const char*, void (T::*)()>> calls,
                         std::initializer_list<std::pair<const char*, Routine (T::*)()>> routines = {}) {
        Operations table(std::move(class_name));
        // Plain variables, not structured bindings: clang before 16 cannot capture those.
        for (const auto& call : calls) {
            auto method = call.second;
            table.calls_.emplace(call.first, [method](Component& c) { (static_cast<T&>(c).*method)(); });
        }
        for (const auto& routine : routines) {
            auto method = routine.second;
            table.routines_.emplace(routine.first,
                                    [method](Component& c) { return (static_cast<T&>(c).*method)(); });
        }
        return table;
    }

    const Call* find_call(std::string_view name) const {
        auto it = calls_.find(name);
        return it == calls_.end() ? nullptr : &it->second;
    }
    const RoutineStart* find_routine(std::string_view name) const {
        auto it = routines_.find(name);
        return it == routines_.end() ? nullptr : &it->second;
    }
    const std::string& class_name() const { return class_name_; }

private:
    std::string class_name_ = "Component";
    std::map<std::string, Call, std::less<>> calls_;
    std::map<std::string, RoutineStart, std::less<>> routines_;
};

}  // namespace engine
