/*
 * Builds the services of one run in an order their dependencies allow and takes them down again.
 * Both constructors make the log and the files first, and finish_start() adds the store, the
 * settings and the engine, which holds plain pointers to the others. start_event_log() needs that
 * engine, so it comes after finish_start(). The destructor disconnects the callbacks before it
 * frees what they point to.
 */
#include "app/Runtime.h"

#include <system_error>

#include "app/BackgroundPause.h"
#include "platform/input/InputPump.h"
#include "platform/services/Host.h"
#include "records/Keys.h"
#include "reports/DataExport.h"
#include "research/ErasureFiles.h"
#include "research/Research.h"
#include "scenes/SceneCatalog.h"

namespace app {

std::filesystem::path prefs_file(const std::filesystem::path& data_folder) {
    return data_folder / "prefs.sqlite3";
}

void remove_leftover_files(engine::Files& files) {
    files.remove_leftover_partials({std::string(reports::DataExport::kFolder)}, research::is_own_partial);
}

Runtime::Runtime(const std::filesystem::path& folder, engine::Log::Echo echo,
                 std::unique_ptr<engine::PrefsStore> store)
    : Runtime(folder, echo, StartInSteps{}) {
    // A null store is fine here: finish_start() then opens the folder's own.
    prefs = std::move(store);
    finish_start();
}

Runtime::Runtime(const std::filesystem::path& folder, engine::Log::Echo echo, StartInSteps)
    : data_folder(folder) {
    log.set_echo(echo);
    files = std::make_unique<engine::Files>(data_folder, log);
    log.set_file(data_folder / "oyunlab.log");
}

void Runtime::open_store_in_background() {
    if (!engine::host::has_threads()) return;  // a page: the store opens in finish_start()
    try {
        // The path is copied into the task, but the log is used by reference from the other
        // thread. The store reaches prefs only through the future, so prefs must not be used
        // before finish_start().
        store_opening = std::async(std::launch::async, [file = prefs_file(data_folder), &log = log] {
            return engine::PrefsStore::open(file, log);
        });
    } catch (const std::system_error&) {
        // No thread to be had: the store opens in finish_start(), as it did before.
    }
}

void Runtime::finish_start() {
    // get() waits for the worker and leaves the future invalid. With no task started, a store
    // handed to the constructor is kept and otherwise the open happens here, on the calling
    // thread.
    if (store_opening.valid())
        prefs = store_opening.get();
    else if (!prefs)
        prefs = engine::PrefsStore::open(prefs_file(data_folder), log);
    settings = engine::Settings::load(data_folder, log);
    engine = std::make_unique<engine::Engine>(engine::Services{.log = &log,
                                                               .prefs = prefs.get(),
                                                               .clock = &clock,
                                                               .random = &random,
                                                               .files = files.get(),
                                                               .settings = &settings});
    scenes::register_scenes(engine->scenes());
}

}  // namespace app

namespace app {

Runtime::~Runtime() {
    // The listeners hold this and the raw event log pointer, so they go first. The engine goes
    // while the event log still exists, and the log goes while prefs, which it reads through its
    // callbacks, is still open.
    input::set_lifecycle_listener(nullptr);
    input::set_focus_lost_listener(nullptr);
    engine.reset();
    research::install(nullptr);
    events.reset();
}

void Runtime::start_event_log(bool simulated_frames) {
    research::PlayClock& clock =
        simulated_frames ? static_cast<research::PlayClock&>(frame_clock) : steady_clock;
    // The callbacks read prefs and the engine when they are called, not now, so the log sees the
    // session number current at that time.
    events = std::make_unique<research::EventLog>([this] { return prefs->research_tables(); },
                                                  [this] { return prefs->get_int(records::key::Session); },
                                                  clock, log, [this] { return engine->clock().now().when; });
    event_hooks =
        std::make_unique<research::EventLogHooks>(*events, simulated_frames ? &frame_clock : nullptr);
    engine->add_subsystem(event_hooks.get());
    research::install(events.get());
    input::set_lifecycle_listener([this](bool away) { set_in_background(*engine, events.get(), away); });
    input::set_focus_lost_listener([log = events.get()] { log->commit(); });
}

}  // namespace app
