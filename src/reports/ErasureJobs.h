#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/ResearchTables.h"

namespace engine {
struct Device;
class Files;
class Log;
class PrefsStore;
}  // namespace engine

namespace reports {

/// Where the erasures of the store stand after an attempt to finish them.
struct ErasureProgress {
    bool finished = true;                 ///< no erasure is left to do
    std::vector<std::string> files_left;  ///< files that still hold data or were left alone
    std::string store_problem;            ///< why the store's own part is not done; empty: it is
};

/// How an erasure is run when not by the current engine alone: the data folder's files as
/// the job's own (a job on a worker thread), and what it tells of its progress.
struct ErasureRun {
    engine::Files* files = nullptr;          ///< null: the current engine's
    const engine::Device* device = nullptr;  ///< the report file's device; null: the current engine's
    /// Called with the erased IDs searched so far and their number, as the search goes.
    std::function<void(long done, long total)> on_progress;
};

/// Finishes every erasure the store recorded (ResearchTables::erasure_jobs): each file it
/// names is cleaned (a withdrawal: the child's values leave it, see ChildTraces and
/// DamagedCopies; the report file is rewritten from the store; erase all: the log is
/// emptied, the report file emptied, every other file removed) and ticked off in the store
/// as it becomes clean; a symbolic link or anything but a regular file where a file of the
/// program's should be is left alone and named. Once every file is clean and the store's
/// write-ahead log was emptied, the job goes. What is not finished is logged and waits for
/// the next start or command. Runs at each start, before each writing command and after
/// each withdrawal and erase.
ErasureProgress finish_erasures(engine::PrefsStore& store, const std::filesystem::path& folder,
                                engine::Log& log, const ErasureRun& run = {});

/// The same for a job the store cannot record (it works in memory, its file gone): the
/// files are cleaned now, once.
ErasureProgress run_unrecorded_erasure(engine::PrefsStore& store, const std::filesystem::path& folder,
                                       engine::Log& log, engine::ErasureJob job, const ErasureRun& run = {});

/// True while an erasure recorded in the store is not finished.
bool erasure_pending(const engine::PrefsStore& store);

/// Called with the name of each step of an erasure before it is done ("withdraw Data.txt",
/// "erase_all checkpoint"), for --step-erasures; null: none.
void set_erasure_step_hook(std::function<void(std::string_view step)> hook);

/// The Turkish line for the data screen while an erasure is not finished.
std::string erasure_pending_notice(const ErasureProgress& progress);

}  // namespace reports
