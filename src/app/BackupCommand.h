#pragma once

#include <filesystem>

namespace engine {
class Log;
}

namespace app {

/// `oyunlab backup --out FILE`: a whole, consistent copy of the data folder's store (every
/// key, event, record stamp, consent and the numbers given), safe while a game runs in the
/// folder. FILE may not be one of the folder's own files. Returns the exit code.
int back_up(const std::filesystem::path& folder, const std::filesystem::path& out, engine::Log& log);

/// `oyunlab restore FILE`: puts the backup FILE in place as the store of a data folder that
/// holds no records (a new one, or one whose store is empty), under the folder's lock. A
/// folder with records, and a FILE that is not a sound store of this program, are refused
/// and nothing is changed. Returns the exit code.
int restore(const std::filesystem::path& folder, const std::filesystem::path& backup, engine::Log& log);

}  // namespace app
