#include "reports/DataExport.h"

#include <fstream>
#include <system_error>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Clock.h"
#include "platform/services/DurableFile.h"
#include "platform/services/FileStamp.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Text.h"
#include "reports/RecordExport.h"
#include "research/EventExport.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/FileDownload.h"
#endif

namespace reports {

namespace {

bool write_whole_file(const std::filesystem::path& path, const std::string& content, engine::Log& log) {
    std::string error;
    if (engine::write_file_durably(path, content, error)) return true;
    log.line("export: could not write " + path.string() + ": " + error + "; nothing was exported");
    return false;
}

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
    const std::filesystem::path folder = engine::files().data_folder() / kFolder;
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        log.line("export: could not make the folder " + folder.string() + ": " + error.message());
        say("Dışa aktarılamadı: " + folder.string() + " klasörü oluşturulamadı.");
        return;
    }
    const std::string when = engine::local_file_stamp(engine::clock().now().when);
    const std::string kind = pseudonymous ? "-adsiz" : "";
    const auto records = folder / ("oyunlab-kayitlar" + kind + "-" + when + ".csv");
    const auto events = folder / ("oyunlab-olaylar-" + when + ".csv");
    const engine::PrefsStore& store = engine::prefs();
    if (!write_whole_file(records, export_csv(store, {.pseudonymous = pseudonymous}), log) ||
        !write_whole_file(events, events_content(store), log)) {
        say("Dışa aktarılamadı: dosyalar " + folder.string() + " klasörüne yazılamadı.");
        return;
    }
    records_file_ = records;
    events_file_ = events;
    log.line("export: wrote " + records.string() + " and " + events.string() +
             (pseudonymous ? " without names and notes" : ""));
#ifdef __EMSCRIPTEN__
    // A page's folder lives only inside the page: the files go to the browser's downloads.
    hand_to_browser(records, events, pseudonymous);
    return;
#endif
    say("Dışa aktarıldı" + std::string(pseudonymous ? " (adlar olmadan)" : "") + ". Klasör: " +
        folder.string() + "\nDosyalar: " + records.filename().string() + " ve " + events.filename().string());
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
