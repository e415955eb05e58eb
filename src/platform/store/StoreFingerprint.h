#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

struct sqlite3;

namespace engine {

/// What tells the store that enrolled from a copy of it: the machine's ID and the file's
/// device and inode. A copy, a restore from a backup or a move to another machine changes
/// at least one of them.
struct StoreFingerprint {
    std::string machine_id;
    std::int64_t file_device = 0;
    std::int64_t file_inode = 0;

    bool operator==(const StoreFingerprint&) const = default;
};

/// The fingerprint of `file` now; the machine ID from /etc/machine-id (empty when unknown).
/// OYUNLAB_MACHINE_ID, when set, stands for the machine's ID (tests move a store "to
/// another machine" that way).
StoreFingerprint store_fingerprint(const std::filesystem::path& file);

/// Run by every writing open of the store, before it gives a number: when the enrolled
/// identity's fingerprint is not the file's, the highest event number given so far is noted
/// as the point from which this copy's numbers are its own (once). False when that could
/// not be written.
bool note_store_moved(sqlite3* db, const std::filesystem::path& file);

}  // namespace engine
