#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "research/ExportColumns.h"
#include "research/TableWriter.h"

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

/// A workbook written sheet after sheet, row by row, with the cells of write_xlsx, in
/// libxlsxwriter's constant-memory mode: each row goes to a temporary file in the
/// workbook's folder once the next begins (texts inline in the sheet rather than in a
/// shared table, which a reader reads the same), so memory does not grow with the rows.
/// A table with more rows than a sheet holds fails the workbook rather than losing rows.
class XlsxWorkbook {
public:
    explicit XlsxWorkbook(const std::filesystem::path& file);
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    /// A writer whose rows fill a new sheet named after `table` (the columns given, then
    /// the export's facts); finished before the next sheet is added.
    std::unique_ptr<TableWriter> add_sheet(const ExportTable& table, std::vector<const ExportColumn*> columns,
                                           ExportInfo info);
    /// Writes the file; false with the reason (a sheet's, or the library's).
    bool close(std::string& error);

    struct Book;

private:
    std::unique_ptr<Book> book_;
};

/// False in the browser build, which writes no workbook.
bool xlsx_available();

}  // namespace research
