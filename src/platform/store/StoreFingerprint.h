#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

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

}  // namespace engine
