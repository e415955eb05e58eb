#pragma once

#include <filesystem>

namespace engine {
class Log;
class PrefsStore;
}  // namespace engine

namespace app {

/// `oyunlab prefs dump`: the whole store as JSON on standard output.
int dump_prefs(const engine::PrefsStore& store);
/// `oyunlab prefs import FILE`: loads the keys of a JSON file in one transaction; bad
/// JSON or a wrong value type is reported and changes nothing.
int import_prefs(engine::PrefsStore& store, const std::filesystem::path& file, engine::Log& log);

}  // namespace app
