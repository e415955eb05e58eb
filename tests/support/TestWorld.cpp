/*
 * Wires a complete engine to test services and drives it frame by frame. The constructor builds
 * the store and files first, since the engine receives pointers to them, then installs the event
 * log globally. step() is the one place where time moves; the run and wait methods all go through
 * it. The destructor compares the engine's error count with the expected one and fails the test on
 * a difference.
 */
#include "support/TestWorld.h"

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

#include "entry/SupervisorPass.h"
#include "platform/services/UrlOpener.h"
#include "records/Keys.h"
#include "reports/JobRunner.h"
#include "research/Research.h"
#include "scenes/SceneCatalog.h"

namespace testing_support {

TestWorld::TestWorld(std::uint64_t seed, bool with_game_scenes) : random_(seed) {
    log_.set_echo(engine::Log::Echo::Off);
    // Tests build the data screen directly; the code's own path is tested through the code panel.
    entry::open_supervisor_scenes_without_code(true);
    prefs_ = engine::PrefsStore::open(dir_.file("prefs.sqlite3"), log_);
    files_ = std::make_unique<engine::Files>(dir_.path(), log_);
    engine_ = std::make_unique<engine::Engine>(engine::Services{.log = &log_,
                                                                .prefs = prefs_.get(),
                                                                .clock = &clock_,
                                                                .random = &random_,
                                                                .files = files_.get(),
                                                                .settings = &settings_,
                                                                .device = &device_});
    events_ = std::make_unique<research::EventLog>(
        [this] { return prefs_ ? prefs_->research_tables() : nullptr; },
        [this] { return prefs_->get_int(records::key::Session); }, play_clock_, log_);
    event_hooks_ = std::make_unique<research::EventLogHooks>(*events_, &play_clock_);
    engine_->add_subsystem(event_hooks_.get());
    research::install(events_.get());
    // Links go to a file in the data folder, never to a desktop.
    engine::set_headless_links(true);
    if (with_game_scenes) scenes::register_scenes(engine_->scenes());
}

TestWorld::~TestWorld() {
    // Read before the engine is destroyed below. The global event log is uninstalled before
    // events_ goes, so it never points to a dead object.
    const int errors = engine_->programming_errors();
    if (touch_ui_) engine_->remove_subsystem(touch_ui_.get());
    engine_.reset();
    research::install(nullptr);
    events_.reset();
    if (errors != expected_errors_) {
        std::string lines;
        for (const auto& line : log_.lines()) lines += "  " + line + "\n";
        ADD_FAILURE() << errors << " programming error(s) reported, " << expected_errors_
                      << " expected; log:\n"
                      << lines;
    }
}

void TestWorld::add_scene(std::string name, engine::SceneRegistry::Builder build, int build_index) {
    engine_->scenes().add(std::move(name), build_index, std::move(build));
}

void TestWorld::load(std::string_view scene) {
    engine_->load_scene_now(scene);
}

void TestWorld::use_touch_ui() {
    // A second call changes nothing, so the engine never gets two UI event systems.
    if (touch_ui_) return;
    touch_ui_ = std::make_unique<ui::EventSystem>();
    engine_->add_subsystem(touch_ui_.get());
}

void TestWorld::step(int frames, float seconds) {
    for (int i = 0; i < frames; ++i) {
        // The clock moves first, so the frame already sees its new time.
        clock_.advance(seconds);
        engine_->step(seconds);
    }
}

void TestWorld::finish_jobs() {
    // Measured in real time because clock_ moves only with the frames, however long the jobs take.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (reports::JobRunner::running_anywhere() > 0) {
        if (std::chrono::steady_clock::now() > deadline)
            fail("a data screen's job still runs after a minute");
        step();
    }
}

void TestWorld::run_for(double seconds, float frame) {
    // Adding 0.5 rounds to the nearest frame: 0.1 s at 1/60 s is 6 frames, even if the division
    // gives 5.999.
    const int frames = static_cast<int>(seconds / frame + 0.5);
    step(frames, frame);
}

bool TestWorld::run_until_scene(std::string_view scene, double seconds) {
    for (double waited = 0; waited <= seconds; waited += kFrame) {
        if (engine_->active_scene_name() == scene) return true;
        step();
    }
    // The loop checks before each step, so this last check catches a scene that the final step
    // made active.
    return engine_->active_scene_name() == scene;
}

void TestWorld::reopen_store() {
    // Commits first, so that pending events reach the old store. The reset then closes it before
    // the same file is opened again.
    events_->commit();
    prefs_.reset();
    prefs_ = engine::PrefsStore::open(dir_.file("prefs.sqlite3"), log_);
    // The engine keeps a pointer to its services: hand it the new store.
    engine_->replace_prefs(*prefs_);
}

void TestWorld::fail(const std::string& message) {
    // Throwing ends the test body, and GoogleTest reports the exception as a failure. As this
    // never returns, get() can use its pointers right after the checks.
    throw std::runtime_error(message);
}

}  // namespace testing_support
