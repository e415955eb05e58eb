/*
 * Turns table rows into one CSV or JSON text, built up in a single buffer. The constructor writes
 * the opening; after it the caller gives one value for each column, in column order, then
 * end_row(), and finish() closes the text. Each value first passes begin_cell(), which uses the
 * count of cells in the row to choose the separator or key. When a flush was given, the buffer is
 * handed over at row ends once it is large enough, and the remainder at finish().
 */
#include "research/TableWriter.h"

#include <nlohmann/json.hpp>

#include <charconv>

#include "platform/services/Device.h"
#include "platform/services/JsonText.h"
#include "platform/services/TimeZone.h"
#include "research/CsvField.h"

namespace research {

namespace {

void append_integer(std::string& out, std::int64_t number) {
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the buffer holds any
    // number.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
}

// Shortest text that reads back to the same double.
void append_real(std::string& out, double number) {
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    out.append(digits, end);
}

}  // namespace

ExportInfo this_export_info() {
    return {engine::device_time_zone(), engine::device().app_version};
}

std::vector<const ExportColumn*> TableWriter::all_columns(const ExportTable& table) {
    std::vector<const ExportColumn*> columns;
    for (const ExportColumn& column : table.columns) columns.push_back(&column);
    return columns;
}

// The columns are kept as pointers and read again for the keys of each JSON row, so the columns
// behind them must outlive the writer.
TableWriter::TableWriter(ExportFormat format, const ExportTable& table,
                         std::vector<const ExportColumn*> columns, ExportInfo info, Flush flush)
    : format_(format),
      table_name_(table.name),
      columns_(std::move(columns)),
      info_(std::move(info)),
      flush_(std::move(flush)) {
    if (format_ == ExportFormat::csv) {
        write_csv_header();
        return;
    }
    out_ += "{\"table\": ";
    engine::append_json_text(out_, table_name_);
    out_ += ", \"time_zone\": ";
    if (info_.time_zone.empty())
        out_ += "null";
    else
        engine::append_json_text(out_, info_.time_zone);
    out_ += ", \"app_version\": ";
    engine::append_json_text(out_, info_.app_version);
    out_ += ", \"rows\": [";
}

void TableWriter::write_csv_header() {
    bool first = true;
    auto name = [&](std::string_view column) {
        if (!first) out_ += ',';
        first = false;
        out_ += column;
    };
    for (const ExportColumn* column : columns_) name(column->name);
    for (const ExportColumn& column : export_info_columns()) name(column.name);
    out_ += "\r\n";
}

// In JSON the first cell of a row opens the object, after a comma when a row came before; later
// cells add a comma of their own. Names go out unescaped, and at() throws for a cell past the last
// column.
void TableWriter::begin_cell() {
    if (format_ == ExportFormat::csv) {
        if (cell_) out_ += ',';
    } else {
        if (cell_ == 0) out_ += any_row_ ? ",\n  {" : "\n  {";
        if (cell_) out_ += ", ";
        out_ += '"';
        out_ += columns_.at(cell_)->name;
        out_ += "\": ";
    }
    ++cell_;
}

void TableWriter::integer(std::int64_t value) {
    begin_cell();
    append_integer(out_, value);
}

void TableWriter::number(double value) {
    begin_cell();
    append_real(out_, value);
}

void TableWriter::text(std::string_view value) {
    begin_cell();
    if (format_ == ExportFormat::csv)
        append_guarded_csv_field(out_, value);
    else
        engine::append_json_text(out_, value);
}

void TableWriter::text_or_missing(std::string_view value) {
    if (value.empty())
        missing();
    else
        text(value);
}

void TableWriter::missing() {
    begin_cell();
    if (format_ == ExportFormat::json) out_ += "null";
}

void TableWriter::end_row() {
    if (format_ == ExportFormat::csv) {
        out_ += ',';
        append_guarded_csv_field(out_, info_.time_zone);
        out_ += ',';
        append_guarded_csv_field(out_, info_.app_version);
        out_ += "\r\n";
    } else {
        out_ += '}';
    }
    cell_ = 0;
    // Kept apart from the buffer, which a flush may have emptied: the next JSON row still needs
    // its leading comma.
    any_row_ = true;
    flush_if_full();
}

void TableWriter::flush_if_full() {
    // Pieces of this size keep the writes few and the memory small.
    constexpr std::size_t kPiece = 256 * 1024;
    if (!flush_ || out_.size() < kPiece) return;
    // After the first failure the flush is not called again, but the buffer is still emptied, so
    // memory stays bounded until the caller looks at ok().
    flushed_ok_ = flushed_ok_ && flush_(out_);
    out_.clear();
}

std::string TableWriter::finish() {
    if (format_ == ExportFormat::json) out_ += any_row_ ? "\n]}\n" : "]}\n";
    if (!flush_) return std::move(out_);
    flushed_ok_ = flushed_ok_ && flush_(out_);
    out_.clear();
    return {};
}

}  // namespace research
