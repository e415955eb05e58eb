#include "research/XlsxExport.h"

#if OYUNLAB_HAS_XLSXWRITER

#include <xlsxwriter.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>

namespace research {

namespace {

struct Formats {
    lxw_format* header;
    lxw_format* datetime;
};

/// "2027-01-03T09:14:05.250+03:00" or "…Z" as the wall-clock time written; false when
/// the text is none.
bool parse_datetime(const std::string& text, lxw_datetime& out) {
    return std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%lf", &out.year, &out.month, &out.day, &out.hour,
                       &out.min, &out.sec) == 6;
}

void write_value(lxw_worksheet* sheet, lxw_row_t row, lxw_col_t col, const nlohmann::json& value,
                 ColumnType type, const Formats& formats) {
    if (value.is_null()) return;
    if (value.is_number()) {
        worksheet_write_number(sheet, row, col, value.get<double>(), nullptr);
        return;
    }
    const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
    lxw_datetime when{};
    if (type == ColumnType::datetime && parse_datetime(text, when)) {
        worksheet_write_datetime(sheet, row, col, &when, formats.datetime);
        return;
    }
    // A text cell whatever it begins with: write_string never makes a formula.
    worksheet_write_string(sheet, row, col, text.c_str(), nullptr);
}

bool write_sheet(lxw_workbook* book, const XlsxSheet& described, const Formats& formats, std::string& error) {
    const auto document = nlohmann::ordered_json::parse(described.json, nullptr, false);
    if (document.is_discarded() || !document.contains("rows")) {
        error = "the " + std::string(described.table->name) + " export could not be read back";
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, std::string(described.table->name).c_str());
    if (!sheet) {
        error = "libxlsxwriter could not add the sheet " + std::string(described.table->name);
        return false;
    }
    std::map<std::string, ColumnType> types;
    for (const ExportColumn& column : described.table->columns) types.emplace(column.name, column.type);
    std::vector<std::string> names;
    for (const ExportColumn& column : described.table->columns) names.emplace_back(column.name);
    const auto& rows = document["rows"];
    // The columns the export holds (the pseudonymous one lacks two), then the export's facts.
    if (!rows.empty()) {
        names.clear();
        for (const auto& item : rows.front().items()) names.push_back(item.key());
    }
    for (const ExportColumn& column : export_info_columns()) names.emplace_back(column.name);
    for (lxw_col_t col = 0; col < names.size(); ++col)
        worksheet_write_string(sheet, 0, col, names[col].c_str(), formats.header);
    worksheet_freeze_panes(sheet, 1, 0);
    const nlohmann::ordered_json facts = {document.value("time_zone", nlohmann::ordered_json()),
                                          document.value("app_version", nlohmann::ordered_json())};
    lxw_row_t row = 1;
    for (const auto& record : rows) {
        lxw_col_t col = 0;
        for (const auto& item : record.items()) {
            const auto type = types.find(item.key());
            write_value(sheet, row, col++, item.value(),
                        type == types.end() ? ColumnType::string : type->second, formats);
        }
        for (const auto& fact : facts) write_value(sheet, row, col++, fact, ColumnType::string, formats);
        ++row;
    }
    return true;
}

}  // namespace

bool write_xlsx(const std::filesystem::path& file, const std::vector<XlsxSheet>& sheets, std::string& error) {
    lxw_workbook* book = workbook_new(file.string().c_str());
    if (!book) {
        error = "libxlsxwriter could not start the workbook";
        return false;
    }
    Formats formats{workbook_add_format(book), workbook_add_format(book)};
    format_set_bold(formats.header);
    format_set_num_format(formats.datetime, "yyyy-mm-dd hh:mm:ss.000");
    bool written = true;
    for (const XlsxSheet& sheet : sheets)
        if (!write_sheet(book, sheet, formats, error)) {
            written = false;
            break;
        }
    const lxw_error closed = workbook_close(book);
    if (written && closed != LXW_NO_ERROR) {
        error = lxw_strerror(closed);
        written = false;
    }
    return written;
}

bool xlsx_available() {
    return true;
}

}  // namespace research

#else

namespace research {

bool write_xlsx(const std::filesystem::path&, const std::vector<XlsxSheet>&, std::string& error) {
    error = "the browser version writes no XLSX; use the desktop version or the CSV files";
    return false;
}

bool xlsx_available() {
    return false;
}

}  // namespace research

#endif
