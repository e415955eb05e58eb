/*
 * Checks an export request, then writes the table it names as CSV, JSON or a workbook. Each public
 * export function tests the format and the target before it opens an output, and returns 2 for a
 * refused request, 1 for a failed one and 0 when done. From a StoreReader the rows go straight to
 * a StreamedFile, which is put in place only after the last row. From a PrefsStore the whole text
 * is built in memory and handed to deliver(), as is the codebook in CSV or JSON. A codebook
 * workbook takes the streamed way with no store.
 */
#include "app/ExportCommand.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>

#include "platform/engine/Engine.h"
#include "platform/services/DurableFile.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/services/StreamedFile.h"
#include "platform/services/UrlOpener.h"
#include "platform/store/PrefsStore.h"
#include "platform/store/StoreReader.h"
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

// An empty data folder protects nothing. Both paths are made absolute and resolved first, so
// another spelling of the same place still matches: with the folder /d, "/d/sub/../Data.txt"
// becomes "/d/Data.txt" and is refused.
bool is_protected(const std::filesystem::path& out, const std::filesystem::path& data_folder) {
    if (data_folder.empty()) return false;
    std::error_code ignored;
    const auto target = std::filesystem::weakly_canonical(std::filesystem::absolute(out), ignored);
    const auto folder = std::filesystem::weakly_canonical(std::filesystem::absolute(data_folder), ignored);
    // Just the folder's direct children count: "/d/sub/Data.txt" may be written.
    if (target.parent_path() != folder) return false;
    const std::string name = target.filename().string();
    for (std::string_view kept : kOwnFiles)
        if (name == kept) return true;
    // The store's journal and companions, and any store moved aside.
    return name.starts_with("prefs.sqlite3");
}

namespace {

// The flags are tested in the order events, consents, plays, and the first one set wins; with none
// set the records are exported. Any format but "csv" comes out as JSON here, so format_known() has
// to run first and xlsx has to be sent elsewhere.
std::string export_content(const engine::PrefsStore& store, const ExportRequest& request) {
    const auto format = request.format == "csv" ? research::ExportFormat::csv : research::ExportFormat::json;
    // Events carry no names or free text, and consents only times, versions and
    // participant IDs, so their pseudonymous export is the same.
    if (request.events) return research::export_events(store.research_tables(), format);
    if (request.consents) return research::export_consents(store.research_tables(), format);
    if (request.plays) return research::export_plays(store.research_tables(), format);
    return reports::export_records(store, format, {.pseudonymous = request.pseudonymous});
}

// Besides the spelling of the format, this guarantees that an xlsx request has an --out: the
// workbook functions dereference request.out without testing it again.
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
        // The flush comes before the stream is tested, because a write that still sits in the
        // buffer has not failed yet. Part of the text may already be out by then, so the message
        // says "not complete" where the file branch says "nothing was exported".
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
    // The sheets are handed over as JSON text; the request's own format is "xlsx" at this point.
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
    // The suffix is added to the full name, so the draft lies in the same folder and never has the
    // target's own name: "a.xlsx" gives "a.xlsx.xlsx-draft".
    const std::filesystem::path draft = request.out->string() + ".xlsx-draft";
    std::string error;
    const bool drafted = research::write_xlsx(draft, sheets, error);
    std::string content;
    // The draft is read back so that deliver() can write the target durably like any other export.
    // The block closes the stream before the draft is removed, since some systems refuse to delete
    // an open file.
    if (drafted) {
        std::ifstream in(draft, std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::error_code ignored;
    // Done before `drafted` is tested, so that a failed workbook does not leave its draft behind
    // either.
    std::filesystem::remove(draft, ignored);
    if (!drafted) {
        log.line("export: could not write the workbook " + request.out->string() + ": " + error +
                 "; nothing was exported");
        return 1;
    }
    return deliver(content, request, log);
}

research::ExportFormat format_of(const ExportRequest& request) {
    return request.format == "csv" ? research::ExportFormat::csv : research::ExportFormat::json;
}

/// The table asked for, read from the store into `writer`; false when the store could not
/// be read to its end or the writer failed.
bool stream_table(engine::StoreReader& store, const ExportRequest& request, research::TableWriter& writer) {
    if (request.events) return research::stream_events(store, writer);
    if (request.consents) return research::stream_consents(store, writer);
    if (request.plays) return research::stream_plays(store, writer);
    return reports::stream_records(store, writer, {.pseudonymous = request.pseudonymous});
}

// Tests the flags in the same order as stream_table(). The two must agree, or a request with two
// flags set would get the heading of one table and the rows of another.
const research::ExportTable& table_of(const ExportRequest& request) {
    if (request.events) return research::events_table();
    if (request.consents) return research::consents_table();
    if (request.plays) return research::plays_table();
    return research::records_table();
}

// Only the records have columns that depend on `pseudonymous`; the same option goes to
// stream_records(), so columns and rows fit together.
std::vector<const research::ExportColumn*> columns_of(const ExportRequest& request) {
    if (!request.events && !request.consents && !request.plays)
        return reports::record_columns({.pseudonymous = request.pseudonymous});
    return research::TableWriter::all_columns(table_of(request));
}

// When a file cannot be begun the reason is logged here, so callers just return 1 on null.
std::unique_ptr<engine::StreamedFile> begin_output(const ExportRequest& request, engine::Log& log) {
    if (!request.out) return engine::StreamedFile::standard_output();
    std::string error;
    auto out = engine::StreamedFile::begin(*request.out, error);
    if (!out)
        log.line("export: could not write " + request.out->string() + ": " + error +
                 "; nothing was exported");
    return out;
}

/// The end of a streamed export: the file put in place, or what failed said (a file then
/// left as it was, its partial file removed).
int end_output(engine::StreamedFile& out, bool read, const engine::StoreReader* store,
               const ExportRequest& request, engine::Log& log) {
    const std::string outcome = request.out ? "; nothing was exported" : "; the export is not complete";
    // The store is blamed only when the output has no error of its own, because stream_table()
    // returns false for a failed writer too.
    if (out.error().empty() && !read && store) {
        log.line("export: the store could not be read to its end (" + store->problem() + ")" + outcome);
        return 1;
    }
    // finish() is reached only with `read` true, so a table cut short never replaces an existing
    // file.
    if (read && out.finish()) return 0;
    if (request.out)
        log.line("export: could not write " + request.out->string() + ": " + out.error() + outcome);
    else
        log.line("export: could not write to standard output (" + out.error() + ")" + outcome);
    return 1;
}

/// Every table as one sheet of a workbook, each written row by row as it is read, into
/// the partial file beside --out, put in place once whole.
int stream_workbook(engine::StoreReader* store, const ExportRequest& request, engine::Log& log) {
    const auto out = begin_output(request, log);
    if (!out) return 1;
    research::XlsxWorkbook book(out->draft_path());
    // Taken once, so that all sheets of the workbook carry the same export info.
    const research::ExportInfo info = research::this_export_info();
    bool read = true;
    std::string error;
    if (store) {
        // The records, then the events, the plays and the consents.
        for (int table = 0; table < 4; ++table) {
            // A copy with at most one flag set picks the table, whatever flags the request came
            // with: 0 sets none and gives the records, 2 gives the plays. The pseudonymous choice
            // is kept.
            ExportRequest asked = request;
            asked.events = table == 1;
            asked.plays = table == 2;
            asked.consents = table == 3;
            const auto sheet = book.add_sheet(table_of(asked), columns_of(asked), info);
            // A sheet that failed counts as read, so control goes on to book.close() and its error
            // instead of the message about the store.
            read = stream_table(*store, asked, *sheet) || !sheet->ok();
            if (!read || !sheet->ok()) break;
        }
    }
    const research::ExportTable& codebook = research::codebook_table();
    research::write_codebook(*book.add_sheet(codebook, research::TableWriter::all_columns(codebook), info));
    if (!read) return end_output(*out, false, store, request, log);
    // The workbook must be closed before end_output() puts the file in place, as its last parts
    // may not be written until then.
    if (!book.close(error)) {
        log.line("export: could not write the workbook " + request.out->string() + ": " + error +
                 "; nothing was exported");
        return 1;
    }
    return end_output(*out, true, store, request, log);
}

}  // namespace

int export_records(engine::StoreReader& store, const ExportRequest& request, engine::Log& log) {
    if (!format_known(request, log) || !out_allowed(request, log)) return 2;
    if (request.format == "xlsx") return stream_workbook(&store, request, log);
    const auto out = begin_output(request, log);
    if (!out) return 1;
    research::TableWriter writer(format_of(request), table_of(request), columns_of(request),
                                 research::this_export_info(),
                                 [&out](std::string_view written) { return out->write(written); });
    // As with the sheets, a writer that failed passes as read below, so a full disk is not
    // reported as an unreadable store.
    const bool read = stream_table(store, request, writer);
    return end_output(*out, read || !writer.ok(), &store, request, log);
}

int export_records(const engine::PrefsStore& store, const ExportRequest& request, engine::Log& log) {
    if (!format_known(request, log) || !out_allowed(request, log)) return 2;
    if (request.format == "xlsx") return export_workbook(&store, request, log);
    return deliver(export_content(store, request), request, log);
}

int export_codebook(const ExportRequest& request, engine::Log& log) {
    if (!format_known(request, log) || !out_allowed(request, log)) return 2;
    // With a null store the table loop is skipped and the codebook is the only sheet.
    if (request.format == "xlsx") return stream_workbook(nullptr, request, log);
    const auto format = request.format == "csv" ? research::ExportFormat::csv : research::ExportFormat::json;
    return deliver(research::export_codebook(format), request, log);
}

}  // namespace app
