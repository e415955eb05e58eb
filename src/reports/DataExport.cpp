#include "reports/DataExport.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Clock.h"
#include "platform/services/FileStamp.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Text.h"
#include "reports/FileProblemText.h"
#include "reports/RecordExport.h"
#include "research/EventExport.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/FileDownload.h"
#endif

namespace reports {

namespace {

std::string events_content(const engine::PrefsStore& store) {
    const engine::ResearchTables* tables = store.research_tables();
    return tables ? research::events_csv(*tables) : research::events_csv_header();
}

}  // namespace

void DataExport::start() {
    if (exportPanel) exportPanel->set_active(false);
}

void DataExport::OpenExportPanel() {
    if (exportPanel) exportPanel->set_active(true);
}

void DataExport::CloseExportPanel() {
    if (exportPanel) exportPanel->set_active(false);
}

void DataExport::ExportWithNames() {
    export_files(false);
}

void DataExport::ExportPseudonymous() {
    export_files(true);
}

void DataExport::export_files(bool pseudonymous) {
    CloseExportPanel();
    engine::Log& log = engine::log();
    engine::Files& files = engine::files();
    const std::filesystem::path folder = files.data_folder() / kFolder;
    // A real folder of the data folder, never one a link points to.
    if (!files.make_folder(kFolder)) {
        log.line("export: nothing was exported: the exports folder " + folder.string() + " cannot be used");
        say("Dışa aktarılamadı: " + file_problem_text(files.last_problem()) + ".");
        return;
    }
    const std::string when = engine::local_file_stamp(engine::clock().now().when);
    const std::string kind = pseudonymous ? "-adsiz" : "";
    const std::string records = "oyunlab-kayitlar" + kind + "-" + when + ".csv";
    const std::string events = "oyunlab-olaylar-" + when + ".csv";
    const engine::PrefsStore& store = engine::prefs();
    const auto in_folder = [](const std::string& name) { return std::string(kFolder) + "/" + name; };
    // Each file whole or not at all: a crash leaves a partial file that the next start removes.
    const bool records_written =
        files.write_text(in_folder(records), export_csv(store, {.pseudonymous = pseudonymous}));
    if (!records_written || !files.write_text(in_folder(events), events_content(store))) {
        const std::string why = file_problem_text(files.last_problem());
        // Half an export is none: the records file goes again when the events could not follow.
        if (records_written) files.remove(in_folder(records));
        log.line("export: nothing was exported to " + folder.string());
        say("Dışa aktarılamadı: " + why + ".");
        return;
    }
    records_file_ = folder / records;
    events_file_ = folder / events;
    log.line("export: wrote " + records_file_.string() + " and " + events_file_.string() +
             (pseudonymous ? " without names and notes" : ""));
#ifdef __EMSCRIPTEN__
    // A page's folder lives only inside the page: the files go to the browser's downloads.
    hand_to_browser(records_file_, events_file_, pseudonymous);
    return;
#endif
    say("Dışa aktarıldı" + std::string(pseudonymous ? " (adlar olmadan)" : "") +
        ". Klasör: " + folder.string() + "\nDosyalar: " + records + " ve " + events);
}

#ifdef __EMSCRIPTEN__
void DataExport::hand_to_browser(const std::filesystem::path& records, const std::filesystem::path& events,
                                 bool pseudonymous) {
    constexpr std::string_view kCsv = "text/csv;charset=utf-8";
    for (const auto& file : {records, events}) {
        if (web::offer_download(file, file.filename().string(), kCsv)) continue;
        engine::log().line("export: " + file.filename().string() + " could not be handed to the browser");
        say("İndirilemedi: " + file.filename().string() + ". Yeniden deneyin.");
        return;
    }
    engine::log().line("export: both files handed to the browser as downloads");
    say("İndirildi" + std::string(pseudonymous ? " (adlar olmadan)" : "") + ": " +
        records.filename().string() + " ve " + events.filename().string() +
        "\nTarayıcının İndirilenler klasörüne bakın.");
}
#endif

std::string_view DataExport::panel_explanation() {
#ifdef __EMSCRIPTEN__
    return "Oturum kayıtları ve olaylar CSV dosyası olarak indirilir (tarayıcının İndirilenler klasörüne). "
           "Adlar olmadan: çocukların adları ve notları dosyaya girmez.";
#else
    return "Oturum kayıtları ve olaylar CSV dosyası olarak veri klasöründeki \"exports\" klasörüne "
           "yazılır. Adlar olmadan: çocukların adları ve notları dosyaya girmez.";
#endif
}

void DataExport::say(std::string text) {
    if (statusText) statusText->text = std::move(text);
}

const engine::Operations& DataExport::operations() const {
    static const auto table = engine::Operations::of<DataExport>(
        "DataExport", {{"OpenExportPanel", &DataExport::OpenExportPanel},
                       {"ExportWithNames", &DataExport::ExportWithNames},
                       {"ExportPseudonymous", &DataExport::ExportPseudonymous},
                       {"CloseExportPanel", &DataExport::CloseExportPanel}});
    return table;
}

}  // namespace reports
