#include "app/WithdrawCommand.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "platform/store/ResearchTables.h"
#include "reports/ErasureJobs.h"
#include "research/DamagedCopies.h"
#include "research/ErasureFiles.h"
#include "research/FilesLeft.h"
#include "research/ParticipantId.h"
#include "research/Withdrawal.h"

namespace app {

namespace {

/// 0 when every erasure is finished, else 1 with what stays named.
int progress_code(const reports::ErasureProgress& progress, engine::Log& log) {
    if (progress.finished) return 0;
    log.line("withdraw: the withdrawal is not finished" +
             (progress.files_left.empty() ? std::string()
                                          : "; these files still hold the child or were left alone: " +
                                                research::files_left_text(progress.files_left)) +
             (progress.store_problem.empty() ? std::string() : "; " + progress.store_problem) +
             "; run the withdrawal again once that is mended");
    return 1;
}

bool job_pending_for(const engine::PrefsStore& store, const std::string& participant) {
    const engine::ResearchTables* tables = store.research_tables();
    if (!tables) return false;
    const auto jobs = tables->erasure_jobs();
    return std::any_of(jobs.begin(), jobs.end(), [&](const engine::ErasureJob& job) {
        return !job.participant.empty() && research::canonical_participant_id(job.participant) ==
                                               research::canonical_participant_id(participant);
    });
}

/// A child whose records the store no longer holds may live on in a damaged store moved
/// aside since: a job withdraws it from there and from the files.
int withdraw_from_copies_only(engine::PrefsStore& store, const std::filesystem::path& folder,
                              const std::string& participant, engine::Log& log) {
    const auto id = research::written_participant_id(participant);
    engine::ResearchTables* tables = store.research_tables();
    if (!id || !tables || !research::damaged_copies_hold(folder, *id)) {
        // A name typed by mistake must not reach the log: only an ID does.
        log.line("withdraw: no record carries the participant ID " + (id ? *id : std::string("given")) +
                 ", neither in the store nor in a damaged copy; nothing was erased");
        return 1;
    }
    const engine::ErasureJob job{.id = 0,
                                 .kind = engine::ErasureJob::Kind::withdraw,
                                 .participant = *id,
                                 .texts = {},
                                 .files = research::erasure_files(folder, false)};
    if (!tables->erase_participant(*id, {}, &job)) {
        log.line("withdraw: the withdrawal could not be recorded in the store; nothing was erased");
        return 1;
    }
    return progress_code(reports::finish_erasures(store, folder, log), log);
}

}  // namespace

int withdraw(engine::PrefsStore& store, const std::string& participant, engine::Log& log) {
    const std::filesystem::path folder = engine::files().data_folder();
    // An erasure an earlier run left unfinished (it may be this child's) goes first.
    const bool was_pending = job_pending_for(store, participant);
    const auto earlier = reports::finish_erasures(store, folder, log);
    if (!research::holds_participant(store, participant)) {
        if (was_pending) return progress_code(earlier, log);
        return withdraw_from_copies_only(store, folder, participant, log);
    }
    const std::vector<std::string> files = research::erasure_files(folder, false);
    if (!research::withdraw_participant(store, participant, log, &files)) return 1;
    return progress_code(reports::finish_erasures(store, folder, log), log);
}

}  // namespace app
