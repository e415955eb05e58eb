/*
 * Turns an export's CSV contents into one XLSX workbook and rebuilds that workbook when its CSV
 * files have changed. Each CSV is parsed into typed JSON rows, the JSON goes to the sheet writer
 * together with the codebook, and the finished draft is read back as bytes and deleted. Cleaning
 * starts from the workbook's name alone: the name yields the stamp, the stamp yields the CSV
 * names, and their present contents replace what the workbook held.
 */
#include "research/ExportWorkbook.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <fstream>
#include <regex>
#include <system_error>
#include <vector>

#include "research/ChildMarks.h"
#include "research/Codebook.h"
#include "research/CsvField.h"
#include "research/ErasureFiles.h"
#include "research/ExportFiles.h"
#include "research/XlsxExport.h"

namespace research {

namespace {

const ExportColumn* column_named(const ExportTable& table, std::string_view name) {
    for (const ExportColumn& column : table.columns)
        if (column.name == name) return &column;
    return nullptr;
}

// A number counts only when the whole field is consumed, so "12a" stays text. In an integer column
// "2.5" fails the first parse, which stops at the point, and is kept as the double 2.5 instead of
// being lost.
nlohmann::ordered_json number_or_text(std::string_view field, ColumnType type) {
    if (type == ColumnType::integer) {
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
        if (error == std::errc{} && end == field.data() + field.size()) return value;
    }
    if (type == ColumnType::integer || type == ColumnType::number) {
        double value = 0;
        const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
        if (error == std::errc{} && end == field.data() + field.size()) return value;
    }
    return std::string(unguarded_csv_text(field));
}

nlohmann::ordered_json typed(const ExportColumn* column, std::string_view field) {
    if (field.empty()) return nullptr;
    return number_or_text(field, column ? column->type : ColumnType::string);
}

bool is_export_fact(std::string_view name) {
    for (const ExportColumn& fact : export_info_columns())
        if (fact.name == name) return true;
    return false;
}

}  // namespace

ExportFileNames export_file_names(std::string_view stamp, bool pseudonymous) {
    const std::string when(stamp);
    return {export_files::records_name(when, pseudonymous), export_files::events_name(when),
            export_files::plays_name(when), export_files::workbook_name(when, pseudonymous)};
}

std::optional<ExportFileNames> export_of_workbook(std::string_view workbook) {
    // Must follow export_files::workbook_name. Group 1 tells whether the export was pseudonymous
    // and group 2 is the stamp, which is all export_file_names needs to give the CSV names.
    static const std::regex kName(R"(oyunlab-tablolar(-adsiz)?-([0-9]{8}-[0-9]{6})\.xlsx)");
    std::match_results<std::string_view::const_iterator> found;
    if (!std::regex_match(workbook.begin(), workbook.end(), found, kName)) return std::nullopt;
    return export_file_names(found[2].str(), found[1].matched);
}

std::string csv_as_json(const ExportTable& table, std::string_view csv) {
    const std::vector<CsvRecord> records = csv_records(csv);
    nlohmann::ordered_json document = {{"table", std::string(table.name)}};
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    if (!records.empty()) {
        std::vector<std::string> header = records.front().fields;
        std::vector<const ExportColumn*> columns;
        // Runs parallel to the header. A name the table does not know gets a null pointer, and
        // typed() then reads its fields as text.
        for (const std::string& name : header) columns.push_back(column_named(table, name));
        for (std::size_t r = 1; r < records.size(); ++r) {
            const auto& fields = records[r].fields;
            nlohmann::ordered_json row = nlohmann::ordered_json::object();
            for (std::size_t c = 0; c < header.size(); ++c) {
                // A row shorter than the header reads as empty fields at its end, which become
                // null; fields beyond the header are ignored.
                const std::string_view field =
                    c < fields.size() ? std::string_view(fields[c]) : std::string_view();
                // The export's facts go once into the header, as the JSON export has them.
                if (is_export_fact(header[c])) {
                    const std::string key = header[c] == "time_zone" ? "time_zone" : "app_version";
                    // The first data row's value stands for the whole export. A CSV with only a
                    // header line therefore yields neither fact.
                    if (!document.contains(key)) document[key] = typed(nullptr, field);
                    continue;
                }
                row[header[c]] = typed(columns[c], field);
            }
            rows.push_back(std::move(row));
        }
    }
    // The object keeps insertion order, so adding the rows last puts the facts before them.
    document["rows"] = std::move(rows);
    return document.dump();
}

// The caller must pass `error` empty: text already in it makes the result nothing even when the
// workbook was written.
std::optional<std::string> workbook_from_csvs(const std::filesystem::path& draft, std::string_view records,
                                              std::string_view events, std::string_view plays,
                                              std::string& error) {
    const std::vector<XlsxSheet> sheets = {{&records_table(), csv_as_json(records_table(), records)},
                                           {&events_table(), csv_as_json(events_table(), events)},
                                           {&plays_table(), csv_as_json(plays_table(), plays)},
                                           {&codebook_table(), export_codebook(ExportFormat::json)}};
    const bool written = write_xlsx(draft, sheets, error);
    std::string bytes;
    if (written) {
        std::ifstream in(draft, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (!in.good() && !in.eof()) error = "the workbook written could not be read back";
    }
    // The draft goes whether or not the writing succeeded, and a failure to remove it does not
    // change the result.
    std::error_code ignored;
    std::filesystem::remove(draft, ignored);
    if (!written || !error.empty()) return std::nullopt;
    return bytes;
}

std::optional<std::string> clean_workbook(const std::filesystem::path& folder, const std::string& name) {
    // Its CSV files lie beside it, in exports/ or in a folder inside it.
    const std::filesystem::path exports = (folder / name).parent_path();
    // The pattern must match the whole string, so only the file name is passed; a leading
    // "exports/" would make it fail.
    const auto names = export_of_workbook((folder / name).filename().string());
    if (!names)
        return std::string(
            "it is a workbook the program did not write on the data screen and cannot read "
            "back; remove it or the withdrawn child's rows from it");
    const auto records = read_regular(exports / names->records);
    const auto events = read_regular(exports / names->events);
    const auto plays = read_regular(exports / names->plays);
    // One unreadable CSV is enough to remove the workbook, since a sheet could not be rebuilt
    // without it.
    if (!records || !events || !plays) return remove_name(folder / name);
    std::string error;
    const auto bytes = workbook_from_csvs(folder / (name + ".partial"), *records, *events, *plays, error);
    if (!bytes) return "it could not be built again from its CSV files: " + error;
    // The old workbook is replaced only once all the new bytes are in memory, so a failed build
    // leaves it as it was and returns the reason.
    return replace_regular(folder / name, *bytes);
}

}  // namespace research
