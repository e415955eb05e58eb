#pragma once

#include <filesystem>
#include <future>
#include <memory>

#include "platform/engine/Engine.h"
#include "platform/services/Clock.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/services/Settings.h"
#include "platform/store/PrefsStore.h"
#include "research/EventLog.h"
#include "research/EventLogHooks.h"
#include "research/PlayClock.h"

namespace app {

/// The services of one run of the application and the engine that uses them, with every
/// scene registered. Built from the data folder.
struct Runtime {
    /// echo: where log lines go besides the log file.
    /// store: one the caller opened already (a command's strict open); else the game's
    /// open of the folder's store.
    Runtime(const std::filesystem::path& data_folder, engine::Log::Echo echo,
            std::unique_ptr<engine::PrefsStore> store = nullptr);
    /// The game's start in two steps, so that the store's open (on a fresh folder its
    /// schema creation and syncs) runs on a worker thread while the main thread opens the
    /// window: this makes the log and the files only; open_store_in_background() starts the
    /// store's open and finish_start() waits for it, then builds the rest.
    struct StartInSteps {};
    Runtime(const std::filesystem::path& data_folder, engine::Log::Echo echo, StartInSteps);
    void open_store_in_background();
    /// Rethrows what the store's open threw, as the one-step constructor would.
    void finish_start();
    /// Commits the last events before the store closes.
    ~Runtime();

    /// Starts the event log of a game run and installs it as research::events(). With
    /// simulated frames (no screen) its times follow the frames, else the steady clock.
    void start_event_log(bool simulated_frames);

    std::filesystem::path data_folder;
    engine::Log log;
    std::unique_ptr<engine::PrefsStore> prefs;
    // Declared after the log and the store, so that it is waited for before they go.
    std::future<std::unique_ptr<engine::PrefsStore>> store_opening;
    engine::SystemClock clock;
    engine::Random random;
    std::unique_ptr<engine::Files> files;
    engine::Settings settings;
    research::SteadyPlayClock steady_clock;
    research::FramePlayClock frame_clock;
    // Before the engine, so that recorders leaving with the engine still reach it.
    std::unique_ptr<research::EventLog> events;
    std::unique_ptr<research::EventLogHooks> event_hooks;
    std::unique_ptr<engine::Engine> engine;
};

/// The store file inside a data folder.
std::filesystem::path prefs_file(const std::filesystem::path& data_folder);

/// Deletes (and logs) the partial files that writes cut off by a crash left in the data
/// folder and its exports folder; run by whoever holds the folder, before it writes.
void remove_leftover_files(engine::Files& files);

}  // namespace app
