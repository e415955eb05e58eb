/*
 * Exports the research data as CSV files, a workbook where one can be made, and a data package
 * describing the CSVs. A button calls `export_files`, which starts a job; `write_export` builds
 * the contents in memory and then writes them, and `export_ended` reports the result, keeps the
 * paths and, where files leave as downloads, passes them to the browser. The two job parts share
 * one `ExportOutcome`. The order of the files is a contract: records, events, plays, the optional
 * workbook, and the package last.
 */
#include "reports/DataExport.h"

#include <memory>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/services/Clock.h"
#include "platform/services/Downloads.h"
#include "platform/services/FileStamp.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Text.h"
#include "reports/FileProblemText.h"
#include "reports/JobRunner.h"
#include "reports/RecordExport.h"
#include "research/DataPackage.h"
#include "research/EventExport.h"
#include "research/ExportWorkbook.h"
#include "research/PlayExport.h"
#include "research/XlsxExport.h"

namespace reports {

namespace {

// `name` is the bare file name; the exports folder is added when the file is written.
struct ExportedFile {
    std::string name;
    std::string content;
};

/// The export's files: records, events and plays, then the data package describing them.
std::vector<ExportedFile> export_contents(const engine::PrefsStore& store, const std::string& when,
                                          bool pseudonymous) {
    const engine::ResearchTables* tables = store.research_tables();
    // The same options shape the records file and its description below, so the package lists the
    // columns that the pseudonymous file really has.
    const ExportOptions options{.pseudonymous = pseudonymous};
    const auto csv = research::ExportFormat::csv;
    // Later code reads these by position: `workbook_of`, the log line and `export_ended` expect
    // records at 0, events at 1 and plays at 2.
    std::vector<ExportedFile> files = {
        {research::export_files::records_name(when, pseudonymous), export_records(store, csv, options)},
        {research::export_files::events_name(when), research::export_events(tables, csv)},
        {research::export_files::plays_name(when), research::export_plays(tables, csv)}};
    // Built after `files` because it takes the file names from there.
    const std::vector<research::PackageFile> described = {
        {&research::records_table(), record_columns(options), files[0].name},
        {&research::events_table(), research::TableWriter::all_columns(research::events_table()),
         files[1].name},
        {&research::plays_table(), research::TableWriter::all_columns(research::plays_table()),
         files[2].name}};
    // Describes the three CSV files and not the workbook. Its own name carries no time stamp; the
    // stamp goes into the package's title text, as in "oyunlab-" followed by `when`.
    files.push_back(
        {std::string(DataExport::kPackageFile), research::data_package("oyunlab-" + when, described)});
    return files;
}

/// The workbook of the export, built from its CSV contents (as a withdrawal builds it again);
/// nothing, with the reason, when it could not be made.
std::optional<ExportedFile> workbook_of(const std::vector<ExportedFile>& csvs, const std::string& when,
                                        bool pseudonymous, const std::filesystem::path& folder,
                                        std::string& error) {
    const std::string name = research::export_file_names(when, pseudonymous).workbook;
    // The workbook is made by way of a ".partial" file in the exports folder, so that folder has
    // to exist before this call.
    auto bytes = research::workbook_from_csvs(folder / (name + ".partial"), csvs[0].content, csvs[1].content,
                                              csvs[2].content, error);
    if (!bytes) return std::nullopt;
    return ExportedFile{name, std::move(*bytes)};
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

bool DataExport::writes_name(const std::string& name) {
    return research::export_files::is_written_name(name);
}

void DataExport::ExportWithNames() {
    export_files(false);
}

void DataExport::ExportPseudonymous() {
    export_files(true);
}

// The panel closes even when the job is then refused. A refusal returns before `started`, so it
// leaves no export open in the run's count of jobs.
void DataExport::export_files(bool pseudonymous) {
    CloseExportPanel();
    if (jobs && !jobs->allows("an export")) return;
    // A job of the supervisor's: one not done is the run's failure too (its exit code).
    engine::current().jobs().started("export");
    // Taken once, before the job runs, so the file names, the package and the message carry the
    // same time however long the work takes.
    const std::string when = engine::local_file_stamp(engine::clock().now().when);
    // Both lambdas hold this pointer, which keeps the outcome alive after this function has
    // returned.
    auto outcome = std::make_shared<ExportOutcome>();
    // `work` does not capture `this`: `write_export` gets what it needs from the job and its
    // arguments, and touches no member. `done` does capture it, to set the paths and the status
    // text.
    run_job(jobs, {.name = "export",
                   .doing = "Dışa aktarılıyor",
                   .writes_store = false,
                   .work = [outcome, when, pseudonymous](
                               JobContext& job) { write_export(job, when, pseudonymous, *outcome); },
                   .done = [this, outcome, pseudonymous](
                               bool on_screen) { export_ended(*outcome, pseudonymous, on_screen); }});
}

// The job's part: every file whole or none, beside the game where it can be.
void DataExport::write_export(JobContext& job, const std::string& when, bool pseudonymous,
                              ExportOutcome& outcome) {
    // The job's own log, files and store are used here instead of the engine's.
    engine::Log& log = job.log;
    engine::Files& files = job.files;
    const std::filesystem::path folder = files.data_folder() / kFolder;
    // A real folder of the data folder, never one a link points to.
    if (!files.make_folder(kFolder)) {
        log.line("export: nothing was exported: the exports folder " + folder.string() + " cannot be used");
        outcome.screen_text = "Dışa aktarılamadı: " + file_problem_text(files.last_problem()) + ".";
        return;
    }
    // The contents are complete before the first file is written, so a workbook that fails leaves
    // no CSV behind.
    std::vector<ExportedFile> contents = export_contents(*job.store, when, pseudonymous);
    // For a spreadsheet: the same tables in one workbook.
    if (research::xlsx_available()) {
        std::string error;
        auto workbook = workbook_of(contents, when, pseudonymous, folder, error);
        if (!workbook) {
            log.line("export: nothing was exported: the workbook could not be made: " + error);
            outcome.screen_text = "Dışa aktarılamadı: Excel çalışma kitabı yazılamadı.";
            return;
        }
        // Position 3 is just before the package. With a workbook the order is records, events,
        // plays, workbook, package; without one the package itself is at 3.
        contents.insert(contents.begin() + 3, std::move(*workbook));
    }
    // `files` takes names relative to the data folder, while `outcome.written` keeps full paths.
    const auto in_folder = [](const std::string& name) { return std::string(kFolder) + "/" + name; };
    // Each file whole or not at all: a crash leaves a partial file that the next start removes.
    for (const ExportedFile& file : contents) {
        if (files.write_text(in_folder(file.name), file.content)) {
            outcome.written.push_back(folder / file.name);
            continue;
        }
        // Read before the removals below, which go through the same `files` object and could
        // replace the last problem.
        const std::string why = file_problem_text(files.last_problem());
        // Half an export is none: the files written go again when the others could not follow.
        for (const auto& done : outcome.written) files.remove(in_folder(done.filename().string()));
        // The paths now name removed files, so they must not reach a reader of the outcome.
        outcome.written.clear();
        log.line("export: nothing was exported to " + folder.string());
        outcome.screen_text = "Dışa aktarılamadı: " + why + ".";
        return;
    }
    // Set once the whole list is written; `export_ended` relies on it before indexing `written`.
    outcome.exported = true;
    // A workbook that was available but failed has already returned above, so true here means that
    // `written[3]` is the workbook.
    const bool workbook = research::xlsx_available();
    const auto& written = outcome.written;
    log.line("export: wrote " + written[0].string() + ", " + written[1].string() + ", " +
             written[2].string() + (workbook ? ", " + written[3].string() : std::string()) + " and " +
             std::string(kPackageFile) + (pseudonymous ? " without names and notes" : ""));
    outcome.screen_text = "Dışa aktarıldı" + std::string(pseudonymous ? " (adlar olmadan)" : "") +
                          ". Klasör: " + folder.string() + "\n3 CSV, 1 Excel (.xlsx) dosyası ve " +
                          std::string(kPackageFile) + " (" + when + ")";
}

void DataExport::export_ended(const ExportOutcome& outcome, bool pseudonymous, bool on_screen) {
    // Reported before the screen check, so an export counts as done or failed even when the data
    // screen is gone.
    engine::current().jobs().ended("export", outcome.exported);
    // A failed export leaves the paths of the last successful one in place.
    if (outcome.exported) {
        records_file_ = outcome.written[0];
        events_file_ = outcome.written[1];
        plays_file_ = outcome.written[2];
        if (research::xlsx_available()) workbook_file_ = outcome.written[3];
    }
    if (!on_screen) return;
    // A failed export skips this branch in the browser too and shows its reason as text below.
    if (outcome.exported && engine::files_leave_as_downloads()) {
        hand_to_browser(outcome.written, pseudonymous);
        return;
    }
    say(outcome.screen_text);
}

// Offers the files in written order and stops at the first refusal; those already offered are not
// taken back, and the message names the one that failed.
void DataExport::hand_to_browser(const std::vector<std::filesystem::path>& written, bool pseudonymous) {
    constexpr std::string_view kCsv = "text/csv;charset=utf-8";
    constexpr std::string_view kJson = "application/json";
    constexpr std::string_view kXlsx = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet";
    for (const auto& file : written) {
        // The package is known by its fixed name and the workbook by its extension; whatever
        // remains is sent as CSV.
        const bool package = file.filename() == kPackageFile;
        const bool workbook = file.extension() == ".xlsx";
        if (engine::offer_download(file, file.filename().string(), package ? kJson : workbook ? kXlsx : kCsv))
            continue;
        engine::log().line("export: " + file.filename().string() + " could not be handed to the browser");
        say("İndirilemedi: " + file.filename().string() + ". Yeniden deneyin.");
        return;
    }
    engine::log().line("export: every file handed to the browser as downloads");
    say("İndirildi" + std::string(pseudonymous ? " (adlar olmadan)" : "") + ": " +
        written[0].filename().string() + ", olaylar, oyunlar" +
        (research::xlsx_available() ? ", Excel (.xlsx) dosyası" : std::string()) + " ve " +
        std::string(kPackageFile) + "\nTarayıcının İndirilenler klasörüne bakın.");
}

// The view points at string literals, so it stays valid after the return.
std::string_view DataExport::panel_explanation() {
    // The same test decides in `export_ended` whether files are downloaded, so the panel promises
    // what the export then does.
    if (engine::files_leave_as_downloads())
        return "Oturum kayıtları, olaylar ve oyunlar CSV dosyası olarak ve Excel için bir arada bir .xlsx "
               "dosyası olarak indirilir (tarayıcının İndirilenler klasörüne). "
               "Adlar olmadan: çocukların adları ve notları dosyaya girmez. Yedekle: tüm verilerin bir "
               "kopyası indirilir.";
    return "Oturum kayıtları, olaylar ve oyunlar CSV dosyası olarak ve Excel için bir arada bir .xlsx "
           "dosyası olarak veri klasöründeki \"exports\" klasörüne yazılır. Adlar olmadan: çocukların "
           "adları ve notları dosyaya girmez. Yedekle: tüm verilerin bir kopyası aynı klasöre yazılır.";
}

// Without a status text wired, the message is dropped; the log lines are written separately by the
// callers.
void DataExport::say(std::string text) {
    if (statusText) statusText->text = std::move(text);
}

const engine::Operations& DataExport::operations() const {
    // Built at the first call and shared by later ones. The names are plain texts, so renaming a
    // method leaves its operation name unchanged.
    static const auto table = engine::Operations::of<DataExport>(
        "DataExport", {{"OpenExportPanel", &DataExport::OpenExportPanel},
                       {"ExportWithNames", &DataExport::ExportWithNames},
                       {"ExportPseudonymous", &DataExport::ExportPseudonymous},
                       {"CloseExportPanel", &DataExport::CloseExportPanel}});
    return table;
}

}  // namespace reports
