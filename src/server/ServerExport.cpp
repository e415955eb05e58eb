/*
 * Streams one study's rows of a chosen kind to an output as CSV or JSON. One column list serves
 * the writer and, for records, also builds the query; the other three queries are fixed texts.
 * Cells are matched to columns by position, so a query must select in the order of that list, and
 * the site columns come first in both. Rows are read through a cursor in batches, so memory use
 * does not grow with the size of the study.
 */
#include "server/ServerExport.h"

#include <charconv>
#include <cstdlib>
#include <vector>

#include "records/RecordSchema.h"
#include "research/ExportColumns.h"
#include "research/TableWriter.h"
#include "server/AdminCommands.h"
#include "server/Database.h"

namespace server {

namespace {

using research::ColumnType;
using research::ExportColumn;

// The read loop also takes a batch smaller than this as the last one.
constexpr int kRowsPerFetch = 5000;

// Each query begins with t.id and x.device_id to match these two entries; a change here needs the
// same change in all four.
constexpr ExportColumn kSiteColumns[] = {
    {"site", ColumnType::string, "", "T-…", "the study site the device is enrolled in"},
    {"device_id", ColumnType::string, "", "D-…", "the device that sent the row, as the server knows it"},
};

// Who may be in an export of a study that requires consent: a child with a consent row of
// its own, or one whose device has a consent given once for the whole device.
constexpr std::string_view kConsented =
    "(NOT st.requires_consent OR EXISTS (SELECT 1 FROM consents c WHERE c.participant = x.participant) OR "
    "EXISTS (SELECT 1 FROM consents c WHERE c.device_id = x.device_id AND NOT c.for_child))";

// Joins on to whatever table the query calls x, from device to site to study. A null $2 means
// every site. It ends inside the WHERE clause, so callers may add conditions with AND.
constexpr std::string_view kOfStudy =
    " JOIN devices d ON d.id = x.device_id JOIN sites t ON t.id = d.site_id JOIN studies st ON st.id = "
    "t.study_id "
    "WHERE st.id = $1 AND ($2::text[] IS NULL OR t.id = ANY ($2::text[])) ";

std::string events_query() {
    return "SELECT t.id, x.device_id, x.number, x.participant, x.record, x.play, x.game, x.kind, x.time_ms, "
           "x.item, "
           "x.x, x.y, x.wall_time, x.stimulus, x.answer FROM events x" +
           std::string(kOfStudy) + "AND " + std::string(kConsented) + " ORDER BY x.device_id, x.number";
}

// There is no consent filter here, since these rows are the consents themselves. A consent for the
// whole device is told apart first; a child's consent without a participant then counts as
// unclaimed.
std::string consents_query() {
    return "SELECT t.id, x.device_id, x.number, x.accepted_at, x.text_version, x.participant, "
           "CASE WHEN NOT x.for_child THEN 'device' WHEN x.participant IS NULL THEN 'unclaimed' ELSE 'child' "
           "END "
           "FROM consents x" +
           std::string(kOfStudy) + "ORDER BY x.device_id, x.number";
}

// Builds one row per play from its events. Each array_agg(...)[1] takes the first value in event
// order, or the last one where the order is descending. A play without a completed or left event
// has a null outcome, and its end falls back to its last event. Times are divided into seconds, so
// 12500 ms gives 12.5. The item is reported as the way out just for plays that were left. Events
// with play 0 belong to no play and are skipped.
std::string plays_query() {
    const std::string end = "FILTER (WHERE x.kind IN ('completed', 'left'))";
    return "SELECT site, device_id, play, participant, record, game, started_at, coalesce(ended_at, "
           "last_at), "
           "coalesce(end_ms, last_ms) / 1000.0, rights, wrongs, touches, outcome, "
           "CASE WHEN outcome = 'left' THEN way END FROM (SELECT t.id AS site, x.device_id, x.play, "
           "min(x.participant) AS participant, min(x.record) AS record, min(x.game) AS game, "
           "(array_agg(x.wall_time ORDER BY x.number) FILTER (WHERE x.kind = 'play_started'))[1] AS "
           "started_at, "
           "(array_agg(x.wall_time ORDER BY x.number) " +
           end +
           ")[1] AS ended_at, "
           "(array_agg(x.wall_time ORDER BY x.number DESC))[1] AS last_at, "
           "(array_agg(x.time_ms ORDER BY x.number) " +
           end +
           ")[1] AS end_ms, "
           "(array_agg(x.time_ms ORDER BY x.number DESC))[1] AS last_ms, "
           "count(*) FILTER (WHERE x.kind = 'right') AS rights, count(*) FILTER (WHERE x.kind = 'wrong') AS "
           "wrongs, "
           "count(*) FILTER (WHERE x.kind = 'touch') AS touches, "
           "(array_agg(x.kind ORDER BY x.number) " +
           end +
           ")[1] AS outcome, "
           "(array_agg(x.item ORDER BY x.number) " +
           end + ")[1] AS way FROM events x" + std::string(kOfStudy) + "AND x.play > 0 AND " +
           std::string(kConsented) + " GROUP BY t.id, x.device_id, x.play) p ORDER BY device_id, play";
}

// A column without a key, or with one the schema does not know, is kept; only keys marked as
// identifying a child are dropped, from the heading and the records query alike.
bool sent_to_server(const ExportColumn& column) {
    const records::RecordKey* entry = records::record_key(column.key);
    return !(entry && entry->identifies_child);
}

// Column keys go into the SQL text itself rather than as parameters, so a quote inside one is
// doubled.
std::string quoted_literal(std::string_view text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("''") : std::string(1, c);
    return out + "'";
}

/// The value of one records column: a stored key, one of the record's own fields, or
/// NULL for what the device keeps to itself.
std::string record_value(const ExportColumn& column) {
    if (!column.key.empty()) return "x.keys->>" + quoted_literal(column.key);
    if (column.name == "session") return "x.record::text";
    if (column.name == "participant" || column.name == "started_at" || column.name == "ended_at")
        return "x." + std::string(column.name);
    // A column the server has no source for still takes its place in the select list, so the later
    // cells stay under their own headings.
    return "NULL";
}

std::string records_query(const std::vector<const ExportColumn*>& columns) {
    std::string select = "SELECT t.id, x.device_id";
    // Starts after the site columns, which the opening SELECT already names.
    for (std::size_t i = std::size(kSiteColumns); i < columns.size(); ++i)
        select += ", " + record_value(*columns[i]);
    return select + " FROM records x" + std::string(kOfStudy) + "AND " + std::string(kConsented) +
           " ORDER BY x.device_id, x.record";
}

const research::ExportTable& table_of(ExportKind kind) {
    switch (kind) {
        case ExportKind::events:
            return research::events_table();
        case ExportKind::consents:
            return research::consents_table();
        case ExportKind::plays:
            return research::plays_table();
        case ExportKind::records:
            break;
    }
    // Records are answered after the switch, so the function returns on every path.
    return research::records_table();
}

std::vector<const ExportColumn*> columns_of(ExportKind kind) {
    std::vector<const ExportColumn*> columns;
    for (const ExportColumn& column : kSiteColumns) columns.push_back(&column);
    for (const ExportColumn& column : table_of(kind).columns)
        if (sent_to_server(column)) columns.push_back(&column);
    return columns;
}

std::string query_of(ExportKind kind, const std::vector<const ExportColumn*>& columns) {
    switch (kind) {
        case ExportKind::events:
            return events_query();
        case ExportKind::consents:
            return consents_query();
        case ExportKind::plays:
            return plays_query();
        case ExportKind::records:
            break;
    }
    return records_query(columns);
}

/// One cell in its column's type; a value that does not read as its type is kept as text
/// rather than dropped.
void write_cell(research::TableWriter& writer, const ExportColumn& column, const Result& rows, int row,
                int at) {
    if (rows.is_null(row, at)) return writer.missing();
    const std::string text = rows.text(row, at);
    if (column.type == ColumnType::integer) {
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be consumed: "12" is written as an integer, while "12a" or a number
        // too large for 64 bits falls through to be written as text.
        if (error == std::errc{} && end == text.data() + text.size() && !text.empty())
            return writer.integer(value);
    }
    if (column.type == ColumnType::number) {
        char* end = nullptr;
        const double value = std::strtod(text.c_str(), &end);
        if (!text.empty() && end == text.c_str() + text.size()) return writer.number(value);
    }
    writer.text_or_missing(text);
}

/// The sites as a PostgreSQL array's text, or NULL for every site.
Param site_array(const std::vector<std::string>& sites) {
    // A null parameter turns the site filter off; an empty array would match no site and export
    // nothing.
    if (sites.empty()) return std::nullopt;
    std::string array = "{";
    for (const std::string& site : sites) {
        if (array.size() > 1) array += ',';
        array += '"';
        for (char c : site) {
            // Quotes and backslashes are escaped within the quoted element, so a site holding a
            // comma or brace stays one element.
            if (c == '"' || c == '\\') array += '\\';
            array += c;
        }
        array += '"';
    }
    return array + "}";
}

}  // namespace

std::span<const research::ExportColumn> site_columns() {
    return kSiteColumns;
}

std::int64_t export_study(Connection& connection, const ExportRequest& request, std::ostream& out) {
    // Without this test an unknown study would look like a study with no rows.
    if (connection.exec("SELECT 1 FROM studies WHERE id = $1", {request.study}).rows() == 0)
        throw CommandError("there is no study " + request.study);
    const auto columns = columns_of(request.kind);
    research::TableWriter writer(request.json ? research::ExportFormat::json : research::ExportFormat::csv,
                                 table_of(request.kind), columns, {"", OYUNLAB_VERSION});
    // The cursor lives only as long as its transaction, so this must begin before DECLARE and last
    // until the final fetch.
    Transaction transaction(connection);
    connection.exec("DECLARE export_rows NO SCROLL CURSOR FOR " + query_of(request.kind, columns),
                    {request.study, site_array(request.sites)});
    std::int64_t written = 0;
    for (;;) {
        Result rows = connection.exec("FETCH " + std::to_string(kRowsPerFetch) + " FROM export_rows");
        // The device export gained a column this server's query does not read: refuse
        // rather than write it empty in every row.
        if (rows.columns() != static_cast<int>(columns.size()))
            throw CommandError("this server's export reads " + std::to_string(rows.columns()) +
                               " columns of " + std::to_string(columns.size()) +
                               "; nothing usable was exported");
        for (int row = 0; row < rows.rows(); ++row) {
            for (std::size_t at = 0; at < columns.size(); ++at)
                write_cell(writer, *columns[at], rows, row, static_cast<int>(at));
            writer.end_row();
        }
        written += rows.rows();
        // Passing on the writer's text after each batch keeps it from piling up in memory.
        out << writer.take_written();
        if (!out) throw CommandError("the export could not be written to its output");
        // With 12000 rows the batches are 5000, 5000 and 2000, and the third ends the loop. With
        // exactly 10000, a third, empty fetch ends it.
        if (rows.rows() < kRowsPerFetch) break;
    }
    // The writer may still hold closing text, so it is finished even when there were no rows.
    // Flushing before the test brings out write errors that buffering would hide.
    out << writer.finish();
    out.flush();
    if (!out) throw CommandError("the export could not be written to its output");
    transaction.commit();
    return written;
}

}  // namespace server
