/*
 * Chooses what to do when the SQLite store cannot be opened as asked. The opening used by the game
 * falls back step by step, from the file to a fresh file, a read-only view or memory, and logs
 * which one it took. The two openings for tools take no fallback: they return null with a reason
 * and leave a damaged file where it is. All of them act on the status and problem text that
 * SqlitePrefsStore::open_file reports.
 */
#include "platform/store/PrefsStore.h"

#include <chrono>

#include "platform/services/Log.h"
#include "platform/store/DamagedFile.h"
#include "platform/store/SqlitePrefsStore.h"

namespace engine {
namespace {

constexpr const char* kMemoryOnly = "working in memory, nothing will be saved this run";

// Runs only once the damaged file has been moved, so the path is free and opening it creates a new
// database instead of meeting the damage again.
std::unique_ptr<PrefsStore> start_fresh(const std::filesystem::path& file, Log& log,
                                        const std::string& problem, const std::filesystem::path& aside) {
    auto fresh = SqlitePrefsStore::open_file(file, log);
    if (fresh.store) {
        log.line("store: " + file.string() + " is damaged (" + problem + "); moved it aside to " +
                 aside.string() + " and started a new empty store");
        // The explicit move is needed because a member of a local is not moved implicitly on
        // return, and a unique_ptr cannot be copied.
        return std::move(fresh.store);
    }
    log.line("store: " + file.string() + " is damaged (" + problem + "); moved it aside to " +
             aside.string() + " but could not create a new store (" + fresh.problem + "); " + kMemoryOnly);
    return SqlitePrefsStore::open_in_memory(log);
}

}  // namespace

std::unique_ptr<PrefsStore> PrefsStore::open(const std::filesystem::path& file, Log& log) {
    auto opened = SqlitePrefsStore::open_file(file, log);
    if (opened.store) return std::move(opened.store);

    // Only damage leads to moving the file. Other failures, such as a lock held too long or
    // missing permission, say nothing against its contents, so it stays in place and is tried for
    // reading below.
    if (opened.status == SqlitePrefsStore::OpenStatus::damaged) {
        std::string error;
        if (auto aside = move_damaged_file_aside(file, std::chrono::system_clock::now(), error)) {
            return start_fresh(file, log, opened.problem, *aside);
        }
        // With the damaged file still at this path no new store can take its place, so the run
        // continues in memory.
        log.line("store: " + file.string() + " is damaged (" + opened.problem +
                 ") and could not be moved aside (" + error + "); " + kMemoryOnly);
        return SqlitePrefsStore::open_in_memory(log);
    }
    // A file that cannot be written may still be read: the game then shows what it holds
    // (and saves nothing) instead of starting as on a fresh device.
    auto readable = SqlitePrefsStore::open_file(file, log, SqlitePrefsStore::Access::read_only);
    if (readable.store) {
        log.line("store: could not open " + file.string() + " for writing (" + opened.problem +
                 "); it is read as it is, and nothing will be saved this run");
        return std::move(readable.store);
    }
    // The reason logged is that of the first attempt, for writing, and not that of the read-only
    // one.
    log.line("store: could not open " + file.string() + " (" + opened.problem + "); " + kMemoryOnly);
    return SqlitePrefsStore::open_in_memory(log);
}

std::unique_ptr<PrefsStore> PrefsStore::open_read_only(const std::filesystem::path& file, Log& log,
                                                       std::string& problem) {
    auto opened = SqlitePrefsStore::open_file(file, log, SqlitePrefsStore::Access::read_only);
    if (opened.store) return std::move(opened.store);
    switch (opened.status) {
        case SqlitePrefsStore::OpenStatus::missing:
            // This text already names the file and reads as a full sentence, so it is passed on
            // without a prefix.
            problem = opened.problem;
            break;
        case SqlitePrefsStore::OpenStatus::damaged:
            problem = file.string() + " is damaged (" + opened.problem + "); it was left as it is";
            break;
        default:
            problem = "could not read " + file.string() + " (" + opened.problem + ")";
            break;
    }
    return nullptr;
}

std::unique_ptr<PrefsStore> PrefsStore::open_for_writing(const std::filesystem::path& file, Log& log,
                                                         bool create, std::string& problem) {
    std::error_code ignored;
    // The test must come before open_file, which in its default mode creates the parent folders
    // and an empty database. If the existence check itself fails, it yields false and the file is
    // reported as absent.
    if (!create && !std::filesystem::exists(file, ignored)) {
        problem = "there is no store file " + file.string();
        return nullptr;
    }
    auto opened = SqlitePrefsStore::open_file(file, log);
    if (opened.store) return std::move(opened.store);
    // Two cases are enough here, since open_file reports a missing file only when opening for
    // reading.
    problem = opened.status == SqlitePrefsStore::OpenStatus::damaged
                  ? file.string() + " is damaged (" + opened.problem + "); it was left as it is"
                  : "could not open " + file.string() + " for writing (" + opened.problem + ")";
    return nullptr;
}

}  // namespace engine
