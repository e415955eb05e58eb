#include "app/ExportCommand.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>

#include "platform/engine/Engine.h"
#include "platform/services/DurableFile.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/services/UrlOpener.h"
#include "platform/store/PrefsStore.h"
#include "records/Keys.h"
#include "reports/RecordExport.h"
#include "research/Codebook.h"
#include "research/ConsentExport.h"
#include "research/EventExport.h"
#include "research/PlayExport.h"
#include "research/XlsxExport.h"

namespace app {

namespace {

// The files of the data folder that an export must never replace.
constexpr std::string_view kOwnFiles[] = {
    "prefs.sqlite3", "oyunlab.lock",   "oyunlab.log",           "Data.txt",
    "oyunlab.toml",  "DataCopied.txt", engine::kOpenedLinksFile};

}  // namespace

bool is_protected(const std::filesystem::path& out, const std::filesystem::path& data_folder) {
    if (data_folder.empty()) return false;
    std::error_code ignored;
    const auto target = std::filesystem::weakly_canonical(std::filesystem::absolute(out), ignored);
    const auto folder = std::filesystem::weakly_canonical(std::filesystem::absolute(data_folder), ignored);
    if (target.parent_path() != folder) return false;
    const std::string name = target.filename().string();
    for (std::string_view kept : kOwnFiles)
        if (name == kept) return true;
    // The store's journal and companions, and any store moved aside.
    return name.starts_with("prefs.sqlite3");
}

namespace {

std::string export_content(const engine::PrefsStore& store, const ExportRequest& request) {
    const auto format = request.format == "csv" ? research::ExportFormat::csv : research::ExportFormat::json;
    // Events carry no names or free text, and consents only times, versions and
    // participant IDs, so their pseudonymous export is the same.
    if (request.events) return research::export_events(store.research_tables(), format);
    if (request.consents) return research::export_consents(store.research_tables(), format);
    if (request.plays) return research::export_plays(store.research_tables(), format);
    return reports::export_records(store, format, {.pseudonymous = request.pseudonymous});
}

bool format_known(const ExportRequest& request, engine::Log& log) {
    if (request.format == "csv" || request.format == "json") return true;
    if (request.format == "xlsx") {
        if (request.out) return true;
        log.line(
            "export: --format xlsx writes a workbook file; give it --out FILE.xlsx; nothing was exported");
        return false;
    }
    log.line("export: unknown format \"" + request.format + "\"; use --format csv, json or xlsx");
    return false;
}

int deliver(const std::string& content, const ExportRequest& request, engine::Log& log) {
    if (!request.out) {
        std::cout << content << std::flush;
        if (std::cout) return 0;
        log.line("export: could not write to standard output; the export is not complete");
        return 1;
    }
    std::string error;
    if (!engine::write_file_durably(*request.out, content, error)) {
        log.line("export: could not write " + request.out->string() + ": " + error +
                 "; nothing was exported");
        return 1;
    }
    return 0;
}

bool out_allowed(const ExportRequest& request, engine::Log& log) {
    if (!request.out || !is_protected(*request.out, request.data_folder)) return true;
    log.line("export: " + request.out->string() +
             " is one of the data folder's own files; choose another --out; nothing was exported");
    return false;
}

/// Every table as one sheet of a workbook, written beside --out and then put in its place
/// whole, as the other formats are.
int export_workbook(const engine::PrefsStore* store, const ExportRequest& request, engine::Log& log) {
    const auto json = research::ExportFormat::json;
    std::vector<research::XlsxSheet> sheets;
    if (store) {
        const engine::ResearchTables* tables = store->research_tables();
        sheets = {{&research::records_table(),
                   reports::export_records(*store, json, {.pseudonymous = request.pseudonymous})},
                  {&research::events_table(), research::export_events(tables, json)},
                  {&research::plays_table(), research::export_plays(tables, json)},
                  {&research::consents_table(), research::export_consents(tables, json)}};
    }
    sheets.push_back({&research::codebook_table(), research::export_codebook(json)});
    const std::filesystem::path draft = request.out->string() + ".xlsx-draft";
    std::string error;
    const bool drafted = research::write_xlsx(draft, sheets, error);
    std::string content;
    if (drafted) {
        std::ifstream in(draft, std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::error_code ignored;
    std::filesystem::remove(draft, ignored);
    if (!drafted) {
        log.line("export: could not write the workbook " + request.out->string() + ": " + error +
                 "; nothing was exported");
        return 1;
    }
    return deliver(content, request, log);
}

}  // namespace

int export_records(const engine::PrefsStore& store, const ExportRequest& request, engine::Log& log) {
    if (!format_known(request, log) || !out_allowed(request, log)) return 2;
    if (request.format == "xlsx") return export_workbook(&store, request, log);
    return deliver(export_content(store, request), request, log);
}

int export_codebook(const ExportRequest& request, engine::Log& log) {
    if (!format_known(request, log) || !out_allowed(request, log)) return 2;
    if (request.format == "xlsx") return export_workbook(nullptr, request, log);
    const auto format = request.format == "csv" ? research::ExportFormat::csv : research::ExportFormat::json;
    return deliver(research::export_codebook(format), request, log);
}

}  // namespace app
