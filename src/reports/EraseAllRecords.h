#pragma once

#include <string>
#include <vector>

#include "reports/ErasureJobs.h"

namespace engine {
class Files;
class Log;
class PrefsStore;
}  // namespace engine

namespace reports {

/// What an erase of every record left behind.
struct EraseOutcome {
    bool rows_deleted = false;            ///< the deletion of every key and row was committed
    bool store_erased = false;            ///< keys, research tables and their old bytes gone
    std::vector<std::string> files_left;  ///< data-folder files that could not be emptied or removed
    bool complete() const { return store_erased && files_left.empty(); }
};

/// Erases everything of the children on the device as one job (reports/ErasureJobs):
/// every key and research row of the store (with no byte of them left in its file), and in
/// the same transaction the record of the files still to clean: the log emptied (it may
/// quote a typed name), the report file emptied, the mailing copy, the opened-links file,
/// the rotated logs, the moved-aside damaged stores, the exports and the program's leftover
/// temporary files removed. A symbolic link in place of one of them is left alone and
/// named. What is not done waits in the store for the next start or command.
/// `run` says how the erasure's files are reached and its progress told (its files are
/// these `files`).
EraseOutcome erase_all_records(engine::PrefsStore& store, engine::Files& files, engine::Log& log,
                               const ErasureRun& run = {});

/// The same with the current engine's store, files and log.
EraseOutcome erase_all_records();

}  // namespace reports
