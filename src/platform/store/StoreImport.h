#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/store/PrefsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// Keys written into a store file in one transaction as they are read (`prefs import`),
/// through a connection of its own, so that no copy of the keys is held: until commit()
/// the file is as it was, and a kill at any point leaves it so. The store must have been
/// opened for writing (its tables complete) and the folder locked by the caller.
class StoreImport {
public:
    /// Null, with the reason, when the transaction cannot begin.
    static std::unique_ptr<StoreImport> begin(const std::filesystem::path& file, std::string& problem);
    /// Rolls back unless committed.
    ~StoreImport();
    StoreImport(const StoreImport&) = delete;
    StoreImport& operator=(const StoreImport&) = delete;

    /// Whether the file named `key` before in this import (kept on disk, not in memory).
    /// Nothing when it could not tell (problem()).
    std::optional<bool> first_time(std::string_view key);
    /// Writes one key; false (problem()) when SQLite refused it.
    bool put(std::string_view key, const PrefsStore::Value& value);
    /// Ends the transaction; false, with nothing written, when it could not.
    bool commit();
    const std::string& problem() const { return problem_; }

private:
    explicit StoreImport(sqlite3* db) : db_(db) {}
    bool run(sqlite3_stmt* statement);

    sqlite3* db_;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* seen_ = nullptr;
    bool committed_ = false;
    std::string problem_;
};

}  // namespace engine
