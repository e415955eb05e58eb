#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "research/ExportColumns.h"

namespace research {

/// One sheet of a workbook: a table and its JSON export (TableWriter's, whose rows give the
/// values and whose header the time zone and version).
struct XlsxSheet {
    const ExportTable* table;
    std::string json;
};

/// Writes the sheets as one XLSX workbook (libxlsxwriter), one sheet per table named after
/// it: a header row, then numbers as numbers, datetimes as date-time cells in the time
/// they were written in (local with the device's offset; consent times UTC), every other
/// text as a text cell (never a formula), missing values as empty cells, and the time_zone
/// and export_app_version columns last as in CSV. False with the reason when it could not.
/// The browser build has no libxlsxwriter and always says so.
bool write_xlsx(const std::filesystem::path& file, const std::vector<XlsxSheet>& sheets, std::string& error);

/// False in the browser build, which writes no workbook.
bool xlsx_available();

}  // namespace research
