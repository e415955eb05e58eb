/*
 * Writes export tables as sheets of a workbook through libxlsxwriter, in two ways. write_xlsx()
 * reads finished JSON exports back and copies their rows, while XlsxWorkbook hands out a
 * TableWriter for each sheet, whose cells go straight to the library. Both put the headings in row
 * 0, the data from row 1, and the time zone and application version in the last columns. The
 * writers of one XlsxWorkbook share its error text: the first failure stays there, and close()
 * returns it and completes the file. Built without the library, the same functions only report
 * that no workbook can be written.
 */
#include "research/XlsxExport.h"

#if OYUNLAB_HAS_XLSXWRITER

#include <xlsxwriter.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <map>
#include <optional>

namespace research {

namespace {

struct Formats {
    lxw_format* header;
    lxw_format* datetime;
};

/// "2027-01-03T09:14:05.250+03:00" or "…Z" as the wall-clock time written; false when
/// the text is none.
bool parse_datetime(const std::string& text, lxw_datetime& out) {
    // For a text ending in 05.250+03:00 the seconds read 5.25 and scanning stops at the plus sign,
    // so the offset shifts nothing. A date alone fills three fields, not six, and is refused; out
    // may then be partly set.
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
    // The ordered type keeps the keys as the export wrote them, which fixes the column order; the
    // plain json type would sort them by name. With exceptions turned off, bad JSON comes back as
    // discarded.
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
        // The first record names the headings, and the cells below are placed by position, so
        // every record must have the same keys in the same order.
        names.clear();
        for (const auto& item : rows.front().items()) names.push_back(item.key());
    }
    for (const ExportColumn& column : export_info_columns()) names.emplace_back(column.name);
    for (lxw_col_t col = 0; col < names.size(); ++col)
        worksheet_write_string(sheet, 0, col, names[col].c_str(), formats.header);
    worksheet_freeze_panes(sheet, 1, 0);
    // A fact that the export lacks becomes null, and so an empty cell. The order has to be that of
    // export_info_columns(), which gave the last headings.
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

bool plain_ascii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

/// A text as the JSON export carries it: bytes that are not UTF-8 become U+FFFD, as in
/// every other form of the export (and in a sheet, whose XML would refuse them).
std::string as_exported(std::string_view text) {
    if (plain_ascii(text)) return std::string(text);
    // Writing with the replace handler swaps the bad bytes, and parsing takes the quotes and
    // escapes off again: the bytes 61 FF 62 come back as a, U+FFFD, b.
    const std::string quoted =
        nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return nlohmann::json::parse(quoted).get<std::string>();
}

/// One sheet's rows written as they come (XlsxWorkbook).
class SheetWriter : public TableWriter {
public:
    // The writer refers to the workbook's formats and error text instead of holding copies, so it
    // must not be used once the workbook is closed or destroyed. Another sheet's failure shows
    // here too, as the error is shared.
    SheetWriter(lxw_worksheet* sheet, const Formats& formats, std::string name,
                std::vector<const ExportColumn*> columns, ExportInfo info, std::string& error)
        : TableWriter(std::move(columns)),
          sheet_(sheet),
          formats_(formats),
          name_(std::move(name)),
          info_(std::move(info)),
          error_(error) {
        lxw_col_t col = 0;
        for (const ExportColumn* column : this->columns()) header(col++, column->name);
        for (const ExportColumn& column : export_info_columns()) header(col++, column.name);
        worksheet_freeze_panes(sheet_, 1, 0);
    }

    // Sheet numbers are doubles: whole numbers are exact up to 9007199254740992 (2 to the 53rd),
    // and one more than that is rounded to it.
    void integer(std::int64_t value) override { number(static_cast<double>(value)); }
    void number(double value) override {
        checked(worksheet_write_number(sheet_, row_, col_++, value, nullptr));
    }
    void text(std::string_view value) override {
        const std::string text = as_exported(value);
        const ColumnType type = col_ < columns().size() ? columns()[col_]->type : ColumnType::string;
        lxw_datetime when{};
        if (type == ColumnType::datetime && parse_datetime(text, when)) {
            checked(worksheet_write_datetime(sheet_, row_, col_++, &when, formats_.datetime));
            return;
        }
        // A text cell whatever it begins with: write_string never makes a formula.
        checked(worksheet_write_string(sheet_, row_, col_++, text.c_str(), nullptr));
    }
    // Writes nothing but has to move on, or the row's later values would slip one column to the
    // left.
    void missing() override { ++col_; }
    void end_row() override {
        // The export's facts, last as in CSV; a time zone not known is an empty cell.
        if (info_.time_zone.empty())
            missing();
        else
            checked(
                worksheet_write_string(sheet_, row_, col_++, as_exported(info_.time_zone).c_str(), nullptr));
        checked(
            worksheet_write_string(sheet_, row_, col_++, as_exported(info_.app_version).c_str(), nullptr));
        ++row_;
        col_ = 0;
        if (row_ >= LXW_ROW_MAX && error_.empty())
            error_ = "the " + name_ + " table has more rows than a sheet holds (" +
                     std::to_string(LXW_ROW_MAX - 1) + "); export it as CSV or JSON instead";
    }
    std::string finish() override { return {}; }
    bool ok() const override { return error_.empty(); }

private:
    void header(lxw_col_t col, std::string_view name) {
        checked(worksheet_write_string(sheet_, 0, col, std::string(name).c_str(), formats_.header));
    }
    void checked(lxw_error result) {
        // Only the first failure is kept, and it makes ok() false for the book's other sheets as
        // well. A text over 32767 characters, which the library refuses, ends up here.
        if (result != LXW_NO_ERROR && error_.empty())
            error_ = "the " + name_ + " sheet: " + lxw_strerror(result);
    }

    lxw_worksheet* sheet_;
    const Formats& formats_;
    std::string name_;
    ExportInfo info_;
    std::string& error_;
    lxw_row_t row_ = 1;
    lxw_col_t col_ = 0;
};

}  // namespace

struct XlsxWorkbook::Book {
    lxw_workbook* workbook = nullptr;
    Formats formats{};
    std::string folder;
    std::string error;
};

XlsxWorkbook::XlsxWorkbook(const std::filesystem::path& file) : book_(std::make_unique<Book>()) {
    // Its temporary files go beside it, on the disk that is to hold it, not in /tmp.
    book_->folder = file.has_parent_path() ? file.parent_path().string() : ".";
    lxw_workbook_options options{};
    // With constant memory the library holds just the current row and writes it out when a later
    // one begins, so cells must come row by row, without going back.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = book_->folder.data();
    options.use_zip64 = LXW_TRUE;
    book_->workbook = workbook_new_opt(file.string().c_str(), &options);
    if (!book_->workbook) {
        book_->error = "libxlsxwriter could not start the workbook";
        return;
    }
    book_->formats = {workbook_add_format(book_->workbook), workbook_add_format(book_->workbook)};
    format_set_bold(book_->formats.header);
    format_set_num_format(book_->formats.datetime, "yyyy-mm-dd hh:mm:ss.000");
}

XlsxWorkbook::~XlsxWorkbook() {
    // For a book given up before close(): closing is also what frees the library's memory. close()
    // sets the pointer to null, so the workbook is not closed twice.
    if (book_->workbook) workbook_close(book_->workbook);
}

std::unique_ptr<TableWriter> XlsxWorkbook::add_sheet(const ExportTable& table,
                                                     std::vector<const ExportColumn*> columns,
                                                     ExportInfo info) {
    const std::string name(table.name);
    lxw_worksheet* sheet = book_->workbook ? workbook_add_worksheet(book_->workbook, name.c_str()) : nullptr;
    if (!sheet && book_->error.empty()) book_->error = "libxlsxwriter could not add the sheet " + name;
    // The caller gets a writer, not null. The flush of this one refuses everything, so ok() turns
    // false at its first flush, and the reason waits in the book's error.
    if (!sheet)
        return std::make_unique<TableWriter>(ExportFormat::csv, table, std::move(columns), std::move(info),
                                             [](std::string_view) { return false; });
    return std::make_unique<SheetWriter>(sheet, book_->formats, name, std::move(columns), std::move(info),
                                         book_->error);
}

bool XlsxWorkbook::close(std::string& error) {
    const lxw_error closed = book_->workbook ? workbook_close(book_->workbook) : LXW_NO_ERROR;
    // workbook_close() frees the workbook even when it fails, so the pointer is dropped at once; a
    // second close() then gives the same answer.
    book_->workbook = nullptr;
    if (book_->error.empty() && closed != LXW_NO_ERROR) book_->error = lxw_strerror(closed);
    error = book_->error;
    return error.empty();
}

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
    // Closed even after a failed sheet, because this frees the workbook; the sheet's own error is
    // then kept over one from closing.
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

constexpr const char* kNoWorkbook =
    "the browser version writes no XLSX; use the desktop version or the CSV files";

bool write_xlsx(const std::filesystem::path&, const std::vector<XlsxSheet>&, std::string& error) {
    error = kNoWorkbook;
    return false;
}

// Empty but defined, because std::unique_ptr needs the complete type to destroy it.
struct XlsxWorkbook::Book {};

XlsxWorkbook::XlsxWorkbook(const std::filesystem::path&) {}
XlsxWorkbook::~XlsxWorkbook() = default;

std::unique_ptr<TableWriter> XlsxWorkbook::add_sheet(const ExportTable& table,
                                                     std::vector<const ExportColumn*> columns,
                                                     ExportInfo info) {
    // As with a sheet that the library could not add, the rows go to a flush that refuses them,
    // and close() gives the reason.
    return std::make_unique<TableWriter>(ExportFormat::csv, table, std::move(columns), std::move(info),
                                         [](std::string_view) { return false; });
}

bool XlsxWorkbook::close(std::string& error) {
    error = kNoWorkbook;
    return false;
}

bool xlsx_available() {
    return false;
}

}  // namespace research

#endif
