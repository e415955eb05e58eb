#include "reports/Manager.h"

#include <memory>
#include <utility>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/services/Settings.h"
#include "platform/services/UrlOpener.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Text.h"
#include "records/Keys.h"
#include "records/RecordSchema.h"
#include "records/StoredRecords.h"
#include "reports/ErasureJobs.h"
#include "reports/FileProblemText.h"
#include "reports/JobRunner.h"
#include "reports/ReportText.h"

namespace reports {

namespace {

void set_text(ui::Text* label, std::string text) {
    // A null label is skipped, so a scene may leave out labels it does not show.
    if (label) label->text = std::move(text);
}

using records::RecordKey;
namespace keys = records::keys;

/// A count with its unit, the key's word on screen ("3 Saniye Sürdü").
std::string count_text(int session, const RecordKey& entry) {
    return std::to_string(engine::prefs().get_int(records::session_key(entry, session))) + " " +
           std::string(entry.column.screen_word);
}

std::string text_of(int session, const RecordKey& entry) {
    return engine::prefs().get_string(records::session_key(entry, session));
}

/// Shows a game's completed or left mark: each label is set only when the other mark is
/// not stored, so with both marks stored both labels keep the scene's text. The marks are
/// shown as Turkish words; the store and the report keep them as written.
void show_marks(int session, const RecordKey& finished_key, const RecordKey& not_finished_key,
                ui::Text* done_label, ui::Text* not_done_label) {
    const std::string finished = text_of(session, finished_key);
    const std::string not_finished = text_of(session, not_finished_key);
    if (not_finished.empty()) set_text(done_label, mark_on_screen(finished));
    if (finished.empty()) set_text(not_done_label, mark_on_screen(not_finished));
}

template <class T>
T* at(const std::vector<T*>& items, int k) {
    // A label array shorter than the rows gives null, which set_text() ignores. Only the upper
    // bound is tested here; has_row() has already turned away a negative k.
    return k < static_cast<int>(items.size()) ? items[k] : nullptr;
}

}  // namespace

std::string mark_on_screen(const std::string& stored) {
    if (stored == records::kCompletedMark) return "Tamamlandı";
    if (stored == records::kLeftMark) return "Yarım kaldı";
    return stored;
}

void Manager::awake() {
    a = engine::prefs().get_int(records::key::Session);
}

void Manager::start() {
    // Recycled rows are filled as the list binds them; fixed rows here, one per record stored.
    if (shownRecord.empty())
        for (const int n : records::stored_records(engine::prefs(), a)) FillBoxes(n);
    CreateText();
    show_unfinished_erasure();
}

// An erasure that a crash or a blocked file left unfinished is tried again, and the
// supervisor is told while it stays so: the list alone would look erased.
void Manager::show_unfinished_erasure() {
    if (!reports::erasure_pending(engine::prefs())) return;
    engine::current().jobs().started("erasure");
    const auto progress =
        reports::finish_erasures(engine::prefs(), engine::files().data_folder(), engine::log());
    engine::current().jobs().ended("erasure", progress.finished);
    if (progress.finished) return;
    engine::log().line("data screen: an erasure is not finished; the screen says so");
    set_text(statusText, reports::erasure_pending_notice(progress));
}

bool Manager::has_row(int k) const {
    if (k >= 0 && k < static_cast<int>(panels.size()) && panels[k]) return true;
    engine::current().report_programming_error("Manager: no row panel for session record " +
                                               std::to_string(k + 1) +
                                               "; the scene must provide a row for every record");
    return false;
}

int Manager::row_of(int session) const {
    // With fixed rows record 3 is in row 2. With shownRecord {4, 5, 3} the search also gives row
    // 2, while record 6 gives -1. Since 0 marks a row without a record, ask only for records from
    // 1 up.
    if (shownRecord.empty()) return session - 1;
    for (std::size_t k = 0; k < shownRecord.size(); ++k)
        if (shownRecord[k] == session) return static_cast<int>(k);
    return -1;
}

void Manager::ShowRecord(int row, int session) {
    if (row < 0) return;
    // New places start at 0, meaning no record. Growing an empty shownRecord also switches the
    // screen from fixed to recycled rows, as row_of() and fill_row() test whether it is empty.
    if (static_cast<int>(shownRecord.size()) <= row) shownRecord.resize(row + 1, 0);
    // Noted before the fill, because FillBoxes() looks the row up by its record.
    shownRecord[row] = session;
    FillBoxes(session);
}

// The parameter a is a record number here and in fill_row(); it hides the member a, which is the
// record count.
void Manager::FillBoxes(int a) {
    const int k = row_of(a);
    if (k < 0 && !shownRecord.empty()) return;  // a recycled list shows it once scrolled to
    if (!has_row(k)) return;
    fill_row(k, a);
}

void Manager::fill_row(int k, int a) {
    panels[k]->set_active(true);
    set_text(at(Name, k), text_of(a, keys::player_name));
    set_text(at(Time, k), count_text(a, keys::cards_time));
    set_text(at(Wrong, k), count_text(a, keys::cards_wrong));
    set_text(at(True, k), count_text(a, keys::cards_true));
    set_text(at(ShapesTime, k), count_text(a, keys::shapes_time));
    set_text(at(ShapesWrong, k), count_text(a, keys::shapes_wrong));
    set_text(at(ShapesTrue, k), count_text(a, keys::shapes_true));
    set_text(at(sex, k), text_of(a, keys::player_sex));
    set_text(at(age, k), text_of(a, keys::player_age));
    set_text(at(info, k), text_of(a, keys::player_info));
    // A recycled row held another record's marks: clear them before this record's rules.
    if (!shownRecord.empty())
        for (auto* marks : {&ShapesDone, &ShapesNotDone, &done, &notDone}) set_text(at(*marks, k), "");
    show_marks(a, keys::shapes_finished, keys::shapes_not_finished, at(ShapesDone, k), at(ShapesNotDone, k));
    show_marks(a, keys::cards_finished, keys::cards_not_finished, at(done, k), at(notDone, k));
}

// The report file and the erase are jobs of the supervisor's: one not done is the run's
// failure too (its exit code), as a report mail not sent is.
void Manager::CreateText() {
    engine::current().jobs().started("report file");
    const bool written = write_report_file(a, exitTime, dayTime);
    engine::current().jobs().ended("report file", written);
    if (written) return;
    set_text(statusText,
             "Rapor dosyası yazılamadı: " + file_problem_text(engine::files().last_problem()) + ".");
}

void Manager::GoHome() {
    // The job's outcome is shown here and nowhere else: the screen stays until it ends.
    if (jobs && !jobs->allows("leaving the data screen")) return;
    const int first_scene = engine::prefs().get_int(records::key::FirstScene);
    if (first_scene == 0) engine::current().load_scene("Entry");
    if (first_scene == 1) engine::current().load_scene("Entry 1");
}

void Manager::ResAllPrefs() {
    erase_started_ = false;
    if (jobs && !jobs->allows("an erase of every record")) return;
    erase_started_ = erase_running_ = true;
    after_erase_ = nullptr;
    engine::current().jobs().started("erase-all");
    if (!jobs) {
        erase_ended(erase_all_records(), true);
        return;
    }
    auto outcome = std::make_shared<EraseOutcome>();
    jobs->begin_job({.name = "erase all",
                     .doing = "Siliniyor",
                     .work =
                         [outcome](JobContext& job) {
                             *outcome = erase_all_records(*job.store, job.files, job.log, job.erasure_run());
                             job.everything_erased = outcome->rows_deleted;
                         },
                     .done = [this, outcome](bool on_screen) { erase_ended(*outcome, on_screen); }});
}

void Manager::erase_ended(const EraseOutcome& outcome, bool on_screen) {
    last_erase_ = outcome;
    erase_running_ = false;
    engine::current().jobs().ended("erase-all", outcome.complete());
    // The store reads empty from now on, whatever stayed in its file.
    a = 0;
    if (on_screen && after_erase_) std::exchange(after_erase_, nullptr)();
}

void Manager::when_erased(std::function<void()> then) {
    if (erase_running_)
        after_erase_ = std::move(then);
    else
        then();
}

void Manager::Anket() {
    auto address = engine::settings().require("survey_url", engine::log(), "the survey form is not opened");
    if (!address) {
        set_text(statusText, "Anket formu açılamadı: ayarlarda anket adresi (survey_url) yok.");
        return;
    }
    // Success means only that the opener took the address, not that the form has loaded.
    set_text(statusText, engine::open_url(*address) ? "Anket formu tarayıcıya verildi."
                                                    : "Anket formu açılamadı: tarayıcı adresi almadı.");
}

const engine::Operations& Manager::operations() const {
    // Built on the first call and then shared by every Manager.
    static const auto table = engine::Operations::of<Manager>(
        "Manager",
        {{"GoHome", &Manager::GoHome}, {"ResAllPrefs", &Manager::ResAllPrefs}, {"Anket", &Manager::Anket}});
    return table;
}

}  // namespace reports
