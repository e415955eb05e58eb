#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene;

/// The scenes the game knows: each a builder registered under its name and build index.
class SceneRegistry {
public:
    using Builder = std::function<void(Scene&)>;
    struct Entry {
        std::string name;
        int build_index;
        Builder build;
    };

    /// Registers (or replaces) the builder of a scene name.
    void add(std::string name, int build_index, Builder build);
    const Entry* find(std::string_view name) const;
    const Entry* find(int build_index) const;
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

}  // namespace engine
