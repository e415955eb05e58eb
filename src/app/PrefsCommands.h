#pragma once

#include <filesystem>

namespace engine {
class Log;
class PrefsStore;
class StoreReader;
}  // namespace engine

namespace app {

/// `oyunlab prefs dump`: the whole store as JSON on standard output, written as the keys
/// are read. Returns 1 when the store could not be read or the output written.
int dump_prefs(engine::StoreReader& store, engine::Log& log);
/// The same from a store opened whole (a file of an older version, read through a copy).
int dump_prefs(const engine::PrefsStore& store, engine::Log& log);
/// `oyunlab prefs import FILE`: loads the keys of a JSON file in one transaction on the
/// store file, reading the file as it writes (a line on standard error every 10,000 keys).
/// Bad JSON, a key named twice, or a value whose type is not the type of its key refuses
/// the whole file. Keys the game does not know are named and, unless import_unknown_keys,
/// refuse the file too. Returns 0 only when the keys were written; otherwise the store is
/// as it was.
int import_prefs(const std::filesystem::path& store_file, const std::filesystem::path& file,
                 bool import_unknown_keys, engine::Log& log);

}  // namespace app
