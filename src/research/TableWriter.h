#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "research/ExportColumns.h"

namespace research {

enum class ExportFormat { csv, json };

/// What every export says once about where and by what it was written.
struct ExportInfo {
    std::string time_zone;    ///< IANA name; empty: unknown
    std::string app_version;  ///< of the application writing the export
};

/// This device's time zone and this application's version.
ExportInfo this_export_info();

/// Writes one export table, row by row, cell by cell in the order of its columns.
///
/// CSV: UTF-8 without BOM, a header row, CRLF, RFC 4180 quoting; each row ends with the
/// export_info_columns(); a missing value is an empty field, a number is unquoted, and a
/// text that a spreadsheet would run as a formula (beginning with =, +, -, @, tab or CR) is
/// written as OWASP advises: quoted, with a ' in front.
/// JSON: one object, {"table", "time_zone", "app_version", "rows": [objects keyed by the
/// column names]}, a missing value null, numbers as numbers; texts that are not UTF-8 get
/// U+FFFD rather than failing the export.
class TableWriter {
public:
    TableWriter(ExportFormat format, const ExportTable& table, std::vector<const ExportColumn*> columns,
                ExportInfo info);

    void integer(std::int64_t value);
    void number(double value);
    void text(std::string_view value);
    /// A text, or missing when empty.
    void text_or_missing(std::string_view value);
    void missing();
    void end_row();
    /// The whole export; the writer is spent.
    std::string finish();
    /// What is written so far, handed over (an export streamed in parts): finish() then
    /// gives the rest.
    std::string take_written() { return std::exchange(out_, {}); }

    /// The columns to write: all of the table's.
    static std::vector<const ExportColumn*> all_columns(const ExportTable& table);

private:
    void begin_cell();
    void write_csv_header();

    ExportFormat format_;
    std::string_view table_name_;
    std::vector<const ExportColumn*> columns_;
    ExportInfo info_;
    std::string out_;
    std::size_t cell_ = 0;
    bool any_row_ = false;
};

}  // namespace research
