#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/store/PrefsStore.h"
#include "platform/store/ResearchTables.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

/// A store file read row by row for the commands that read all of it (dumps, exports):
/// statements step through the tables, so memory does not grow with the store. One read
/// transaction spans the reader's life, so every walk sees the same state of the file even
/// while a game writes to it (a file read without its write-ahead log, as one is when no
/// program has it open, fails the walk once a writer changed it). A walk stops early when its visitor returns
/// false; a walk that could not read the file to its end returns false and says why in problem().
class StoreReader {
public:
    /// Null, with the reason, unless the file is a store holding the current tables; an
    /// older version's file, a damaged or an unreadable one is left to the store's own open,
    /// which reads it or says what is wrong with it.
    static std::unique_ptr<StoreReader> open(const std::filesystem::path& file, std::string& problem);
    ~StoreReader();
    StoreReader(const StoreReader&) = delete;
    StoreReader& operator=(const StoreReader&) = delete;

    using KeyVisit = std::function<bool(std::string_view key, const PrefsStore::Value& value)>;
    /// Every key in byte order of the keys.
    bool for_each_key(const KeyVisit& visit);
    /// The value of one key, if held.
    std::optional<PrefsStore::Value> value(std::string_view key);
    /// The values of the keys named that are held (one lookup each, one statement).
    bool values_of(std::span<const std::string> keys, PrefsStore::Snapshot& found);

    /// The record numbers from 1 to `newest` under which a key with one of `prefixes`
    /// followed by the number is stored, in increasing order, each once.
    bool for_each_record_number(std::span<const std::string_view> prefixes, std::int32_t newest,
                                const std::function<bool(std::int32_t)>& visit);

    using EventVisit = std::function<bool(const EventRow&)>;
    /// Every event in the order written (the row is reused).
    bool for_each_event(const EventVisit& visit);
    /// The events of plays (play above 0), each play's together in the order written, the
    /// plays in the order of their first event.
    bool for_each_event_by_play(const EventVisit& visit);
    /// Whether some play has events but none of the two kinds that end one; nothing when
    /// the events could not be read.
    std::optional<bool> has_play_without(std::string_view end_kind, std::string_view other_end_kind);
    /// The wall times of a record's first and last event that have one; empty when none.
    bool event_span(std::int32_t session, std::string& first, std::string& last);

    /// The stamp of a record, if any.
    std::optional<RecordStamp> stamp(std::int32_t session);
    /// Every consent, in the order given.
    bool for_each_consent(const std::function<bool(const ConsentRow&)>& visit);

    /// What went wrong in the last walk that returned false.
    const std::string& problem() const { return problem_; }

private:
    explicit StoreReader(sqlite3* db) : db_(db) {}
    /// False (with the reason) when the file read without its write-ahead log was written
    /// since the open: read as it was (immutable), it may have changed under the walk.
    bool still_as_opened();
    sqlite3_stmt* prepared(sqlite3_stmt*& statement, const char* sql);
    /// Whether the play numbers never fall in the order the events were written.
    std::optional<bool> plays_in_order();
    bool finished(sqlite3_stmt* statement, int rc);

    sqlite3* db_;
    /// The file read as it is (no write-ahead log at the open), and its time then.
    std::filesystem::path immutable_file_;
    std::filesystem::file_time_type written_at_{};
    sqlite3_stmt* value_ = nullptr;
    sqlite3_stmt* stamp_ = nullptr;
    sqlite3_stmt* first_time_ = nullptr;
    sqlite3_stmt* last_time_ = nullptr;
    sqlite3_stmt* values_of_ = nullptr;
    std::size_t values_of_count_ = 0;
    std::string problem_;
};

}  // namespace engine
