#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Component;
}

namespace ui {

/// The listeners of a UI event: named operations of components (called through their
/// operation table, so an unknown name is reported as a programming error) and plain
/// functions, run in the order they were added.
class Listeners {
public:
    void add(engine::Component& target, std::string operation);
    void add(std::function<void()> call);
    /// Runs them all; a target whose object has left the game is skipped.
    void run() const;
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        engine::Component* target = nullptr;
        std::string operation;
        std::function<void()> call;
    };
    std::vector<Entry> entries_;
};

}  // namespace ui
