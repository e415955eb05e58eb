#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class Log;
}

namespace research {

/// What a withdrawal did to the damaged stores moved aside in the data folder
/// ("prefs.sqlite3.damaged-…", with their "-wal" and "-shm" companions).
struct DamagedCopiesCleaning {
    int cleaned = 0;                  ///< copies that held the child's records and were cleaned
    std::vector<std::string> traces;  ///< what identified the child in them (never logged)
    std::vector<std::string> left;    ///< names of files that still hold the child
};

/// Withdraws the child from one damaged copy (by name inside the folder) if SQLite can
/// still open it, as from the store (its records' keys, events, stamps and consents, with
/// secure delete), then rebuilds the copy (VACUUM) so that no freed page keeps a byte of it.
/// Afterwards, and for a copy that cannot be opened, the copy and its companions are
/// searched byte for byte for `traces`, the participant ID and the texts found in the copy:
/// a file that still holds one is named in `left` and in the log, never deleted, since it
/// may hold other children's records too.
DamagedCopiesCleaning withdraw_from_damaged_copy(const std::filesystem::path& folder, const std::string& name,
                                                 const std::string& participant,
                                                 const std::vector<std::string>& traces, engine::Log& log);

/// Whether a damaged copy in the folder that SQLite can open holds a record of the child.
bool damaged_copies_hold(const std::filesystem::path& folder, const std::string& participant);

}  // namespace research
