/*
 * Copies a whole store file to another path, for backup and for restore, so that the target name
 * changes only once a checked and synced copy is ready. Both directions share one path: vacuum
 * into a partial file beside the target, read it back as a store, sync it, rename it, sync the
 * folder. Restoring first checks the backup and clears old journal files. The counts returned on
 * success come from the copy, not the source.
 */
#include "platform/store/StoreBackup.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/services/DurableFile.h"
#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "platform/store/ResearchTables.h"
#include "platform/store/SqliteReading.h"

namespace engine {

namespace {

// A writer holds the store's write lock for one commit at a time: wait for it, never fail.
constexpr int kBusyMilliseconds = 10000;

std::filesystem::path partial_of(const std::filesystem::path& file) {
    return file.string() + std::string(kPartialSuffix);
}

bool sync_path(const std::filesystem::path& path, int flags, std::string& problem) {
    const int fd = open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        problem = "cannot open " + path.string() + " to sync it: " + std::strerror(errno);
        return false;
    }
    const bool synced = fsync(fd) == 0;
    if (!synced) problem = "cannot sync " + path.string() + ": " + std::strerror(errno);
    close(fd);
    return synced;
}

// The copy as of one read transaction of `from`: VACUUM INTO writes a new file, compacted,
// with no free page that could keep erased bytes.
bool vacuum_into(const std::filesystem::path& from, const std::filesystem::path& into, std::string& problem) {
    int rc = SQLITE_OK;
    sqlite3* db = open_sqlite_for_reading(from, rc);
    sqlite3_stmt* statement = nullptr;
    // Each call runs only while rc is still SQLITE_OK, so the first failure skips to the message
    // and the cleanup below.
    if (rc == SQLITE_OK) rc = sqlite3_busy_timeout(db, kBusyMilliseconds);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &statement, nullptr);
    // Bound as a parameter, so a quote in the path needs no escaping.
    if (rc == SQLITE_OK) rc = sqlite3_bind_text(statement, 1, into.c_str(), -1, SQLITE_TRANSIENT);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    // The message belongs to the connection, so it is read before the close; without a connection
    // the code's generic text is used.
    if (rc != SQLITE_DONE) problem = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rc == SQLITE_DONE;
}

bool checked_copy(const std::filesystem::path& copy, StoreContents& contents, std::string& problem) {
    if (read_store_contents(copy, contents, problem)) return true;
    problem = "the copy written is not sound: " + problem;
    return false;
}

bool renamed(const std::filesystem::path& from, const std::filesystem::path& to, std::string& problem) {
    std::error_code error;
    std::filesystem::rename(from, to, error);
    if (error) problem = "cannot rename the copy to " + to.string() + ": " + error.message();
    return !error;
}

// The copy written beside `target`, checked, synced and renamed over it.
bool copy_durably(const std::filesystem::path& from, const std::filesystem::path& target,
                  StoreContents& contents, std::string& problem) {
    const std::filesystem::path partial = partial_of(target);
    std::error_code error;
    std::filesystem::remove(partial, error);  // one a crash left: VACUUM INTO needs a new file
    // A bare name such as backup.db has an empty parent, so the current folder is synced.
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    // The data is synced before the rename, so that a power loss does not leave the target name on
    // unwritten data; the folder's sync then makes the rename itself last. The first failure stops
    // the chain.
    const bool done = vacuum_into(from, partial, problem) && checked_copy(partial, contents, problem) &&
                      sync_path(partial, O_RDONLY, problem) && renamed(partial, target, problem) &&
                      sync_path(folder, O_RDONLY | O_DIRECTORY, problem);
    // After the rename the partial name is gone, so when only the folder's sync failed this
    // removes nothing and the target is already the new copy.
    if (!done) std::filesystem::remove(partial, error);
    return done;
}

}  // namespace

std::string StoreContents::text() const {
    return std::to_string(keys) + " keys, " + std::to_string(events) + " events, " + std::to_string(stamps) +
           " record stamps, " + std::to_string(consents) + " consents";
}

bool read_store_contents(const std::filesystem::path& file, StoreContents& contents, std::string& problem) {
    // The store's own checks (quick_check, exactly our tables) say whether it is ours.
    Log quiet;
    quiet.set_echo(Log::Echo::Off);
    const auto store = PrefsStore::open_read_only(file, quiet, problem);
    if (!store) return false;
    const ResearchTables* tables = store->research_tables();
    if (!tables) {
        problem = file.string() + " holds no research tables";
        return false;
    }
    // Assigned only after the checks passed: a failed read leaves the caller's counts as they
    // were.
    contents = {.keys = store->snapshot().size(),
                .events = tables->event_count(),
                .stamps = tables->stamps().size(),
                .consents = tables->consents().size()};
    return true;
}

bool back_up_store(const std::filesystem::path& store, const std::filesystem::path& out,
                   StoreContents& contents, std::string& problem) {
    std::error_code error;
    if (!std::filesystem::exists(store, error)) {
        problem = "there is no store file " + store.string();
        return false;
    }
    return copy_durably(store, out, contents, problem);
}

bool restore_store(const std::filesystem::path& backup, const std::filesystem::path& store,
                   StoreContents& contents, std::string& problem) {
    // Checked before anything at the store's path is touched, so a bad backup leaves the store and
    // its journals in place.
    if (!read_store_contents(backup, contents, problem)) return false;
    std::error_code error;
    // The folder's empty store goes with its journal: the restored file is the whole store.
    for (const char* companion : {"-wal", "-shm", "-journal"}) {
        std::filesystem::remove(store.string() + companion, error);
        // A companion that does not exist sets no error; only a real failure to remove one stops
        // the restore, before the store file is replaced.
        if (error) {
            problem = "cannot remove " + store.string() + companion + ": " + error.message();
            return false;
        }
    }
    return copy_durably(backup, store, contents, problem);
}

}  // namespace engine
