#include "app/Runtime.h"

#include "scenes/SceneCatalog.h"

namespace app {

std::filesystem::path prefs_file(const std::filesystem::path& data_folder) { return data_folder / "prefs.sqlite3"; }

Runtime::Runtime(const std::filesystem::path& folder, engine::Log::Echo echo) : data_folder(folder) {
    log.set_echo(echo);
    files = std::make_unique<engine::Files>(data_folder, log);
    log.set_file(data_folder / "oyunlab.log");
    prefs = engine::PrefsStore::open(prefs_file(data_folder), log);
    settings = engine::Settings::load(data_folder, log);
    engine = std::make_unique<engine::Engine>(
        engine::Services{.log = &log, .prefs = prefs.get(), .clock = &clock, .random = &random, .files = files.get(),
                         .settings = &settings});
    scenes::register_scenes(engine->scenes());
}

}  // namespace app
