#pragma once

namespace engine {

class Engine;
class GameObject;
class Scene;

/// A platform service that takes part in the frame (input, physics, UI, drawing, sound).
/// Registered with Engine::add_subsystem; each hook is empty by default.
class Subsystem {
public:
    virtual ~Subsystem() = default;
    /// Start of the frame, after the engine's own input state was updated.
    virtual void poll_input(Engine&) {}
    /// One fixed physics step of `dt` seconds of game time, after every fixed_update:
    /// simulate, then report contacts.
    virtual void physics_step(Engine&, float /*dt*/) {}
    /// Draws the frame.
    virtual void draw(Engine&) {}
    /// An object leaves the game (destroyed at the end of a frame, or its scene unloads).
    virtual void object_leaving(GameObject&) {}
    /// A scene was built and awoken.
    virtual void scene_loaded(Scene&) {}
    /// The frame is over: objects have left and a requested quit was told to everyone.
    virtual void end_frame(Engine&) {}
};

}  // namespace engine
