#pragma once

#include <filesystem>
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
    /// Commits the last events before the store closes.
    ~Runtime();

    /// Starts the event log of a game run and installs it as research::events(). With
    /// simulated frames (no screen) its times follow the frames, else the steady clock.
    void start_event_log(bool simulated_frames);

    std::filesystem::path data_folder;
    engine::Log log;
    std::unique_ptr<engine::PrefsStore> prefs;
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

}  // namespace app
