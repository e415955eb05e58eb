#pragma once

#include <string>
#include <string_view>

/// The files of the data screen's export, in their folder under the data folder: their
/// names, written by the export (reports::DataExport) and known to the erasure, which must
/// find every one of them.
namespace research::export_files {

/// The folder the files go to, under the data folder.
inline constexpr std::string_view kFolder = "exports";
/// The data package describing the newest export, beside its files.
inline constexpr std::string_view kPackage = "datapackage.json";

/// "oyunlab-kayitlar-<when>.csv", "-adsiz" before the stamp without names and notes.
std::string records_name(const std::string& when, bool pseudonymous);
std::string events_name(const std::string& when);
std::string plays_name(const std::string& when);
/// "oyunlab-tablolar-<when>.xlsx" (with "-adsiz" as records_name): the same tables in one
/// workbook, for a spreadsheet.
std::string workbook_name(const std::string& when, bool pseudonymous);

/// A name the export writes in kFolder, whatever the stamp (<when>: YYYYMMDD-HHMMSS).
bool is_written_name(const std::string& name);

}  // namespace research::export_files
