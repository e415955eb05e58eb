#include "app/ExportCommand.h"

#include <fstream>
#include <iostream>
#include <system_error>

#include "platform/engine/Engine.h"
#include "platform/services/DurableFile.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/services/UrlOpener.h"
#include "platform/store/PrefsStore.h"
#include "records/Keys.h"
#include "reports/RecordExport.h"
#include "research/ConsentExport.h"
#include "research/EventExport.h"

namespace app {

namespace {

// The files of the data folder that an export must never replace.
constexpr std::string_view kOwnFiles[] = {
    "prefs.sqlite3", "oyunlab.lock",   "oyunlab.log",           "Data.txt",
    "oyunlab.toml",  "DataCopied.txt", engine::kOpenedLinksFile};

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

std::string export_content(const engine::PrefsStore& store, const ExportRequest& request) {
    const bool csv = request.format == "csv";
    if (request.events) {
        // Events carry no names or free text, so the pseudonymous export is the same.
        const engine::ResearchTables* tables = store.research_tables();
        if (!tables) return csv ? research::events_csv_header() : "[]\n";
        return csv ? research::events_csv(*tables) : research::events_json(*tables);
    }
    if (request.consents) {
        // Consents hold times, versions and participant IDs only.
        const engine::ResearchTables* tables = store.research_tables();
        return csv ? research::consents_csv(tables) : research::consents_json(tables);
    }
    const reports::ExportOptions options{.pseudonymous = request.pseudonymous};
    return csv ? reports::export_csv(store, options) : reports::export_json(store, options);
}

}  // namespace

int export_records(const engine::PrefsStore& store, const ExportRequest& request, engine::Log& log) {
    if (request.format != "csv" && request.format != "json") {
        log.line("export: unknown format \"" + request.format + "\"; use --format csv or --format json");
        return 2;
    }
    if (request.out && is_protected(*request.out, request.data_folder)) {
        log.line("export: " + request.out->string() +
                 " is one of the data folder's own files; choose another --out; nothing was exported");
        return 2;
    }
    const std::string content = export_content(store, request);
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

}  // namespace app
