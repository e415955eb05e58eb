#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "research/ExportColumns.h"

namespace research {

/// The data screen's workbook: the export's three tables (records, events, plays) and the
/// codebook in one XLSX file beside the export's CSV files, for a spreadsheet. Its sheets
/// are built from those CSV files' contents, so that a withdrawal that scrubbed the CSV
/// files builds the workbook again from them and it holds exactly what they hold.
struct ExportFileNames {
    std::string records, events, plays, workbook;
};

/// The names of one export's files, from its stamp ("20270103-091405").
ExportFileNames export_file_names(std::string_view stamp, bool pseudonymous);
/// The export a workbook name belongs to, found back from the name; nothing for a name the
/// data screen never gives a workbook.
std::optional<ExportFileNames> export_of_workbook(std::string_view workbook);

/// A CSV export of `table` read back as its JSON export (TableWriter's form): every value of
/// a number column a number, of any other a text (without the formula guard), an empty
/// field missing.
std::string csv_as_json(const ExportTable& table, std::string_view csv);

/// The workbook's bytes from the three CSV contents, or nothing with the reason. `draft`:
/// where libxlsxwriter writes it first (removed after).
std::optional<std::string> workbook_from_csvs(const std::filesystem::path& draft, std::string_view records,
                                              std::string_view events, std::string_view plays,
                                              std::string& error);

/// A withdrawal's cleaning of a workbook of the exports folder (`name` inside `folder`,
/// "exports/…xlsx"): the data screen's workbook is built again from its export's CSV files
/// (cleaned before it); one whose CSV files are gone is removed, since what it holds can no
/// longer be told apart. Any other workbook there is not one the program can read back: it
/// is named and left, so the erasure stays open until the supervisor removes it. Nothing
/// when clean, else the reason.
std::optional<std::string> clean_workbook(const std::filesystem::path& folder, const std::string& name);

}  // namespace research
