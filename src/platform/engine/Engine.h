#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/BackgroundTime.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/JobLedger.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneRegistry.h"
#include "platform/engine/Scheduler.h"
#include "platform/engine/Tween.h"

namespace engine {

class Animator;
class Clock;
class Files;
class Log;
class PrefsStore;
class Random;
class Settings;
struct DateTime;
struct Device;
class Subsystem;

/// The services a running game uses; owned outside the engine (by the application or a
/// test world) and valid for the engine's whole life.
struct Services {
    Log* log = nullptr;
    PrefsStore* prefs = nullptr;
    Clock* clock = nullptr;
    Random* random = nullptr;
    Files* files = nullptr;
    /// Optional: without it settings() is empty (every feature needing a setting says so).
    Settings* settings = nullptr;
    /// Optional: without it device() describes this machine.
    const Device* device = nullptr;
};

/// Owns the main loop: the scenes, the objects kept across loads, game time, delayed
/// calls, routines, tweens, animators and the input state. One engine is current at a
/// time (the one most recently constructed); components reach it through engine::current().
/// Everything runs on one thread.
class Engine {
public:
    /// Fixed physics step in seconds of game time.
    static constexpr float kFixedStep = 0.02f;

    explicit Engine(Services services);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool has_current();

    // Services.
    Log& log() const { return *services_.log; }
    PrefsStore& prefs() const { return *services_.prefs; }
    Clock& clock() const { return *services_.clock; }
    Random& random() const { return *services_.random; }
    Files& files() const { return *services_.files; }
    Settings* settings_service() const { return services_.settings; }
    const Device* device_service() const { return services_.device; }
    /// Points the engine at another clock (headless runs keep the clock in step with
    /// game frames); it must outlive the engine's use of it.
    void replace_clock(Clock& clock) { services_.clock = &clock; }
    /// Points the engine at another store (a test reopening its file as a new run would).
    void replace_prefs(PrefsStore& store) { services_.prefs = &store; }

    // Scenes.
    SceneRegistry& scenes() { return registry_; }
    /// Loads a scene now (before the first frame, or from tests between frames).
    void load_scene_now(std::string_view name);
    /// Asks for a scene load; it takes effect at the start of the next frame, so code after
    /// the request still runs. A later request in the same frame replaces an earlier one.
    void load_scene(std::string_view name);
    void load_scene(int build_index);
    bool load_pending() const { return !pending_load_.empty(); }
    /// How many scene loads took effect since the engine started (tells two loads of
    /// the same scene apart).
    int scene_loads() const { return scene_loads_; }
    /// Name of the active scene ("" before the first load).
    const std::string& active_scene_name() const;
    Scene& active_scene() const;
    /// Exempts an object (and its children) from being unloaded when other scenes load.
    void keep_across_loads(GameObject& object);

    // Objects.
    /// First shown object with this tag (active scene, then kept objects). An object
    /// destroyed in this frame is still found until it leaves at the end of the frame.
    GameObject* find_with_tag(std::string_view tag) const;
    std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
    /// First object with this name that has not left the game, shown or hidden.
    GameObject* find(std::string_view name) const;
    /// Marks the object and its children; they leave the game at the end of the current (or,
    /// between frames, the next) frame.
    void destroy(GameObject& object);
    /// Copies a template into the active scene at a world position and rotation.
    GameObject& instantiate(const ObjectTemplate& source, Vec3 position, Vec3 euler);
    /// Copies a template into the active scene as a child of `parent`.
    GameObject& instantiate(const ObjectTemplate& source, Transform& parent);

    // Frames and time.
    /// Runs one frame that lasted `seconds` of real time.
    void step(float seconds);
    /// Game time since the engine started, scaled by the time scale.
    double time() const { return time_; }
    /// Duration of this frame in game time (inside fixed_update: the fixed step).
    float delta_time() const { return in_fixed_step_ ? kFixedStep : delta_time_; }
    float unscaled_delta_time() const { return unscaled_delta_; }
    int frame_count() const { return frame_count_; }
    /// Global speed factor of game time (1 normal, 0 paused).
    float time_scale = 1;

    /// The application went to the background (true) or came back. While away, game time
    /// stands still whatever the time scale: timers, prompts, tweens, animators, physics
    /// and videos wait; frames still run, so that input and the event log go on.
    void set_in_background(bool away);
    bool in_background() const { return background_.away(); }
    /// Seconds from a to b (monotonic readings of clock()) spent in the foreground.
    double foreground_seconds_between(const DateTime& a, const DateTime& b) const;

    /// Quits: at the end of the current frame (at once when no frame runs) every live
    /// component is told on_application_quit, once; then quit_requested() stays true.
    void quit();
    bool quit_requested() const { return quit_requested_; }
    bool quit_done() const { return quit_done_; }

    // Parts of the engine.
    Scheduler& scheduler() { return scheduler_; }
    TweenRunner& tweens() { return tweens_; }
    Input& input() { return input_; }
    void add_subsystem(Subsystem* subsystem);
    void remove_subsystem(Subsystem* subsystem);
    void register_animator(Animator& animator);

    /// A programming error (an unknown operation name, a missing wiring): logged with a
    /// hint and counted; tests fail when the count is not zero.
    void report_programming_error(std::string_view message);
    int programming_errors() const { return programming_errors_; }

    /// The background jobs asked for in this run (report mails) and whether each was done.
    JobLedger& jobs() { return jobs_; }
    const JobLedger& jobs() const { return jobs_; }

private:
    friend class Scene;
    friend class GameObject;
    /// A component not yet started whose object has just been shown: it starts next pass.
    void start_when_shown(Component& component) { not_started_.push_back(&component); }
    void apply_pending_load();
    void unload_active_scene();
    std::vector<Component*> live_components() const;
    static void collect_shown(const Scene& scene, std::vector<Component*>& list);
    void awaken(Component& component);
    void run_fixed_steps();
    void run_starts();
    void run_updates();
    void advance_animators(float dt);
    void flush_destroyed();
    void leave(GameObject& object);
    void dispatch_quit();
    template <class Fn>
    void for_each_live_object(Fn fn) const;

    Services services_;
    SceneRegistry registry_;
    std::unique_ptr<Scene> active_;
    std::unique_ptr<Scene> kept_;  // objects kept across loads
    std::string pending_load_;
    Scheduler scheduler_;
    TweenRunner tweens_;
    Input input_;
    BackgroundTime background_;
    std::vector<Subsystem*> subsystems_;
    std::vector<Animator*> animators_;
    std::vector<Component*> not_started_;
    std::vector<GameObject*> destroy_requests_;  // marked this frame, leaving at its end
    double time_ = 0;
    double physics_time_ = 0;
    float delta_time_ = 0;
    float unscaled_delta_ = 0;
    int frame_count_ = 0;
    int scene_loads_ = 0;
    bool in_frame_ = false;
    bool in_fixed_step_ = false;
    bool quit_requested_ = false;
    bool quit_done_ = false;
    int programming_errors_ = 0;
    JobLedger jobs_;
    Engine* previous_current_ = nullptr;
};

// Shorthands for components and game code: the services of the current engine.
inline Engine& current() {
    return Engine::current();
}
Log& log();
PrefsStore& prefs();
Clock& clock();
Random& random();
Files& files();
Input& input();
/// Defined in platform/services/Settings.cpp and Device.cpp.
Settings& settings();
const Device& device();
/// Seconds from a to b that the application spent in the foreground: what a play lasted.
double foreground_seconds_between(const DateTime& a, const DateTime& b);
/// Game time of the current frame and its duration.
double time();
float delta_time();

}  // namespace engine
