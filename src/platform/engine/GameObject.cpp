#include "platform/engine/GameObject.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Children may outlive the parent's memory for a moment during unloads: unlink both ways.
    for (Transform* child : std::vector<Transform*>(transform_.children())) child->set_parent(nullptr);
    transform_.set_parent(nullptr);
}

bool GameObject::active_in_hierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->object().active_) return false;
    return true;
}

void GameObject::set_active(bool active) {
    if (active == active_) return;
    const bool was_active = active_in_hierarchy();
    active_ = active;
    tell_enabled_below(was_active);
}

// Tells on_enable to the components of this object and its children that became active in
// the hierarchy through a change above them. A child that was hidden on its own stays so.
void GameObject::tell_enabled_below(bool was_active_in_hierarchy) {
    if (was_active_in_hierarchy || !active_in_hierarchy() || gone_) return;
    for (auto& component : components_) {
        if (component->awoken_) component->on_enable();
        if (component->awoken_ && !component->started_) scene_->engine().start_when_shown(*component);
    }
    for (Transform* child : std::vector<Transform*>(transform_.children()))
        if (child->object().active_) child->object().tell_enabled_below(false);
}

void GameObject::attach(std::unique_ptr<Component> component) {
    component->object_ = this;
    Component& added = *component;
    components_.push_back(std::move(component));
    scene_->component_added(added);
}

}  // namespace engine
