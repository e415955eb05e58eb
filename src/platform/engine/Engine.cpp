/*
 * Runs the game frame by frame: step() calls the stages in a fixed order, and most other methods
 * here either are such a stage or store a request that a later one carries out. Scene loads,
 * destroy requests and components awaiting start are held in members and taken out whole, so hooks
 * may add new ones while a stage runs. An object goes out of the game through leave(), but its
 * memory stays with its scene until that scene is reset. The bare pointers held by the lists rely
 * on that order.
 */
#include "platform/engine/Engine.h"

#include <algorithm>
#include <cassert>

#include "platform/engine/Animator.h"
#include "platform/engine/Subsystem.h"
#include "platform/services/Clock.h"
#include "platform/services/Log.h"

namespace engine {

namespace {
// Constructors save the former value in previous_current_ and destructors put it back, so engines
// can nest but must be destroyed in reverse order of construction.
Engine* g_current = nullptr;
}

Engine::Engine(Services services) : services_(services), previous_current_(g_current) {
    assert(services_.log && services_.prefs && services_.clock && services_.random && services_.files &&
           "Engine needs every service: fill engine::Services completely");
    // Lives as long as the engine, so kept_ is used without the null check that active_ needs.
    kept_ = std::make_unique<Scene>(*this, "DontDestroyOnLoad", -1);
    g_current = this;
}

Engine::~Engine() {
    // The on_destroy hooks run while this engine is still current and its scheduler and tweens
    // still exist, so shorthands such as log() work in them. The former engine becomes current
    // again only after all objects are freed.
    unload_active_scene();
    for (GameObject* object : kept_->objects()) leave(*object);
    scheduler_.clear();
    tweens_.clear();
    kept_.reset();
    g_current = previous_current_;
}

Engine& Engine::current() {
    assert(g_current && "No engine is running. Did you construct an engine::Engine (or the test world)?");
    return *g_current;
}

bool Engine::has_current() {
    return g_current != nullptr;
}

// ---- scenes ---------------------------------------------------------------------------

void Engine::load_scene(std::string_view name) {
    // Checked at the request, so the error is reported while the caller is running, and an earlier
    // valid request stays pending.
    if (!registry_.find(name)) {
        report_programming_error("load_scene: no scene is registered under the name \"" + std::string(name) +
                                 "\"");
        return;
    }
    pending_load_ = std::string(name);
}

void Engine::load_scene(int build_index) {
    const auto* entry = registry_.find(build_index);
    if (!entry) {
        report_programming_error("load_scene: no scene has build index " + std::to_string(build_index));
        return;
    }
    // The index becomes a name here, so both overloads share one pending slot.
    pending_load_ = entry->name;
}

void Engine::apply_pending_load() {
    if (pending_load_.empty()) return;
    // Emptied before the load, so a load_scene call made while the new scene is built or awoken is
    // kept for the next frame.
    const std::string name = std::exchange(pending_load_, {});
    load_scene_now(name);
}

void Engine::load_scene_now(std::string_view name) {
    // Looked up before anything is unloaded: an unknown name leaves the running scene untouched.
    const auto* entry = registry_.find(name);
    if (!entry) {
        report_programming_error("load_scene_now: no scene is registered under the name \"" +
                                 std::string(name) + "\"");
        return;
    }
    unload_active_scene();
    // Becomes the active scene before its builder runs, so code called from the builder gets this
    // scene from active_scene().
    active_ = std::make_unique<Scene>(*this, entry->name, entry->build_index);
    ++scene_loads_;
    active_->begin_build();
    entry->build(*active_);
    active_->end_build();
    // Iterates over a copy because a callback may add or remove subsystems, which would invalidate
    // iterators of the member.
    for (Subsystem* s : std::vector<Subsystem*>(subsystems_)) s->scene_loaded(*active_);
}

void Engine::unload_active_scene() {
    if (!active_) return;
    for (GameObject* object : active_->objects()) leave(*object);
    // Both sweeps read the components and objects they test, so they must come before the reset
    // that frees them. Entries of kept objects still in the game stay.
    std::erase_if(not_started_,
                  [&](Component* c) { return c->object().gone() || &c->object().scene() == active_.get(); });
    std::erase_if(destroy_requests_, [&](GameObject* o) { return o->gone_ || &o->scene() == active_.get(); });
    active_.reset();
}

const std::string& Engine::active_scene_name() const {
    // The name is returned by reference, so the empty one needs storage that outlives the call.
    static const std::string none;
    return active_ ? active_->name() : none;
}

Scene& Engine::active_scene() const {
    assert(active_ && "No scene is loaded yet: call load_scene_now first");
    return *active_;
}

void Engine::keep_across_loads(GameObject& object) {
    Scene& from = object.scene();
    if (&from == kept_.get()) return;
    // Only a root object can be kept; a child is kept with its root.
    GameObject* root = &object;
    while (root->transform().parent()) root = &root->transform().parent()->object();
    std::vector<GameObject*> family{root};
    // Walks by index because the vector grows during the loop. A root with children A and B, and C
    // below A, gives root, A, B, C.
    for (std::size_t i = 0; i < family.size(); ++i)
        for (Transform* child : family[i]->transform().children()) family.push_back(&child->object());
    for (GameObject* member : family) {
        auto it = std::find_if(from.storage_.begin(), from.storage_.end(),
                               [&](const auto& owned) { return owned.get() == member; });
        // A member that another scene owns is not in this storage and is passed over.
        if (it == from.storage_.end()) continue;
        // Only the owning pointer moves; the object keeps its address, so references to it and its
        // components stay valid.
        kept_->storage_.push_back(std::move(*it));
        from.storage_.erase(it);
        member->scene_ = kept_.get();
        // A new serial places the object by its arrival among the kept ones, the order in which
        // collect_shown and flush_destroyed sort.
        member->serial_ = Scene::next_serial();
    }
    from.hierarchy_changed();
    kept_->hierarchy_changed();
}

// ---- objects --------------------------------------------------------------------------

template <class Fn>
void Engine::for_each_live_object(Fn fn) const {
    // The active scene comes first, so find and find_with_tag prefer its objects to kept ones that
    // match equally.
    if (active_)
        for (GameObject* object : active_->objects()) fn(*object);
    for (GameObject* object : kept_->objects()) fn(*object);
}

GameObject* Engine::find_with_tag(std::string_view tag) const {
    GameObject* found = nullptr;
    for_each_live_object([&](GameObject& o) {
        if (!found && o.tag == tag && o.active_in_hierarchy()) found = &o;
    });
    return found;
}

std::vector<GameObject*> Engine::find_all_with_tag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for_each_live_object([&](GameObject& o) {
        if (o.tag == tag && o.active_in_hierarchy()) found.push_back(&o);
    });
    return found;
}

GameObject* Engine::find(std::string_view name) const {
    GameObject* found = nullptr;
    for_each_live_object([&](GameObject& o) {
        if (!found && o.name() == name) found = &o;
    });
    return found;
}

void Engine::destroy(GameObject& object) {
    if (object.gone_) return;
    // An object already marked is not queued twice, but the walk still reaches its children, so
    // one attached since the first call is marked too.
    if (!object.destroy_requested_) destroy_requests_.push_back(&object);
    object.destroy_requested_ = true;
    for (Transform* child : object.transform().children()) destroy(child->object());
}

GameObject& Engine::instantiate(const ObjectTemplate& source, Vec3 position, Vec3 euler) {
    Scene& scene = active_scene();
    scene.begin_build();
    GameObject& copy = source.build(scene);
    // Without a parent, local position and rotation are those in the world. They are set before
    // end_build, so awake hooks already see them.
    copy.transform().set_parent(nullptr);
    copy.transform().local_position = position;
    copy.transform().local_euler = euler;
    scene.end_build();
    return copy;
}

GameObject& Engine::instantiate(const ObjectTemplate& source, Transform& parent) {
    Scene& scene = active_scene();
    scene.begin_build();
    GameObject& copy = source.build(scene);
    copy.transform().set_parent(&parent);
    scene.end_build();
    return copy;
}

void Engine::awaken(Component& component) {
    if (component.awoken_) return;
    // Set before awake(), so a nested call for the same component returns at once.
    component.awoken_ = true;
    component.awake();
    not_started_.push_back(&component);
    // Tested after awake(), which may itself have hidden the object.
    if (component.object().active_in_hierarchy() && !component.object().gone_) component.on_enable();
}

void Engine::register_animator(Animator& animator) {
    animators_.push_back(&animator);
}

void Engine::leave(GameObject& object) {
    if (object.gone_) return;
    for (auto& component : object.components_)
        if (component->awoken_) component->on_destroy();
    // Set after the on_destroy hooks, which therefore still see the object as part of the game.
    // The clean-up below follows them, so delayed calls or tweens a hook starts for this object
    // are dropped too.
    object.gone_ = true;
    // The not-started list drops gone components at its next pass, so a scene of many
    // objects unloads in linear time.
    for (auto& component : object.components_) {
        scheduler_.forget(*component);
        if (auto* animator = dynamic_cast<Animator*>(component.get())) std::erase(animators_, animator);
    }
    tweens_.forget(object);
    for (Subsystem* s : std::vector<Subsystem*>(subsystems_)) s->object_leaving(object);
}

// In the order a walk of all objects would meet them: the active scene's, then the kept
// ones, each in order of arrival. Objects destroyed while these leave go next frame.
void Engine::flush_destroyed() {
    std::vector<GameObject*> leaving = std::exchange(destroy_requests_, {});
    std::erase_if(leaving, [](GameObject* o) { return o->gone_; });
    std::sort(leaving.begin(), leaving.end(), [&](const GameObject* a, const GameObject* b) {
        const bool a_kept = &a->scene() == kept_.get(), b_kept = &b->scene() == kept_.get();
        // When just one of the two is kept, the other goes first: active serials 4 and 9 with kept
        // serial 2 leave as 4, 9, 2.
        return a_kept != b_kept ? b_kept : a->serial_ < b->serial_;
    });
    for (GameObject* object : leaving) leave(*object);
}

// ---- frames ---------------------------------------------------------------------------

// Shown objects only, found from each scene's roots: a hidden object's subtree is never
// visited, so hidden rows, panels and pages cost nothing per frame. They are called in
// order of arrival, as a walk of every object would.
void Engine::collect_shown(const Scene& scene, std::vector<Component*>& list) {
    std::vector<GameObject*> shown, stack;
    const auto& roots = scene.roots();
    // Pushed last to first, so the stack hands them back first to last.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
    while (!stack.empty()) {
        GameObject* object = stack.back();
        stack.pop_back();
        if (object->gone_ || !object->active_) continue;
        shown.push_back(object);
        const auto& children = object->transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            if (GameObject& child = (*it)->object(); child.active_ && !child.gone_) stack.push_back(&child);
    }
    // The walk goes depth first, which can differ from arrival: root A (serial 1) with child C
    // (3), then root B (2), is met as A, C, B and sorted to A, B, C.
    const auto by_arrival = [](const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; };
    if (!std::is_sorted(shown.begin(), shown.end(), by_arrival))
        std::sort(shown.begin(), shown.end(), by_arrival);
    for (GameObject* object : shown)
        for (const auto& c : object->components_)
            if (c->awoken_) list.push_back(c.get());
}

// Returns a snapshot, so hooks may create, hide or destroy objects while it is walked. Its
// pointers stay valid because destroyed objects keep their memory until their scene unloads.
std::vector<Component*> Engine::live_components() const {
    std::vector<Component*> list;
    if (active_) collect_shown(*active_, list);
    collect_shown(*kept_, list);
    return list;
}

// A component is still called when it was alive when the stage began, unless its object
// has since left the game or was hidden.
static bool still_called(const Component& c) {
    return !c.object().gone() && c.object().active_in_hierarchy();
}

void Engine::run_fixed_steps() {
    physics_time_ += delta_time_;
    // Half a microsecond of tolerance, so that 0.02 s frames give one step each.
    while (physics_time_ >= kFixedStep - 5e-7) {
        physics_time_ -= kFixedStep;
        // Makes delta_time() return the fixed step for fixed_update and for the subsystems'
        // physics_step.
        in_fixed_step_ = true;
        for (Component* c : live_components())
            if (c->started_ && still_called(*c)) c->fixed_update();
        for (Subsystem* s : std::vector<Subsystem*>(subsystems_)) s->physics_step(*this, kFixedStep);
        in_fixed_step_ = false;
    }
}

void Engine::run_starts() {
    // Start runs once, before the first update, for components whose object is shown.
    // The list holds components awoken or shown since the last pass. Hidden ones drop out
    // and come back when their object is shown (GameObject::tell_enabled_below), so hidden
    // objects cost no pass. Components awoken by a start land in the new list and start
    // next frame.
    std::vector<Component*> due = std::exchange(not_started_, {});
    for (Component* c : due) {
        // A component can be listed twice, for instance when hidden and shown again before this
        // pass; the started_ test skips the second entry.
        if (c->started_ || c->object().gone() || !c->object().active_in_hierarchy()) continue;
        // Set before start(), so a start that hides and shows its own object does not queue the
        // component again.
        c->started_ = true;
        c->start();
    }
}

void Engine::run_updates() {
    // Gathered after run_starts, so a component started in this frame also gets its first update
    // in it.
    for (Component* c : live_components())
        if (c->started_ && still_called(*c)) c->update();
}

void Engine::advance_animators(float dt) {
    // The search compares pointers only and comes before still_called, so an animator removed
    // during the loop is skipped without being read.
    for (Animator* animator : std::vector<Animator*>(animators_))
        if (std::find(animators_.begin(), animators_.end(), animator) != animators_.end() &&
            still_called(*animator))
            animator->advance(dt);
}

void Engine::step(float seconds) {
    in_frame_ = true;
    // Comes before the clock advances, so awake hooks of a new scene still read the previous
    // frame's time and frame count.
    apply_pending_load();
    unscaled_delta_ = seconds;
    // With a time scale of 0.5, a 0.02 s frame adds 0.01 s of game time; unscaled_delta_ keeps the
    // full 0.02 even in the background.
    delta_time_ = in_background() ? 0.0f : seconds * time_scale;
    time_ += delta_time_;
    ++frame_count_;

    input_.begin_frame();
    for (Subsystem* s : std::vector<Subsystem*>(subsystems_)) s->poll_input(*this);
    run_fixed_steps();
    run_starts();
    run_updates();
    scheduler_.run_due(time_);
    tweens_.update(delta_time_);
    advance_animators(delta_time_);
    for (Subsystem* s : std::vector<Subsystem*>(subsystems_)) s->draw(*this);

    flush_destroyed();
    in_frame_ = false;
    // A quit() made by a hook during the frame only sets the flag and is carried out here, after
    // destroyed objects have left.
    if (quit_requested_ && !quit_done_) dispatch_quit();
    for (Subsystem* s : std::vector<Subsystem*>(subsystems_)) s->end_frame(*this);
}

void Engine::set_in_background(bool away) {
    const auto now = clock().now().steady;
    away ? background_.went_away(now) : background_.came_back(now);
}

double Engine::foreground_seconds_between(const DateTime& a, const DateTime& b) const {
    const double seconds = seconds_between(a, b);
    // A zero or negative span is returned as it is, with no background time taken off. Otherwise
    // 60 s with 15 s away gives 45.
    if (seconds <= 0) return seconds;
    return seconds - background_.seconds_within(a.steady, b.steady);
}

void Engine::quit() {
    quit_requested_ = true;
    if (!in_frame_ && !quit_done_) dispatch_quit();
}

void Engine::dispatch_quit() {
    // Set before the hooks run, so a hook that calls quit() does not start a second round.
    quit_done_ = true;
    std::vector<Component*> all;
    for_each_live_object([&](GameObject& o) {
        for (const auto& c : o.components_)
            if (c->awoken_) all.push_back(c.get());
    });
    // No still_called test here: components of hidden objects are told as well.
    for (Component* c : all) c->on_application_quit();
}

void Engine::add_subsystem(Subsystem* subsystem) {
    // Held as a bare pointer and called in order of adding; the subsystem must be removed before
    // it is destroyed.
    subsystems_.push_back(subsystem);
}

void Engine::remove_subsystem(Subsystem* subsystem) {
    std::erase(subsystems_, subsystem);
}

void Engine::report_programming_error(std::string_view message) {
    ++programming_errors_;
    log().line("engine error: " + std::string(message));
}

// ---- shorthands -----------------------------------------------------------------------

Log& log() {
    // The shorthands look up the engine at each call, so they follow replace_clock and
    // replace_prefs, and assert when no engine is current.
    return Engine::current().log();
}
PrefsStore& prefs() {
    return Engine::current().prefs();
}
Clock& clock() {
    return Engine::current().clock();
}
Random& random() {
    return Engine::current().random();
}
Files& files() {
    return Engine::current().files();
}
Input& input() {
    return Engine::current().input();
}
double foreground_seconds_between(const DateTime& a, const DateTime& b) {
    return Engine::current().foreground_seconds_between(a, b);
}
double time() {
    return Engine::current().time();
}
float delta_time() {
    return Engine::current().delta_time();
}

}  // namespace engine
