#include "reports/StoreBackupAction.h"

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

namespace reports {

std::string StoreBackupAction::file_name(const std::string& stamp) {
    return "oyunlab-yedek-" + stamp + ".sqlite3";
}

void StoreBackupAction::BackUpStore() {
    if (auto* exporter = object().get<DataExport>()) exporter->CloseExportPanel();
    // A job of the supervisor's: one not done is the run's failure too (its exit code).
    engine::current().jobs().started("backup");
    engine::Files& files = engine::files();
    const std::string folder(DataExport::kFolder);
    if (!files.make_folder(folder)) {
        engine::log().line("backup: no backup was written: the exports folder cannot be used");
        engine::current().jobs().ended("backup", false);
        say("Yedeklenemedi: " + file_problem_text(files.last_problem()) + ".");
        return;
    }
    const std::string name = file_name(engine::local_file_stamp(engine::clock().now().when));
    const std::filesystem::path out = files.data_folder() / folder / name;
    engine::StoreContents contents;
    std::string problem;
    if (!engine::back_up_store(files.data_folder() / "prefs.sqlite3", out, contents, problem)) {
        engine::log().line("backup: " + problem + "; no backup was written");
        engine::current().jobs().ended("backup", false);
        say("Yedeklenemedi. Ayrıntı günlük dosyasında (oyunlab.log).");
        return;
    }
    written_ = out;
    engine::log().line("backup: " + out.string() + " written: " + contents.text());
    if (!engine::files_leave_as_downloads()) {
        engine::current().jobs().ended("backup", true);
        say("Yedeklendi. Klasör: " + out.parent_path().string() + "\n" + name);
        return;
    }
    // A page's folder lives only inside the page: the copy goes to the browser's downloads.
    if (!engine::offer_download(out, name, "application/vnd.sqlite3")) {
        engine::log().line("backup: " + name + " could not be handed to the browser");
        engine::current().jobs().ended("backup", false);
        say("İndirilemedi: " + name + ". Yeniden deneyin.");
        return;
    }
    engine::current().jobs().ended("backup", true);
    say("Yedek indirildi: " + name + "\nTarayıcının İndirilenler klasörüne bakın.");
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
