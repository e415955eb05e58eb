#pragma once

#include <filesystem>

namespace engine {
class Log;
class PrefsStore;
}  // namespace engine

namespace app {

/// `oyunlab prefs dump`: the whole store as JSON on standard output. Returns 1 when the
/// output could not be written.
int dump_prefs(const engine::PrefsStore& store, engine::Log& log);
/// `oyunlab prefs import FILE`: loads the keys of a JSON file in one transaction. Bad
/// JSON, a key named twice, or a value whose type is not the type of its key refuses the
/// whole file. Keys the game does not know are named and, unless import_unknown_keys,
/// refuse the file too. Returns 0 only when the keys were written.
int import_prefs(engine::PrefsStore& store, const std::filesystem::path& file, bool import_unknown_keys,
                 engine::Log& log);

}  // namespace app
