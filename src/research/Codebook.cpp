/*
 * Builds the data dictionary from column descriptions and writes it through the same TableWriter
 * as a data export. export_codebook makes a writer for the codebook's own table and passes it to
 * write_codebook, which turns each column into one row with describe and then finishes the writer.
 * A caller that brings its own writer starts at write_codebook and gets it back finished.
 */
#include "research/Codebook.h"

namespace research {

namespace {

// Cells go out by position, so these eight calls must keep the column order of codebook_table().
// Unit, values, screen word and key may be empty and then become missing cells.
void describe(TableWriter& writer, std::string_view table, const ExportColumn& column) {
    writer.text(table);
    writer.text(column.name);
    writer.text(type_name(column.type));
    writer.text_or_missing(column.unit);
    // Every value may be missing where the column says so: an empty CSV field, a JSON null.
    writer.text_or_missing(column.values);
    writer.text(column.meaning);
    writer.text_or_missing(column.screen_word);
    writer.text_or_missing(column.key);
    writer.end_row();
}

// What holds for every column of every export.
constexpr ExportColumn kConventions[] = {
    {"*", ColumnType::string, "", "an empty field in CSV, null in JSON",
     "a missing value: not measured, not given or not known (the column's values say which)"},
    {"*", ColumnType::string, "",
     "CSV: a text beginning with =, +, -, @, a tab or a carriage return is written with a ' in front (and "
     "quoted) so that no spreadsheet runs it as a formula (CWE-1236); drop that ' to get the text as typed. "
     "JSON keeps every text as typed",
     "the spreadsheet guard of texts"},
};

}  // namespace

std::string export_codebook(ExportFormat format, ExportInfo info, std::span<const ExportColumn> leading) {
    const ExportTable& table = codebook_table();
    TableWriter writer(format, table, TableWriter::all_columns(table), std::move(info));
    return write_codebook(writer, leading);
}

std::string write_codebook(TableWriter& writer, std::span<const ExportColumn> leading) {
    for (const ExportColumn& column : leading) describe(writer, "all", column);
    for (const ExportTable* described : export_tables())
        for (const ExportColumn& column : described->columns) describe(writer, described->name, column);
    for (const ExportColumn& column : export_info_columns()) describe(writer, "all", column);
    // A convention is a column named "*", so describe handles it like a real one.
    for (const ExportColumn& convention : kConventions) describe(writer, "all", convention);
    return writer.finish();
}

}  // namespace research
