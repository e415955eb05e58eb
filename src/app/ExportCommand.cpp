#include "app/ExportCommand.h"

#include <fstream>
#include <iostream>
#include <system_error>

#include "platform/engine/Engine.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "records/Keys.h"
#include "reports/RecordExport.h"
#include "reports/ReportText.h"
#include "research/ChildTraces.h"
#include "research/ConsentExport.h"
#include "research/EventExport.h"
#include "research/Withdrawal.h"

namespace app {

namespace {

bool write_whole_file(const std::filesystem::path& path, const std::string& content, engine::Log& log) {
    std::filesystem::path partial = path;
    partial += ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(content.data(), static_cast<std::streamsize>(content.size()));
        file.flush();
        if (!file) {
            log.line("export: could not write " + partial.string() + "; nothing was exported");
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    if (error) {
        log.line("export: could not move the export to " + path.string() + ": " + error.message());
        std::filesystem::remove(partial, error);
        return false;
    }
    return true;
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
    const std::string content = export_content(store, request);
    if (!request.out) {
        std::cout << content << std::flush;
        return std::cout ? 0 : 1;
    }
    return write_whole_file(*request.out, content, log) ? 0 : 1;
}

int withdraw(engine::PrefsStore& store, const std::string& participant, engine::Log& log) {
    const auto withdrawn = research::withdraw_participant(store, participant, log);
    if (!withdrawn) return 1;
    // The report file and the other files of the folder must not keep the child either.
    std::string exit_time, day_time;
    reports::write_report_file(store.get_int(records::key::Session), exit_time, day_time);
    if (!research::scrub_child_traces(engine::files().data_folder(), withdrawn->traces, log)) return 1;
    return 0;
}

}  // namespace app
