/*
 * Erases every key and row of the store, then cleans the data folder through a job recorded with
 * that deletion. The participant IDs are gathered from the stamps first, because the last search
 * needs them and the delete takes the stamps away. The jobs are then carried out, and their
 * progress is folded into the outcome and one log line.
 */
#include "reports/EraseAllRecords.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "platform/store/ResearchTables.h"
#include "reports/ErasureJobs.h"
#include "research/ErasureFiles.h"
#include "research/FilesLeft.h"

namespace reports {

EraseOutcome erase_all_records(engine::PrefsStore& store, engine::Files& files, engine::Log& log,
                               const ErasureRun& run) {
    EraseOutcome outcome;
    // The copy keeps the caller's device and progress callback, but the job must work on the same
    // files object that `folder` came from.
    ErasureRun with_files = run;
    with_files.files = &files;
    const std::filesystem::path folder = files.data_folder();
    // The files to clean are recorded by the transaction that deletes the rows: a crash
    // after it leaves a job the next start finishes, never names in the exports.
    engine::ErasureJob job;
    job.kind = engine::ErasureJob::Kind::erase_all;
    job.files = research::erasure_files(folder, true);
    // Every ID of the erased records: the last step searches the folder for each.
    if (const engine::ResearchTables* tables = store.research_tables())
        for (const auto& stamp : tables->stamps())
            if (!stamp.participant.empty() &&
                std::find(job.texts.begin(), job.texts.end(), stamp.participant) == job.texts.end())
                job.texts.push_back(stamp.participant);
    // The delete's result is read from the store's failure counter: 2 before and 2 after means
    // committed, 2 before and 3 after means not.
    const int failures_before = store.failed_writes();
    store.delete_all_as_job(job);
    const bool committed = store.failed_writes() == failures_before;
    const reports::ErasureProgress progress =
        store.research_tables() ? reports::finish_erasures(store, folder, log, with_files)
                                : reports::run_unrecorded_erasure(store, folder, log, job, with_files);
    outcome.rows_deleted = committed;
    // A committed delete is not enough: when the store reports a problem afterwards, rows_deleted
    // is true while store_erased stays false.
    outcome.store_erased = committed && progress.store_problem.empty();
    outcome.files_left = progress.files_left;

    if (outcome.complete()) {
        log.line(
            "erase all: every record, event, consent and stamp, the report file, its mailing copy, "
            "the opened links, the exports, the damaged copies and the earlier logs were erased");
    } else {
        // At least one half of the message has text here, since complete() was false; "; " joins
        // them only when both do.
        const std::string left = research::files_left_text(outcome.files_left);
        log.line(std::string("erase all: not everything could be erased: ") +
                 (outcome.store_erased ? "" : "the store still holds data (see the store line above)") +
                 (!outcome.store_erased && !left.empty() ? "; " : "") +
                 (left.empty() ? "" : "files left: " + left));
    }
    return outcome;
}

EraseOutcome erase_all_records() {
    return erase_all_records(engine::prefs(), engine::files(), engine::log());
}

}  // namespace reports
