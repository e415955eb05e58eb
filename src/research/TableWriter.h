#pragma once

#include <cstdint>
#include <functional>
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
///
/// Given a `Flush`, the writer hands what it wrote to it every few rows and keeps no more
/// than that in memory: finish() then hands over the rest and returns nothing. Once the
/// flush says it failed, ok() is false and the rest is dropped.
class TableWriter {
public:
    using Flush = std::function<bool(std::string_view written)>;

    TableWriter(ExportFormat format, const ExportTable& table, std::vector<const ExportColumn*> columns,
                ExportInfo info, Flush flush = {});
    virtual ~TableWriter() = default;

    virtual void integer(std::int64_t value);
    virtual void number(double value);
    virtual void text(std::string_view value);
    /// A text, or missing when empty.
    void text_or_missing(std::string_view value);
    virtual void missing();
    virtual void end_row();
    /// The whole export (nothing when flushed); the writer is spent.
    virtual std::string finish();
    /// False once what was written could not be kept (the flush failed, a sheet is full);
    /// an exporter then stops reading.
    virtual bool ok() const { return flushed_ok_; }
    /// What is written so far, handed over (an export streamed in parts): finish() then
    /// gives the rest.
    std::string take_written() { return std::exchange(out_, {}); }

    /// The columns to write: all of the table's.
    static std::vector<const ExportColumn*> all_columns(const ExportTable& table);

protected:
    /// For a writer of another form (a workbook sheet) that writes its cells itself.
    explicit TableWriter(std::vector<const ExportColumn*> columns) : columns_(std::move(columns)) {}
    const std::vector<const ExportColumn*>& columns() const { return columns_; }

private:
    void flush_if_full();
    void begin_cell();
    void write_csv_header();

    ExportFormat format_ = ExportFormat::csv;
    std::string_view table_name_;
    std::vector<const ExportColumn*> columns_;
    ExportInfo info_;
    std::string out_;
    std::size_t cell_ = 0;
    bool any_row_ = false;
    Flush flush_;
    bool flushed_ok_ = true;
};

}  // namespace research
