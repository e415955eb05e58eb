#pragma once

#include <string_view>

#include "platform/engine/Contact.h"
#include "platform/engine/Operations.h"
#include "platform/engine/Routine.h"

namespace engine {

class Engine;
class GameObject;
class Transform;

/// Base of every behaviour in a scene. The engine calls the hooks below; each is empty by
/// default. Order within one frame (see Engine::step):
///   pending scene load → input → physics steps (fixed_update, simulate, then
///   on_trigger_enter / on_collision_enter) → start (once, before the first update) →
///   update → due delayed calls and routine steps → tweens and animators → draw →
///   end of frame: destroyed objects leave (on_destroy).
/// fixed_update and update run only after start. awake and on_enable run when the object is created (after
/// its scene's builder or its template has wired the fields), on_enable again each time the object is shown.
/// on_application_quit runs once, for live objects, when the application quits.
class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& object() const { return *object_; }
    Transform& transform() const;

    /// The operations this class offers by name (see Operations). Empty by default.
    virtual const Operations& operations() const;

    /// Runs the named operation after `seconds` of game time, unless this component's
    /// object leaves the scene first.
    void invoke(std::string_view name, double seconds);
    /// Cancels pending delayed calls of this component (only those of `name`, if given).
    void cancel_invoke(std::string_view name = {});
    bool is_invoking(std::string_view name) const;
    /// Starts the named routine of this component now (its first step runs at once).
    void start_routine(std::string_view name);
    void start_routine(Routine routine);
    /// Calls the named operation now. An unknown name is a programming error: it is
    /// logged and counted (tests fail on it), and false is returned.
    bool call(std::string_view name);

protected:
    Component() = default;

    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixed_update() {}
    virtual void on_trigger_enter(GameObject& /*other*/) {}
    virtual void on_collision_enter(const Collision& /*collision*/) {}
    virtual void on_application_quit() {}
    virtual void on_destroy() {}

private:
    friend class Engine;
    friend class GameObject;
    friend class Scene;
    friend class ContactEvents;  // physics dispatches the contact hooks after each step
    GameObject* object_ = nullptr;
    bool awoken_ = false;
    bool started_ = false;
};

}  // namespace engine
