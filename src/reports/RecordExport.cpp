/*
 * Turns session records into table rows along two paths that share the same row code. The
 * whole-store path first gathers stamps and event times into maps, then walks the records; the
 * streaming path reads one record at a time from the file. Either way a RecordRow is built for
 * each record, skipped when nothing of it is held, and otherwise asked for its columns in order.
 * RecordKeys hides from the row which source its keys come from.
 */
#include "reports/RecordExport.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <set>

#include "platform/store/PrefsStore.h"
#include "platform/store/ResearchTables.h"
#include "platform/store/StoreReader.h"
#include "records/KeyRule.h"
#include "records/KeyTypes.h"
#include "records/Keys.h"
#include "records/RecordSchema.h"
#include "records/StoredRecords.h"

namespace reports {

namespace {

using research::ExportColumn;
using research::TableWriter;

// Compared for sex and age only; a name or note that is just "-" is exported as it stands.
constexpr std::string_view kNotGiven = "-";

using Stamps = std::map<std::int32_t, engine::RecordStamp>;

/// The wall-clock times of a record's first and last event.
struct RecordSpan {
    std::string first, last;
};
using Spans = std::map<std::int32_t, RecordSpan>;

// Without research tables the map is empty and each record counts as having no stamp. If a session
// came twice, emplace would keep the first stamp.
Stamps stamps_of(const engine::ResearchTables* tables) {
    Stamps found;
    if (tables)
        for (auto& stamp : tables->stamps()) found.emplace(stamp.session, std::move(stamp));
    return found;
}

// First and last follow the order of the visit, not a comparison of times, so this relies on a
// session's events being visited from oldest to newest. Events without a wall time are skipped
// before the map is touched; a session with only such events gets no span, and its stamp supplies
// the times instead.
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

// A key the schema does not know is kept, so a new key that can identify a child must carry
// identifies_child there to be left out.
bool left_out(const ExportColumn& column, ExportOptions options) {
    if (!options.pseudonymous) return false;
    const records::RecordKey* entry = records::record_key(column.key);
    return entry && entry->identifies_child;
}

// The whole text must be one number that fits: "7" gives 7, while "7a", " 7", "+7", "" and an
// overflowing value give nothing.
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

/// A record's keys as the row reads them: from the whole store, or from the few keys of the
/// record read from the file.
class RecordKeys {
public:
    // Only a pointer is kept, so the store or snapshot must outlive this object and the rows it is
    // copied into.
    explicit RecordKeys(const engine::PrefsStore& prefs) : prefs_(&prefs) {}
    explicit RecordKeys(const engine::PrefsStore::Snapshot& values) : values_(&values) {}

    bool has_key(const std::string& key) const {
        return prefs_ ? prefs_->has_key(key) : values_->contains(key);
    }
    // In a snapshot, an absent key and one of another type both read 0; has_key is what tells an
    // absent key from a stored 0.
    std::int32_t get_int(const std::string& key) const {
        if (prefs_) return prefs_->get_int(key);
        const auto place = values_->find(key);
        const auto* number = place == values_->end() ? nullptr : std::get_if<std::int32_t>(&place->second);
        return number ? *number : 0;
    }
    std::string get_string(const std::string& key) const {
        if (prefs_) return prefs_->get_string(key);
        const auto place = values_->find(key);
        const auto* text = place == values_->end() ? nullptr : std::get_if<std::string>(&place->second);
        return text ? *text : std::string();
    }

private:
    // Exactly one of the two is set, by the constructor used, which is why the methods use values_
    // unchecked once prefs_ is null.
    const engine::PrefsStore* prefs_ = nullptr;
    const engine::PrefsStore::Snapshot* values_ = nullptr;
};

/// Writes one record's rows, column by column.
class RecordRow {
public:
    RecordRow(RecordKeys prefs, int session, const engine::RecordStamp* stamp, const RecordSpan* span)
        : prefs_(prefs), session_(session), stamp_(stamp), span_(span) {
        // Each key is looked up once: which games the record holds, and whether it holds any.
        for (const ExportColumn& column : research::records_table().columns) {
            // The whole table is walked, not the chosen columns, so a record that holds only a
            // name still makes a row in a pseudonymous export.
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
        // The type of the stored key decides here; the column's own type matters only for sex and
        // age below.
        const bool integer = records::key_type(name) == records::KeyType::integer;
        if (integer) {
            // One stored key marks its whole game as played. If a game has two counts and only one
            // is stored, as 2, the row gets 2 and 0; with neither stored, both are missing. An
            // integer column without a game depends on its own key alone.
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
            // "-" becomes empty so that both writers below treat it as missing; in an integer
            // column "9" goes out as the number 9.
            const std::string given = text == kNotGiven ? std::string() : text;
            if (column.type == research::ColumnType::integer)
                integer_or_missing(writer, given);
            else
                writer.text_or_missing(given);
            return;
        }
        writer.text_or_missing(text);
    }

    // Each path makes one writer call, which keeps the row's values lined up with its columns. A
    // column name not handled here comes out as missing, so a new keyless column needs its own
    // case.
    void write_research(TableWriter& writer, std::string_view name) const {
        if (name == "session") return writer.integer(session_);
        // A record with no event is timed by its own stamps: opened, and the quit.
        if (name == "started_at")
            return writer.text_or_missing(span_ ? span_->first : stamp_ ? stamp_->opened_at : std::string());
        if (name == "ended_at")
            return writer.text_or_missing(span_ ? span_->last : stamp_ ? stamp_->quit_at : std::string());
        // The cases above can do without a stamp; those below read it, so they must stay after
        // this check.
        if (!stamp_) return writer.missing();
        if (name == "participant") return writer.text_or_missing(stamp_->participant);
        if (name == "consent_time") return writer.text_or_missing(stamp_->consent_time);
        if (name == "consent_version") return integer_or_missing(writer, stamp_->consent_version);
        if (name == "app_version") return writer.text_or_missing(stamp_->app_version);
        if (name == "consent_participant") return writer.text_or_missing(stamp_->consent_participant);
        writer.missing();
    }

    RecordKeys prefs_;
    int session_;
    const engine::RecordStamp* stamp_;
    const RecordSpan* span_;
    bool held_ = false;
    std::set<std::string_view> played_;
};

// The pointer leads into the map, which must stay alive and keep that entry while the row uses it.
template <typename Map>
const typename Map::mapped_type* find_in(const Map& map, std::int32_t session) {
    const auto place = map.find(session);
    return place == map.end() ? nullptr : &place->second;
}

/// The keys the records table reads of record n.
std::vector<std::string> keys_of_record(int n) {
    // Takes the keys of the full table even when columns are left out, so that the row judges what
    // is held and played as the whole-store export does.
    std::vector<std::string> keys;
    for (const ExportColumn& column : research::records_table().columns)
        if (!column.key.empty()) keys.push_back(records::session_key(column.key, n));
    return keys;
}

/// Reads record n from the file and writes its row, unless nothing of it is held.
bool stream_record(engine::StoreReader& store, int n, const std::vector<const ExportColumn*>& columns,
                   TableWriter& writer) {
    // The row points to these locals, so they are declared before it. False means a failed read; a
    // record with nothing held returns true, which lets the walk go on to the next number.
    engine::PrefsStore::Snapshot values;
    if (!store.values_of(keys_of_record(n), values)) return false;
    const std::optional<engine::RecordStamp> stamp = store.stamp(n);
    RecordSpan span;
    if (!store.event_span(n, span.first, span.last)) return false;
    // Only an event with a wall time gives the record a span, as in the whole-store export.
    const RecordRow row(RecordKeys(values), n, stamp ? &*stamp : nullptr,
                        span.first.empty() ? nullptr : &span);
    if (!row.held()) return true;
    for (const ExportColumn* column : columns) row.write(writer, *column);
    writer.end_row();
    return true;
}

}  // namespace

bool stream_records(engine::StoreReader& store, TableWriter& writer, ExportOptions options) {
    const std::vector<const ExportColumn*> columns = record_columns(options);
    const auto session = store.value(records::key::Session);
    // A Session that is absent or not an integer gives an upper bound of 0.
    const auto* newest = session ? std::get_if<std::int32_t>(&*session) : nullptr;
    const std::vector<std::string_view> prefixes = records::session_prefixes();
    bool read = true;
    const bool walked = store.for_each_record_number(
        prefixes, newest ? std::min(*newest, records::kMaxRecordNumber) : 0, [&](std::int32_t n) {
            // The result is kept outside the lambda, so a record that failed to read still counts
            // in the final answer after the walk has ended.
            read = stream_record(store, n, columns, writer);
            return read && writer.ok();
        });
    // Finished even after a failed read, and before the last ok(), so a failure while finishing is
    // reported too.
    writer.finish();
    return walked && read && writer.ok();
}

// The pointers lead into records_table() and keep its order, which is also the order of the values
// in each row.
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
    // Both maps are built once before the loop and must outlive it, since the rows point into
    // them.
    const Stamps stamps = stamps_of(tables);
    const Spans spans = spans_of(tables);
    const int count = prefs.get_int(records::key::Session);
    // Every record's keys are read: one walk of the file, not a read a key.
    const auto held = prefs.hold_every_key();
    for (const int n : records::stored_records(prefs, count)) {
        const RecordRow row(RecordKeys(prefs), n, find_in(stamps, n), find_in(spans, n));
        // A withdrawn record lost every key and its stamp: it is no row.
        if (!row.held()) continue;
        for (const ExportColumn* column : columns) row.write(writer, *column);
        writer.end_row();
    }
    return writer.finish();
}

}  // namespace reports
