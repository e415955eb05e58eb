#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

/// What a copy of the store holds, for the command's report line.
struct StoreContents {
    std::size_t keys = 0;
    std::int64_t events = 0;
    std::size_t stamps = 0;
    std::size_t consents = 0;

    bool empty() const { return keys == 0 && events == 0 && stamps == 0 && consents == 0; }
    std::string text() const;
};

/// Writes a whole, consistent copy of the store file `store` (every table, as of one
/// moment) to `out`, safe while a game writes to it: SQLite's VACUUM INTO reads one
/// snapshot through a read-only connection, into "<out>.partial", which is checked to be a
/// sound store, synced and renamed over `out`. False with the reason in `problem`.
bool back_up_store(const std::filesystem::path& store, const std::filesystem::path& out,
                   StoreContents& contents, std::string& problem);

/// What `file` holds when it is a sound store of this program; false with the reason
/// (not SQLite, damaged, another program's tables) in `problem`.
bool read_store_contents(const std::filesystem::path& file, StoreContents& contents, std::string& problem);

/// Puts a copy of the backup `backup` at `store` (whose folder the caller holds locked and
/// whose store holds nothing): written beside it as "<store>.partial", synced, renamed, the
/// old empty store's journal files removed first. False with the reason in `problem`.
bool restore_store(const std::filesystem::path& backup, const std::filesystem::path& store,
                   StoreContents& contents, std::string& problem);

}  // namespace engine
