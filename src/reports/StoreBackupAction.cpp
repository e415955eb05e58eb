/*
 * Copies the whole store into the exports folder on a button press and tells the screen how it
 * went. BackUpStore fixes the file name and hands run_job two callbacks that share one
 * BackupOutcome. write_backup, the work, makes the copy and fills the outcome; backup_ended then
 * reads it, offers the file as a download where files leave that way, and closes the "backup" job
 * as done or failed. write_backup is static and reaches the component only through that outcome.
 */
#include "reports/StoreBackupAction.h"

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Clock.h"
#include "platform/services/Downloads.h"
#include "platform/services/FileStamp.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/store/StoreBackup.h"
#include "platform/ui/Text.h"
#include "reports/DataExport.h"
#include "reports/FileProblemText.h"
#include "reports/JobRunner.h"

namespace reports {

std::string StoreBackupAction::file_name(const std::string& stamp) {
    return "oyunlab-yedek-" + stamp + ".sqlite3";
}

void StoreBackupAction::BackUpStore() {
    if (auto* exporter = object().get<DataExport>()) exporter->CloseExportPanel();
    // The refusal comes before started(), so a refused backup leaves no started job without an
    // end.
    if (jobs && !jobs->allows("a backup")) return;
    // A job of the supervisor's: one not done is the run's failure too (its exit code).
    engine::current().jobs().started("backup");
    // The stamp is read once, so the file written, the download and the screen text all carry the
    // same name.
    const std::string name = file_name(engine::local_file_stamp(engine::clock().now().when));
    // Both callbacks hold the outcome by shared pointer because they may run after this method has
    // returned.
    auto outcome = std::make_shared<BackupOutcome>();
    run_job(jobs,
            {.name = "backup",
             .doing = "Yedekleniyor",
             .writes_store = false,
             .needs_store = false,
             .work = [outcome, name](JobContext& job) { write_backup(job, name, *outcome); },
             .done = [this, outcome, name](bool on_screen) { backup_ended(*outcome, name, on_screen); }});
}

// The job's part: the copy, as of one read transaction of the store, beside the game.
void StoreBackupAction::write_backup(JobContext& job, const std::string& name, BackupOutcome& outcome) {
    engine::Files& files = job.files;
    const std::string folder(DataExport::kFolder);
    if (!files.make_folder(folder)) {
        job.log.line("backup: no backup was written: the exports folder cannot be used");
        outcome.screen_text = "Yedeklenemedi: " + file_problem_text(files.last_problem()) + ".";
        return;
    }
    const std::filesystem::path out = files.data_folder() / folder / name;
    engine::StoreContents contents;
    std::string problem;
    // On failure outcome.written stays empty, which is how backup_ended knows that there is no
    // copy to show.
    if (!engine::back_up_store(files.data_folder() / "prefs.sqlite3", out, contents, problem)) {
        job.log.line("backup: " + problem + "; no backup was written");
        outcome.screen_text = "Yedeklenemedi. Ayrıntı günlük dosyasında (oyunlab.log).";
        return;
    }
    outcome.written = out;
    job.log.line("backup: " + out.string() + " written: " + contents.text());
}

void StoreBackupAction::backup_ended(const BackupOutcome& outcome, const std::string& name, bool on_screen) {
    if (outcome.written.empty()) {
        engine::current().jobs().ended("backup", false);
        if (on_screen) say(outcome.screen_text);
        return;
    }
    // Kept before the download is offered, so written() names the copy even when the browser does
    // not take it.
    written_ = outcome.written;
    if (!engine::files_leave_as_downloads()) {
        engine::current().jobs().ended("backup", true);
        if (on_screen) say("Yedeklendi. Klasör: " + written_.parent_path().string() + "\n" + name);
        return;
    }
    // A page's folder lives only inside the page: the copy goes to the browser's downloads.
    if (!engine::offer_download(written_, name, "application/vnd.sqlite3")) {
        // The copy exists at this point, but the job still ends as failed because it never reached
        // the downloads.
        engine::log().line("backup: " + name + " could not be handed to the browser");
        engine::current().jobs().ended("backup", false);
        if (on_screen) say("İndirilemedi: " + name + ". Yeniden deneyin.");
        return;
    }
    engine::current().jobs().ended("backup", true);
    if (on_screen) say("Yedek indirildi: " + name + "\nTarayıcının İndirilenler klasörüne bakın.");
}

void StoreBackupAction::say(std::string text) {
    if (statusText) statusText->text = std::move(text);
}

const engine::Operations& StoreBackupAction::operations() const {
    static const auto table = engine::Operations::of<StoreBackupAction>(
        "StoreBackupAction", {{"BackUpStore", &StoreBackupAction::BackUpStore}});
    return table;
}

}  // namespace reports
