#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace engine {

class Engine;

/// The objects of one loaded scene. It owns every object made in it, destroyed or not,
/// until it unloads.
class Scene {
public:
    Scene(Engine& engine, std::string name, int build_index);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    int build_index() const { return build_index_; }
    Engine& engine() const { return engine_; }

    /// Makes a new, active object at a local position, optionally under a parent.
    GameObject& create(std::string name, Vec3 position = {}, Transform* parent = nullptr);
    /// The first object with this name that has not left the scene, shown or hidden.
    GameObject* find(std::string_view name) const;
    /// Objects that have not left the scene, in creation order.
    std::vector<GameObject*> objects() const;

    /// Components added between begin_build and the matching end_build are awoken (and
    /// told on_enable) at that end, in the order they were added, so that the builder can
    /// wire their fields first. Nested builds awaken at the outermost end.
    void begin_build() { ++build_depth_; }
    void end_build();
    bool building() const { return build_depth_ > 0; }

    /// Objects without a parent, in order of arrival (left ones included). Kept between
    /// calls until an object arrives or changes its parent.
    const std::vector<GameObject*>& roots() const;
    /// Some object arrived or changed its parent: roots() is found again.
    void hierarchy_changed() { roots_stale_ = true; }
    /// The next arrival's place in the frame order (shared by every scene).
    static std::uint64_t next_serial();

private:
    friend class Engine;
    friend class GameObject;
    void component_added(Component& component);

    Engine& engine_;
    std::string name_;
    int build_index_;
    std::vector<std::unique_ptr<GameObject>> storage_;
    std::vector<Component*> to_awake_;
    int build_depth_ = 0;
    mutable std::vector<GameObject*> roots_;
    mutable bool roots_stale_ = true;
};

/// A stored object that the engine copies into the scene: a function that builds one
/// fresh object (with its children and components) in the given scene and returns it.
struct ObjectTemplate {
    std::string name;
    std::function<GameObject&(Scene&)> build;
};

}  // namespace engine
