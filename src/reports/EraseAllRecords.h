#pragma once

#include <string>
#include <vector>

namespace engine {
class Files;
class Log;
class PrefsStore;
}  // namespace engine

namespace reports {

/// What an erase of every record left behind.
struct EraseOutcome {
    bool store_erased = false;            ///< keys, research tables and their old bytes gone
    std::vector<std::string> files_left;  ///< data-folder files that could not be emptied or removed
    bool complete() const { return store_erased && files_left.empty(); }
};

/// Erases everything of the children on the device in one step: every key and research
/// row of the store (with no byte of them left in its file), the report file emptied, the
/// mailing copy, the opened-links file and the moved-aside damaged stores removed, and
/// the log file emptied (it may quote a typed name). Every step runs even when an earlier
/// one failed, so that as little as possible stays; each failure is logged.
EraseOutcome erase_all_records(engine::PrefsStore& store, engine::Files& files, engine::Log& log);

/// The same with the current engine's store, files and log.
EraseOutcome erase_all_records();

}  // namespace reports
