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

namespace app {

/// The services of one run of the application and the engine that uses them, with every
/// scene registered. Built from the data folder.
struct Runtime {
    /// echo: where log lines go besides the log file.
    Runtime(const std::filesystem::path& data_folder, engine::Log::Echo echo);

    std::filesystem::path data_folder;
    engine::Log log;
    std::unique_ptr<engine::PrefsStore> prefs;
    engine::SystemClock clock;
    engine::Random random;
    std::unique_ptr<engine::Files> files;
    engine::Settings settings;
    std::unique_ptr<engine::Engine> engine;
};

/// The store file inside a data folder.
std::filesystem::path prefs_file(const std::filesystem::path& data_folder);

}  // namespace app
