#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/services/Clock.h"
#include "platform/services/Device.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/services/Settings.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/EventSystem.h"
#include "research/EventLog.h"
#include "research/EventLogHooks.h"
#include "research/PlayClock.h"
#include "support/TempDir.h"

namespace testing_support {

/// A whole game world for tests: a data folder in a temp directory, a real SQLite store
/// in it, a fixed clock that moves with the frames, a fixed seed, a captured log and an
/// engine with every game scene registered. Fails the running test if the engine
/// reported programming errors that the test did not expect.
class TestWorld {
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit TestWorld(std::uint64_t seed = 1, bool with_game_scenes = true);
    ~TestWorld();

    engine::Engine& engine() { return *engine_; }
    engine::PrefsStore& prefs() { return *prefs_; }
    engine::Log& log() { return log_; }
    engine::FixedClock& clock() { return clock_; }
    engine::Random& random() { return random_; }
    engine::Files& files() { return *files_; }
    const std::filesystem::path& data_folder() const { return dir_.path(); }
    /// Settings read from "oyunlab.toml" in the data folder (none at first).
    engine::Settings& settings() { return settings_; }
    /// Reads "oyunlab.toml" of the data folder (and OYUNLAB_* variables) again.
    void reload_settings() { settings_ = engine::Settings::load(dir_.path(), log_); }
    /// The device the reports describe: fixed values, the same on every machine.
    engine::Device& device() { return device_; }
    /// The event log of this world (installed as research::events()); its clock moves
    /// with the frames, committed at the end of each frame.
    research::EventLog& events() { return *events_; }
    research::FramePlayClock& play_clock() { return play_clock_; }

    /// Registers a scene for this test (replacing a game scene of the same name).
    void add_scene(std::string name, engine::SceneRegistry::Builder build, int build_index = 100);
    /// Loads a scene at once, as the application does for its first scene.
    void load(std::string_view scene);
    /// Runs frames of `seconds` each; the clock moves with them.
    void step(int frames = 1, float seconds = kFrame);
    /// Runs frames until `seconds` of real time have passed.
    void run_for(double seconds, float frame = kFrame);
    /// Runs frames until the data screen's jobs running beside the game (an erase, a
    /// withdrawal, an export, a backup) have ended and handed back their outcome; fails the
    /// test when one still runs after a minute of real time.
    void finish_jobs();
    /// Runs frames until the scene is active, at most `seconds`; true when it became active.
    bool run_until_scene(std::string_view scene, double seconds);
    const std::string& scene() const { return engine_->active_scene_name(); }

    /// A component of the named object; fails the test when it is missing.
    template <class T>
    T& get(std::string_view object_name) {
        engine::GameObject* object = engine_->find(object_name);
        if (!object) fail("no object named \"" + std::string(object_name) + "\"");
        T* component = object->get<T>();
        if (!component) fail("object \"" + std::string(object_name) + "\" lacks the component asked for");
        return *component;
    }

    /// The test expects this many programming errors (they are logged and counted).
    void expect_programming_errors(int count) { expected_errors_ = count; }

    /// Turns touches into presses on the UI from now on (a UI event system joins the
    /// engine); without it a finger reaches no button, only the games' own touch counts.
    void use_touch_ui();

    /// Closes the store and opens the file again, as a new run of the application would.
    void reopen_store();

private:
    [[noreturn]] void fail(const std::string& message);

    engine::TempDir dir_{"oyunlab-world"};
    engine::Log log_;
    std::unique_ptr<engine::PrefsStore> prefs_;
    engine::FixedClock clock_;
    engine::Random random_;
    std::unique_ptr<engine::Files> files_;
    engine::Settings settings_;
    engine::Device device_{.type = "Desktop",
                           .model = "Test Model",
                           .name = "test-device",
                           .unique_id = "0123456789abcdef",
                           .language = "Turkish",
                           .app_version = "9.8.7"};
    research::FramePlayClock play_clock_;
    std::unique_ptr<research::EventLog> events_;
    std::unique_ptr<research::EventLogHooks> event_hooks_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<ui::EventSystem> touch_ui_;
    int expected_errors_ = 0;
};

}  // namespace testing_support
