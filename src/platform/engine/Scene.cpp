/*
 * Holds a scene's objects in creation order and decides when their components awaken. New objects
 * go to the back of the storage, which find and objects scan while skipping those marked gone. The
 * list of roots is cached and rebuilt on the next request after it was marked stale. A component
 * added outside a build awakens at once; one added during a build waits in a queue until the
 * outermost end_build.
 */
#include "platform/engine/Scene.h"

#include "platform/engine/Engine.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name, int build_index)
    : engine_(engine), name_(std::move(name)), build_index_(build_index) {}

Scene::~Scene() {
    // Children first, so no object's destructor walks a freed parent.
    for (auto it = storage_.rbegin(); it != storage_.rend(); ++it) it->reset();
}

GameObject& Scene::create(std::string name, Vec3 position, Transform* parent) {
    storage_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& object = *storage_.back();
    object.serial_ = next_serial();
    hierarchy_changed();
    object.transform().local_position = position;
    // By default set_parent leaves local values alone, so the given position counts relative to
    // the parent.
    if (parent) object.transform().set_parent(parent);
    return object;
}

GameObject* Scene::find(std::string_view name) const {
    for (const auto& object : storage_)
        if (!object->gone_ && object->name() == name) return object.get();
    return nullptr;
}

std::vector<GameObject*> Scene::objects() const {
    std::vector<GameObject*> live;
    live.reserve(storage_.size());
    for (const auto& object : storage_)
        if (!object->gone_) live.push_back(object.get());
    return live;
}

std::uint64_t Scene::next_serial() {
    static std::uint64_t serial = 0;
    return ++serial;
}

const std::vector<GameObject*>& Scene::roots() const {
    // Callers get a reference to the cache itself: a rebuild changes the list under anyone still
    // walking it.
    if (!roots_stale_) return roots_;
    roots_.clear();
    for (const auto& object : storage_)
        if (!object->transform().parent()) roots_.push_back(object.get());
    roots_stale_ = false;
    return roots_;
}

void Scene::component_added(Component& component) {
    if (building()) {
        to_awake_.push_back(&component);
    } else {
        engine_.awaken(component);
    }
}

void Scene::end_build() {
    // At depth 2 this call lowers it to 1 and awakens nothing; without an open build it does
    // nothing.
    if (build_depth_ == 0 || --build_depth_ > 0) return;
    // Awakening may add components (and objects) of its own; they are awoken in turn.
    for (std::size_t i = 0; i < to_awake_.size(); ++i) engine_.awaken(*to_awake_[i]);
    to_awake_.clear();
}

}  // namespace engine
