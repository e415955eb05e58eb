/*
 * Keeps one entry per scene name, in order of first registration, and finds entries by linear
 * scan.
 */
#include "platform/engine/SceneRegistry.h"

namespace engine {

void SceneRegistry::add(std::string name, int build_index, Builder build) {
    for (auto& entry : entries_)
        if (entry.name == name) {
            entry = {std::move(name), build_index, std::move(build)};
            return;
        }
    entries_.push_back({std::move(name), build_index, std::move(build)});
}

// The pointer leads into the vector, so adding a new name may invalidate it.
const SceneRegistry::Entry* SceneRegistry::find(std::string_view name) const {
    for (const auto& entry : entries_)
        if (entry.name == name) return &entry;
    return nullptr;
}

// Build indices may repeat; the earliest entry wins.
const SceneRegistry::Entry* SceneRegistry::find(int build_index) const {
    for (const auto& entry : entries_)
        if (entry.build_index == build_index) return &entry;
    return nullptr;
}

}  // namespace engine
