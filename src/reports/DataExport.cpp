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
#include "research/DataPackage.h"
#include "research/EventExport.h"
#include "research/PlayExport.h"

namespace reports {

namespace {

bool write_whole_file(const std::filesystem::path& path, const std::string& content, engine::Log& log) {
    std::string error;
    if (engine::write_file_durably(path, content, error)) return true;
    log.line("export: could not write " + path.string() + ": " + error + "; nothing was exported");
    return false;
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
    const auto plays = folder / ("oyunlab-oyunlar-" + when + ".csv");
    const auto package = folder / kPackageFile;
    const engine::PrefsStore& store = engine::prefs();
    const engine::ResearchTables* tables = store.research_tables();
    const ExportOptions options{.pseudonymous = pseudonymous};
    const std::vector<research::PackageFile> described = {
        {&research::records_table(), record_columns(options), records.filename().string()},
        {&research::events_table(), research::TableWriter::all_columns(research::events_table()),
         events.filename().string()},
        {&research::plays_table(), research::TableWriter::all_columns(research::plays_table()),
         plays.filename().string()}};
    const auto csv = research::ExportFormat::csv;
    if (!write_whole_file(records, export_records(store, csv, options), log) ||
        !write_whole_file(events, research::export_events(tables, csv), log) ||
        !write_whole_file(plays, research::export_plays(tables, csv), log) ||
        !write_whole_file(package, research::data_package("oyunlab-" + when, described), log)) {
        say("Dışa aktarılamadı: dosyalar " + folder.string() + " klasörüne yazılamadı.");
        return;
    }
    records_file_ = records;
    events_file_ = events;
    plays_file_ = plays;
    log.line("export: wrote " + records.string() + ", " + events.string() + ", " + plays.string() + " and " +
             package.filename().string() + (pseudonymous ? " without names and notes" : ""));
    say("Dışa aktarıldı" + std::string(pseudonymous ? " (adlar olmadan)" : "") + ". Klasör: " + folder.string() +
        "\n3 CSV dosyası (" + when + ") ve " + std::string(kPackageFile));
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
