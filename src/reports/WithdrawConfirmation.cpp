/*
 * Lets an adult erase one child's records from the data screen in two steps. WithdrawParticipant
 * looks up the child behind a record, keeps the ID in chosen_ and opens the panel; WithdrawConfirm
 * takes that ID and starts a job. withdraw does the erasing and fills a shared outcome, and
 * withdrawal_ended reports it and empties the rows. withdrawn_ remembers the erased records, so a
 * row bound to one of them later is shown empty as well.
 */
#include "reports/WithdrawConfirmation.h"

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "platform/store/ResearchTables.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "records/Keys.h"
#include "reports/ErasureJobs.h"
#include "reports/JobRunner.h"
#include "reports/Manager.h"
#include "reports/RecordChart.h"
#include "reports/ReportText.h"
#include "research/ErasureFiles.h"
#include "research/Withdrawal.h"

namespace reports {

namespace {

/// Shown for a record without a participant ID (older than the stamps, or withdrawn).
constexpr const char* kNoParticipant = "—";

// Gives null for a row past the end of the list, so a scene may fill only some of the label and
// button lists; the callers check for null or pass the result to set_text, which does.
template <class T>
T* at(const std::vector<T*>& items, std::size_t k) {
    return k < items.size() ? items[k] : nullptr;
}

void set_text(ui::Text* label, std::string text) {
    if (label) label->text = std::move(text);
}

// An empty result covers three cases alike: no research tables, no stamp for the record, and a
// stamp without a participant.
std::string participant_of(std::int32_t session) {
    const engine::ResearchTables* tables = engine::prefs().research_tables();
    if (!tables) return {};
    const auto stamp = tables->stamp(session);
    return stamp ? stamp->participant : std::string();
}

/// "1, 2 ve 3"
std::string numbers_text(const std::vector<std::int32_t>& sessions) {
    std::string text;
    for (std::size_t i = 0; i < sessions.size(); ++i) {
        // Two sessions are joined by " ve " alone, and a single one gets no separator.
        if (i > 0) text += i + 1 == sessions.size() ? " ve " : ", ";
        text += std::to_string(sessions[i]);
    }
    return text;
}

}  // namespace

const engine::Operations& WithdrawConfirmation::operations() const {
    static const auto table = engine::Operations::of<WithdrawConfirmation>(
        "WithdrawConfirmation", {{"WithdrawConfirm", &WithdrawConfirmation::WithdrawConfirm},
                                 {"WithdrawCancel", &WithdrawConfirmation::WithdrawCancel}});
    return table;
}

std::string WithdrawConfirmation::short_form(const std::string& participant) {
    // "P-" and the first group of four: enough to tell the children of one device apart.
    constexpr std::size_t kShortLength = 6;
    // substr stops at the end of a shorter ID, so an empty one stays empty.
    return participant.substr(0, kShortLength);
}

void WithdrawConfirmation::start() {
    show_panel(false);
    show_participants();
}

// A scene with a fixed row per record: row k shows record k + 1. Recycled rows are
// filled by ShowParticipant as the list binds them instead.
void WithdrawConfirmation::show_participants() {
    if (manager && !manager->shownRecord.empty()) return;
    for (std::size_t k = 0; k < participantLabels.size(); ++k)
        ShowParticipant(static_cast<int>(k), static_cast<std::int32_t>(k + 1));
}

// The withdrawn_ test comes before the lookup in the tables, so an erased record gets an empty row
// whatever the tables say. For other records the button is active only when there is an ID, since
// WithdrawParticipant has nothing to open without one.
void WithdrawConfirmation::ShowParticipant(int row, std::int32_t session) {
    if (row < 0) return;
    if (withdrawn_.count(session)) {
        show_empty_row(row);
        return;
    }
    const auto k = static_cast<std::size_t>(row);
    const std::string participant = participant_of(session);
    set_text(at(participantLabels, k), participant.empty() ? kNoParticipant : short_form(participant));
    if (ui::Button* button = at(withdrawButtons, k)) button->object().set_active(!participant.empty());
}

std::vector<std::int32_t> WithdrawConfirmation::sessions_of(const std::string& participant) const {
    std::vector<std::int32_t> sessions;
    const engine::ResearchTables* tables = engine::prefs().research_tables();
    // Without the test for an empty ID, each stamp that has no participant would match and count
    // as one child's.
    if (!tables || participant.empty()) return sessions;
    for (const auto& stamp : tables->stamps())
        if (stamp.participant == participant) sessions.push_back(stamp.session);
    return sessions;
}

void WithdrawConfirmation::WithdrawParticipant(std::int32_t session) {
    const std::string participant = participant_of(session);
    const auto sessions = sessions_of(participant);
    // Reached for a record without an ID as well, because sessions_of gives no sessions for an
    // empty one. The panel stays as it was and chosen_ is not touched.
    if (sessions.empty()) {
        engine::log().line("data screen: record " + std::to_string(session) +
                           " carries no participant ID; there is nothing to withdraw");
        return;
    }
    // The full ID is kept, not the short form of the row, because WithdrawConfirm finds the
    // sessions and erases by it.
    chosen_ = participant;
    set_text(participantText, "Katılımcı: " + participant);
    set_text(questionText, "Bu katılımcının " + std::to_string(sessions.size()) +
                               " kaydı ve olayları silinecek. Emin misiniz?");
    set_text(recordsText, (sessions.size() == 1 ? "Kayıt " : "Kayıtlar ") + numbers_text(sessions) +
                              ". Bu işlem geri alınamaz.");
    show_panel(true);
}

void WithdrawConfirmation::WithdrawConfirm() {
    // Only a panel opened for a child erases: a confirm without one (a stray or repeated
    // touch) does nothing.
    if (chosen_.empty()) return;
    // Asked before chosen_ is cleared: when the runner refuses, the panel stays open with its
    // child and confirm can be pressed again.
    if (jobs && !jobs->allows("a withdrawal")) return;
    const std::string participant = chosen_;
    // The sessions are collected before the job runs, because the stamps that link them to the
    // child are erased with the records. withdrawal_ended needs the list to empty the rows.
    const auto sessions = sessions_of(participant);
    // From here a second touch on confirm returns at the first test, so one opened panel starts at
    // most one withdrawal. The ID was copied above for this reason.
    chosen_.clear();
    show_panel(false);
    engine::current().jobs().started("withdrawal");
    auto outcome = std::make_shared<WithdrawalOutcome>();
    outcome->participant = participant;
    outcome->sessions = sessions;
    // The work captures only the outcome, while the closing callback captures the component too,
    // so the erasing itself never touches the labels.
    auto work = [outcome](JobContext& job) { withdraw(job, *outcome); };
    auto done = [this, outcome](bool on_screen) { withdrawal_ended(*outcome, on_screen); };
    run_job(jobs, {.name = "withdrawal", .doing = "Siliniyor", .work = work, .done = done});
}

// The job's part, beside the game where it can be: the child's rows and keys in one
// transaction that records the files to clean, the files cleaned, the report rewritten.
void WithdrawConfirmation::withdraw(JobContext& job, WithdrawalOutcome& outcome) {
    const std::filesystem::path folder = job.files.data_folder();
    // The files to clean are recorded with the erasing (reports/ErasureJobs).
    const std::vector<std::string> files = research::erasure_files(folder, false);
    const auto counts = research::withdraw_participant(*job.store, outcome.participant, job.log, &files);
    // Leaves erased false, which makes withdrawal_ended report that the records are unchanged; no
    // file is cleaned and the report is not rewritten.
    if (!counts) return;
    outcome.erased = true;
    outcome.records = counts->records;
    outcome.progress = reports::finish_erasures(*job.store, folder, job.log, job.erasure_run());
    // The report is written from the store after the erasing; before it, the child's records would
    // go back into the file. The exit and day times land in the outcome for the manager.
    outcome.report_written =
        write_report_file(job.files, *job.store, job.device, job.log,
                          job.store->get_int(records::key::Session), outcome.exit_time, outcome.day_time);
    // Not finished is the run's failure too (its exit code), as for the withdraw command.
    if (!outcome.progress.finished || !outcome.report_written)
        job.log.line(
            "withdrawal: not every file could be cleaned (see the lines above); the withdrawal "
            "is not finished");
}

void WithdrawConfirmation::withdrawal_ended(const WithdrawalOutcome& outcome, bool on_screen) {
    if (!outcome.erased) {
        engine::current().jobs().ended("withdrawal", false);
        if (on_screen) set_text(statusText, "Silme yapılamadı; kayıtlar olduğu gibi duruyor.");
        return;
    }
    // Erased rows alone do not make a success: the job ends as failed while files are still to be
    // cleaned or the report was not rewritten.
    engine::current().jobs().ended("withdrawal", outcome.progress.finished && outcome.report_written);
    // The manager's report pieces follow the new file even when the screen is no longer shown; the
    // labels and withdrawn_ below change only on screen.
    if (manager && outcome.report_written) {
        manager->exitTime = outcome.exit_time;
        manager->dayTime = outcome.day_time;
    }
    if (!on_screen) return;
    // The records enter withdrawn_ before the manager is told of the change, so a ShowParticipant
    // call made from then on already shows them as empty rows.
    for (std::int32_t session : outcome.sessions) show_withdrawn(session);
    if (manager) manager->records_changed(jobs ? jobs->records_after() : nullptr);
    set_text(statusText,
             outcome.participant + " kimlikli katılımcının " + std::to_string(outcome.records) +
                 " kaydı silindi." +
                 (outcome.progress.finished ? "" : " " + reports::erasure_pending_notice(outcome.progress)));
}

void WithdrawConfirmation::WithdrawCancel() {
    chosen_.clear();
    show_panel(false);
}

void WithdrawConfirmation::show_panel(bool shown) {
    if (withdrawPanel) withdrawPanel->set_active(shown);
}

void WithdrawConfirmation::show_withdrawn(std::int32_t session) {
    withdrawn_.insert(session);
    // Without a manager the rows are fixed and record 3 sits in row 2. A negative row from row_of
    // leaves nothing to empty now, but the record stays in withdrawn_ for a later binding.
    const int row = manager ? manager->row_of(session) : session - 1;
    if (row >= 0) show_empty_row(row);
}

// Both callers pass a row of 0 or more. The ID label and the button are cleared even without a
// manager; the record's own labels and chart are reached through it.
void WithdrawConfirmation::show_empty_row(int row) {
    const auto k = static_cast<std::size_t>(row);
    set_text(at(participantLabels, k), kNoParticipant);
    if (ui::Button* button = at(withdrawButtons, k)) button->object().set_active(false);
    if (!manager) return;
    // Each list is looked up on its own, so one that is shorter than the others is skipped for
    // this row.
    for (auto* labels :
         {&manager->Name, &manager->sex, &manager->age, &manager->info, &manager->Time, &manager->True,
          &manager->Wrong, &manager->done, &manager->notDone, &manager->ShapesTime, &manager->ShapesTrue,
          &manager->ShapesWrong, &manager->ShapesDone, &manager->ShapesNotDone})
        set_text(at(*labels, k), "");
    if (engine::GameObject* panel = at(manager->panels, k))
        if (auto* chart = panel->get_in_children<RecordChart>()) chart->fill();
}

}  // namespace reports
