#pragma once

#include <cstdint>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

namespace engine {

class Scene;

/// An object of a scene: name, tag, active flag, transform and components. Its memory
/// belongs to the scene that made it and lives until that scene unloads, so references
/// to it stay valid after it was destroyed (it is then just no longer part of the game).
class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    std::string tag;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }

    bool active_self() const { return active_; }
    /// Active and all its parents active: only such objects get frame hooks and are drawn.
    bool active_in_hierarchy() const;
    /// Shows or hides the object; components of objects that become active in the
    /// hierarchy are told through on_enable.
    void set_active(bool active);

    /// True once destroy() was called on it or on a parent (it leaves at the end of the frame).
    bool destroy_requested() const { return destroy_requested_; }
    /// True once it has left the scene: no hooks, not drawn, not found.
    bool gone() const { return gone_; }
    /// Part of the game: neither gone nor waiting to go.
    bool alive() const { return !gone_ && !destroy_requested_; }

    /// Adds a component; it is awoken when the scene builder or template that is making
    /// this object finishes, or at once when added to a running scene.
    template <class T, class... Args>
    T& add(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        attach(std::move(component));
        return added;
    }
    template <class T>
    T* get() const {
        for (const auto& c : components_)
            if (auto* found = dynamic_cast<T*>(c.get())) return found;
        return nullptr;
    }
    /// First component of type T on this object or below it (depth first).
    template <class T>
    T* get_in_children() const {
        if (T* own = get<T>()) return own;
        for (Transform* child : transform_.children())
            if (T* found = child->object().get_in_children<T>()) return found;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Scene;
    friend class Engine;
    void attach(std::unique_ptr<Component> component);
    void tell_enabled_below(bool was_active_in_hierarchy);

    Scene* scene_;
    std::string name_;
    Transform transform_;
    std::uint64_t serial_ = 0;  // order of arrival in its scene: frames call objects in this order
    bool active_ = true;
    bool destroy_requested_ = false;
    bool gone_ = false;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
