#include "reports/RecordExport.h"

#include <charconv>
#include <map>
#include <optional>
#include <set>

#include "platform/store/PrefsStore.h"
#include "platform/store/ResearchTables.h"
#include "records/KeyTypes.h"
#include "records/Keys.h"
#include "records/RecordSchema.h"
#include "records/StoredRecords.h"

namespace reports {

namespace {

using research::ExportColumn;
using research::TableWriter;

constexpr std::string_view kNotGiven = "-";

using Stamps = std::map<std::int32_t, engine::RecordStamp>;

/// The wall-clock times of a record's first and last event.
struct RecordSpan {
    std::string first, last;
};
using Spans = std::map<std::int32_t, RecordSpan>;

Stamps stamps_of(const engine::ResearchTables* tables) {
    Stamps found;
    if (tables)
        for (auto& stamp : tables->stamps()) found.emplace(stamp.session, std::move(stamp));
    return found;
}

Spans spans_of(const engine::ResearchTables* tables) {
    Spans spans;
    if (!tables) return spans;
    tables->for_each_event([&](const engine::EventRow& row) {
        if (row.wall_time.empty()) return;
        RecordSpan& span = spans[row.session];
        if (span.first.empty()) span.first = row.wall_time;
        span.last = row.wall_time;
    });
    return spans;
}

bool left_out(const ExportColumn& column, ExportOptions options) {
    if (!options.pseudonymous) return false;
    const records::RecordKey* entry = records::record_key(column.key);
    return entry && entry->identifies_child;
}

std::optional<std::int64_t> integer_in(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

void integer_or_missing(TableWriter& writer, std::string_view text) {
    if (const auto value = integer_in(text))
        writer.integer(*value);
    else
        writer.missing();
}

/// Writes one record's rows, column by column.
class RecordRow {
public:
    RecordRow(const engine::PrefsStore& prefs, int session, const engine::RecordStamp* stamp,
              const RecordSpan* span)
        : prefs_(prefs), session_(session), stamp_(stamp), span_(span) {
        // Each key is looked up once: which games the record holds, and whether it holds any.
        for (const ExportColumn& column : research::records_table().columns) {
            if (column.key.empty() || !prefs_.has_key(key(column.key))) continue;
            held_ = true;
            if (!column.game.empty()) played_.insert(column.game);
        }
    }

    void write(TableWriter& writer, const ExportColumn& column) const {
        if (column.key.empty())
            write_research(writer, column.name);
        else
            write_key(writer, column);
    }

    /// Whether the store still holds anything of the record.
    bool held() const { return held_ || stamp_; }

private:
    std::string key(std::string_view prefix) const { return records::session_key(prefix, session_); }

    void write_key(TableWriter& writer, const ExportColumn& column) const {
        const std::string name = key(column.key);
        const bool integer = records::key_type(name) == records::KeyType::integer;
        if (integer) {
            const bool measured = column.game.empty() ? prefs_.has_key(name) : played_.contains(column.game);
            if (measured)
                writer.integer(prefs_.get_int(name));
            else
                writer.missing();
            return;
        }
        const std::string text = prefs_.get_string(name);
        if (column.key == records::keys::player_sex.prefix ||
            column.key == records::keys::player_age.prefix) {
            const std::string given = text == kNotGiven ? std::string() : text;
            if (column.type == research::ColumnType::integer)
                integer_or_missing(writer, given);
            else
                writer.text_or_missing(given);
            return;
        }
        writer.text_or_missing(text);
    }

    void write_research(TableWriter& writer, std::string_view name) const {
        if (name == "session") return writer.integer(session_);
        // A record with no event is timed by its own stamps: opened, and the quit.
        if (name == "started_at")
            return writer.text_or_missing(span_ ? span_->first : stamp_ ? stamp_->opened_at : std::string());
        if (name == "ended_at")
            return writer.text_or_missing(span_ ? span_->last : stamp_ ? stamp_->quit_at : std::string());
        if (!stamp_) return writer.missing();
        if (name == "participant") return writer.text_or_missing(stamp_->participant);
        if (name == "consent_time") return writer.text_or_missing(stamp_->consent_time);
        if (name == "consent_version") return integer_or_missing(writer, stamp_->consent_version);
        if (name == "app_version") return writer.text_or_missing(stamp_->app_version);
        if (name == "consent_participant") return writer.text_or_missing(stamp_->consent_participant);
        writer.missing();
    }

    const engine::PrefsStore& prefs_;
    int session_;
    const engine::RecordStamp* stamp_;
    const RecordSpan* span_;
    bool held_ = false;
    std::set<std::string_view> played_;
};

template <typename Map>
const typename Map::mapped_type* find_in(const Map& map, std::int32_t session) {
    const auto place = map.find(session);
    return place == map.end() ? nullptr : &place->second;
}

}  // namespace

std::vector<const ExportColumn*> record_columns(ExportOptions options) {
    std::vector<const ExportColumn*> columns;
    for (const ExportColumn& column : research::records_table().columns)
        if (!left_out(column, options)) columns.push_back(&column);
    return columns;
}

std::string export_records(const engine::PrefsStore& prefs, research::ExportFormat format,
                           ExportOptions options, research::ExportInfo info) {
    const research::ExportTable& table = research::records_table();
    const std::vector<const ExportColumn*> columns = record_columns(options);
    TableWriter writer(format, table, columns, std::move(info));
    const engine::ResearchTables* tables = prefs.research_tables();
    const Stamps stamps = stamps_of(tables);
    const Spans spans = spans_of(tables);
    const int count = prefs.get_int(records::key::Session);
    // Every record's keys are read: one walk of the file, not a read a key.
    const auto held = prefs.hold_every_key();
    for (const int n : records::stored_records(prefs, count)) {
        const RecordRow row(prefs, n, find_in(stamps, n), find_in(spans, n));
        // A withdrawn record lost every key and its stamp: it is no row.
        if (!row.held()) continue;
        for (const ExportColumn* column : columns) row.write(writer, *column);
        writer.end_row();
    }
    return writer.finish();
}

}  // namespace reports
