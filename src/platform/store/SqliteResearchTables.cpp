/*
 * Keeps events, record stamps, consents and erasure jobs in SQLite tables, on a connection
 * borrowed from its owner. Row changes go through in_transaction, which asks the write gate first
 * and then commits a method's changes together or not at all. Event and consent numbers come from
 * counters in numbers_given, read and raised in the transaction that stores the rows, so erasing
 * rows does not free their numbers. An erasure has two stages: erase_participant deletes the rows
 * and can leave a job in the same commit, and finish_erasure later cleans the file and its log and
 * drops the job.
 */
#include "platform/store/SqliteResearchTables.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

#include "platform/services/Log.h"
#include "platform/store/ErasureJobTable.h"

namespace engine {
namespace {

// insert_event binds by these parameter numbers, so a new column needs its number here, a bind
// there, and a place in kEventColumns and visit_events. The id is ?9, not the first.
constexpr const char* kInsertEvent =
    "INSERT INTO events (play, session, game, kind, time_ms, item, x, y, id, wall_time, stimulus, answer) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)";
// select_stamps fills RecordStamp by position, so this order must match both the struct's fields
// and the reading code. The trailing space lets a WHERE or ORDER BY clause be appended.
constexpr const char* kStampColumns =
    "SELECT session, participant, consent_time, consent_version, app_version, consent_participant, "
    "opened_at, quit_at FROM record_stamps ";
// The SELECT yields one row when sync_identities holds anything and none otherwise. Queueing
// nothing still ends in SQLITE_DONE, so a device without an identity does not fail the erasure.
// The time is UTC, taken from SQLite's clock.
constexpr const char* kQueueWithdrawal =
    "INSERT INTO outgoing_withdrawals (participant, at) SELECT ?1, strftime('%Y-%m-%dT%H:%M:%SZ', 'now') "
    "WHERE EXISTS (SELECT 1 FROM sync_identities)";
// Read by position in select_consents. An unclaimed consent has an empty participant.
constexpr const char* kConsentColumns =
    "SELECT accepted_at, text_version, participant, id, for_child FROM consents ";

/// A prepared statement that lives for one call.
class Statement {
public:
    // The result is not checked here: a failed prepare leaves the pointer null, step() then
    // reports SQLITE_ERROR, and the caller sees a failed run or no rows.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    // The string need only live through the prepare, so a concatenated temporary can be passed.
    Statement(sqlite3* db, const std::string& sql) : Statement(db, sql.c_str()) {}
    ~Statement() { sqlite3_finalize(statement_); }
    // A copy would finalize the same statement twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // SQLITE_TRANSIENT makes SQLite copy the text at once, so temporaries may be bound. Returning
    // the object lets a whole statement be prepared, bound and run in one expression.
    Statement& bind(int index, const std::string& text) {
        sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, sqlite3_int64 number) {
        sqlite3_bind_int64(statement_, index, number);
        return *this;
    }
    /// SQLITE_ROW, SQLITE_DONE or an error code (a statement that did not prepare fails).
    int step() { return statement_ ? sqlite3_step(statement_) : SQLITE_ERROR; }
    // For statements that return no rows: SQLITE_ROW counts as failure here. A DELETE or UPDATE
    // that matches nothing still succeeds.
    bool run() { return step() == SQLITE_DONE; }
    // Column readers are valid only after step() gave SQLITE_ROW. NULL reads as 0, which
    // single_integer relies on.
    sqlite3_int64 integer(int column) const { return sqlite3_column_int64(statement_, column); }
    std::string text(int column) const {
        // The text is asked for before its length: the first call may convert the value, and the
        // byte count must be that of the converted text.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                     : std::string();
    }
    std::optional<double> real(int column) const {
        // The type is tested first because SQLite reads NULL as 0.0, which could not be told from
        // a real 0.
        if (sqlite3_column_type(statement_, column) == SQLITE_NULL) return std::nullopt;
        return sqlite3_column_double(statement_, column);
    }

private:
    sqlite3_stmt* statement_ = nullptr;
};

// Gives 0 when the query fails, has no row or yields NULL. So max(id) over an empty table, which
// is one row holding NULL, gives 0 and numbering starts at 1.
sqlite3_int64 single_integer(sqlite3* db, const char* sql) {
    Statement query(db, sql);
    return query.step() == SQLITE_ROW ? query.integer(0) : 0;
}

// An absent value is stored as NULL, which Statement::real turns back into nullopt.
void bind_optional(sqlite3_stmt* statement, int index, const std::optional<double>& value) {
    if (value)
        sqlite3_bind_double(statement, index, *value);
    else
        sqlite3_bind_null(statement, index);
}

// An empty text is kept as NULL: "none", as a row written before the column reads.
void bind_text_or_null(sqlite3_stmt* statement, int index, const std::string& text) {
    // SQLITE_STATIC keeps only a pointer, so the text must stay unchanged until the statement has
    // stepped and its bindings are replaced or cleared.
    if (text.empty())
        sqlite3_bind_null(statement, index);
    else
        sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

}  // namespace

std::unique_ptr<SqliteResearchTables> SqliteResearchTables::open(sqlite3* db, Log& log,
                                                                 ForgetKeys forget_keys,
                                                                 std::string& problem) {
    // The constructor is private, which rules out make_unique. Ownership is taken before the
    // prepare, so the early return below also cleans up.
    std::unique_ptr<SqliteResearchTables> tables(new SqliteResearchTables(db, log, std::move(forget_keys)));
    // The persistent flag tells SQLite that the statement will be kept for long and reused often.
    // Only this statement is prepared at opening; the two for numbers_given wait for their first
    // use.
    if (sqlite3_prepare_v3(db, kInsertEvent, -1, SQLITE_PREPARE_PERSISTENT, &tables->insert_event_,
                           nullptr) != SQLITE_OK) {
        problem = sqlite3_errmsg(db);
        return nullptr;
    }
    return tables;
}

SqliteResearchTables::SqliteResearchTables(sqlite3* db, Log& log, ForgetKeys forget_keys)
    : db_(db), log_(log), forget_keys_(std::move(forget_keys)) {}

// This must run before the connection is closed, since sqlite3_close refuses while statements
// remain. Finalizing one that was never prepared does nothing.
SqliteResearchTables::~SqliteResearchTables() {
    sqlite3_finalize(insert_event_);
    sqlite3_finalize(last_given_);
    sqlite3_finalize(raise_given_);
}

bool SqliteResearchTables::execute(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Runs `work` between BEGIN and COMMIT; if it returns false, everything it did is rolled back.
// Calls must not nest: the inner BEGIN would fail, and the rollback below would end the outer
// transaction.
bool SqliteResearchTables::in_transaction(const std::function<bool()>& work, const std::string& what) {
    // A refusal returns before the failure count and the log line, so the caller gets only false.
    if (write_gate_ && !write_gate_()) return false;
    // IMMEDIATE takes the write lock at the start, so a number that `work` reads cannot be given
    // out by another process before the commit.
    if (execute("BEGIN IMMEDIATE") && work() && execute("COMMIT")) return true;
    // Copied before the rollback, which would replace the connection's message.
    const std::string message = sqlite3_errmsg(db_);
    // No transaction may be open here: BEGIN itself can fail, and SQLite rolls back by itself
    // after some errors, such as a full disk.
    if (!sqlite3_get_autocommit(db_)) execute("ROLLBACK");
    ++write_failures_;
    // An empty `what`: the caller reports the failure itself (once, not every frame).
    if (!what.empty()) log_.line("store: could not " + what + ": " + message + "; nothing of it was saved");
    return false;
}

// Gives 0 for a kind without a row, and also when the table cannot be read.
std::int64_t SqliteResearchTables::last_given(const char* kind) const {
    if (!last_given_ && sqlite3_prepare_v3(db_, "SELECT last FROM numbers_given WHERE name = ?1", -1,
                                           SQLITE_PREPARE_PERSISTENT, &last_given_, nullptr) != SQLITE_OK)
        return 0;
    sqlite3_bind_text(last_given_, 1, kind, -1, SQLITE_STATIC);
    // The value is taken before the reset, which ends the row.
    const std::int64_t last =
        sqlite3_step(last_given_) == SQLITE_ROW ? sqlite3_column_int64(last_given_, 0) : 0;
    // Without the reset the statement would stay in the middle of its read and hold a read
    // transaction open.
    sqlite3_reset(last_given_);
    return last;
}

// Inserts the counter or raises it, never lowers it: with 40 stored, raising to 35 leaves 40 and
// raising to 43 stores 43. Returns false on failure so that the surrounding transaction rolls
// back.
bool SqliteResearchTables::raise_given(const char* kind, std::int64_t last) {
    if (!raise_given_ &&
        sqlite3_prepare_v3(db_,
                           "INSERT INTO numbers_given (name, last) VALUES (?1, ?2) "
                           "ON CONFLICT (name) DO UPDATE SET last = max(last, excluded.last)",
                           -1, SQLITE_PREPARE_PERSISTENT, &raise_given_, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_text(raise_given_, 1, kind, -1, SQLITE_STATIC);
    sqlite3_bind_int64(raise_given_, 2, last);
    const bool done = sqlite3_step(raise_given_) == SQLITE_DONE;
    sqlite3_reset(raise_given_);
    return done;
}

// Uses the kept statement, once per row. The texts are bound without copying, so `row` must stay
// unchanged until the step is over.
bool SqliteResearchTables::insert_event(const EventRow& row, std::int64_t id) {
    sqlite3_stmt* s = insert_event_;
    sqlite3_bind_int64(s, 9, id);
    sqlite3_bind_int64(s, 1, row.play);
    sqlite3_bind_int(s, 2, row.session);
    sqlite3_bind_text(s, 3, row.game.data(), static_cast<int>(row.game.size()), SQLITE_STATIC);
    sqlite3_bind_text(s, 4, row.kind.data(), static_cast<int>(row.kind.size()), SQLITE_STATIC);
    sqlite3_bind_int64(s, 5, row.time_ms);
    sqlite3_bind_text(s, 6, row.item.data(), static_cast<int>(row.item.size()), SQLITE_STATIC);
    bind_optional(s, 7, row.x);
    bind_optional(s, 8, row.y);
    bind_text_or_null(s, 10, row.wall_time);
    bind_text_or_null(s, 11, row.stimulus);
    bind_text_or_null(s, 12, row.answer);
    const bool done = sqlite3_step(s) == SQLITE_DONE;
    sqlite3_reset(s);
    // A reset alone keeps the bindings, which would go on pointing into the caller's row after it
    // is gone.
    sqlite3_clear_bindings(s);
    return done;
}

// Stores the whole batch or none of it. An empty batch succeeds without opening a transaction or
// asking the gate.
bool SqliteResearchTables::append_events(std::span<const EventRow> rows) {
    if (rows.empty()) return true;
    return in_transaction(
        [&] {
            // Numbers follow the highest ever given (which the open brought up to the
            // file's), so an erased event's number stays its own.
            std::int64_t id = last_given("event");
            std::int64_t play = 0;
            // With 40 as the last number given, three rows get 41, 42 and 43, and the counter is
            // raised to 43 below.
            for (const EventRow& row : rows) {
                if (!insert_event(row, ++id)) return false;
                // The rows of one batch may belong to several plays in any order, so the highest
                // is kept rather than the last.
                play = std::max(play, row.play);
            }
            // Both counters are raised in the transaction of the rows, so a rollback takes back
            // rows and numbers together.
            return raise_given("event", id) && raise_given("play", play);
        },
        {});
}

// The higher of counter and table counts: if the counter says 12 and erasing left 9 as the highest
// play in events, the answer is 12. The table decides when the counter is missing or behind.
std::int64_t SqliteResearchTables::last_play() const {
    return std::max<std::int64_t>(last_given("play"), single_integer(db_, "SELECT max(play) FROM events"));
}

std::int64_t SqliteResearchTables::event_count() const {
    return single_integer(db_, "SELECT count(*) FROM events");
}

namespace {

constexpr const char* kEventColumns =
    "SELECT play, session, game, kind, time_ms, item, x, y, id, wall_time, stimulus, answer FROM events ";

// One EventRow is reused for the whole walk, so a visitor must copy what it wants to keep. Each
// field is assigned for every row, so an absent x or y does not retain the previous row's value.
void visit_events(Statement& query, const std::function<void(const EventRow&)>& visit) {
    EventRow row;
    while (query.step() == SQLITE_ROW) {
        row.play = query.integer(0);
        row.session = static_cast<std::int32_t>(query.integer(1));
        row.game = query.text(2);
        row.kind = query.text(3);
        row.time_ms = query.integer(4);
        row.item = query.text(5);
        row.x = query.real(6);
        row.y = query.real(7);
        row.id = query.integer(8);
        row.wall_time = query.text(9);
        row.stimulus = query.text(10);
        row.answer = query.text(11);
        // The query is still open while the visitor runs. A VACUUM on this connection, as in
        // finish_erasure, fails during that time.
        visit(row);
    }
}

}  // namespace

// Ordering by id gives the events in the order they were appended.
void SqliteResearchTables::for_each_event(const std::function<void(const EventRow&)>& visit) const {
    Statement query(db_, std::string(kEventColumns) + "ORDER BY id");
    visit_events(query, visit);
}

void SqliteResearchTables::for_each_event_of_play(std::int64_t play,
                                                  const std::function<void(const EventRow&)>& visit) const {
    Statement query(db_, std::string(kEventColumns) + "WHERE play = ? ORDER BY id");
    query.bind(1, static_cast<sqlite3_int64>(play));
    visit_events(query, visit);
}

std::vector<std::int64_t> SqliteResearchTables::open_plays() const {
    std::vector<std::int64_t> plays;
    Statement query(db_, "SELECT play FROM open_plays ORDER BY play");
    while (query.step() == SQLITE_ROW) plays.push_back(query.integer(0));
    return plays;
}

// A stamp already stored for the session is replaced whole, not merged, so the caller must fill
// every field, including those that did not change.
bool SqliteResearchTables::put_stamp(const RecordStamp& stamp) {
    return in_transaction(
        [&] {
            return Statement(
                       db_,
                       "INSERT OR REPLACE INTO record_stamps (session, participant, consent_time, "
                       "consent_version, app_version, consent_participant, opened_at, quit_at) VALUES (?1, ?2, "
                       "?3, ?4, ?5, ?6, ?7, ?8)")
                .bind(1, sqlite3_int64{stamp.session})
                .bind(2, stamp.participant)
                .bind(3, stamp.consent_time)
                .bind(4, stamp.consent_version)
                .bind(5, stamp.app_version)
                .bind(6, stamp.consent_participant)
                .bind(7, stamp.opened_at)
                .bind(8, stamp.quit_at)
                .run();
        },
        "stamp record " + std::to_string(stamp.session));
}

// `where` is appended to the column list. A non-empty `value` is bound as ?1; an empty one means
// the clause has no parameter.
std::vector<RecordStamp> SqliteResearchTables::select_stamps(const char* where,
                                                             const std::string& value) const {
    Statement query(db_, std::string(kStampColumns) + where);
    if (!value.empty()) query.bind(1, value);
    std::vector<RecordStamp> found;
    while (query.step() == SQLITE_ROW) {
        found.push_back({static_cast<std::int32_t>(query.integer(0)), query.text(1), query.text(2),
                         query.text(3), query.text(4), query.text(5), query.text(6), query.text(7)});
    }
    return found;
}

std::optional<RecordStamp> SqliteResearchTables::stamp(std::int32_t session) const {
    // The number travels as text because select_stamps takes a string; the match relies on SQLite
    // converting it for a numeric column.
    auto found = select_stamps("WHERE session = ?1", std::to_string(session));
    if (found.empty()) return std::nullopt;
    return found.front();
}

std::vector<RecordStamp> SqliteResearchTables::stamps() const {
    return select_stamps("ORDER BY session", {});
}

// Stores a consent that belongs to no participant yet. One given for a child then waits in memory
// until claim_consent gives it to its participant.
bool SqliteResearchTables::add_consent(const ConsentRow& consent) {
    std::int64_t id = 0;
    const bool added = in_transaction(
        [&] {
            // If 5 was the last number given and erasing left 3 as the highest in the table, the
            // new consent gets 6.
            id = std::max<std::int64_t>(last_given("consent"),
                                        single_integer(db_, "SELECT max(id) FROM consents")) +
                 1;
            return Statement(db_,
                             "INSERT INTO consents (accepted_at, text_version, for_child, id) "
                             "VALUES (?1, ?2, ?3, ?4)")
                       .bind(1, consent.accepted_at)
                       .bind(2, consent.text_version)
                       .bind(3, sqlite3_int64{consent.for_child ? 1 : 0})
                       .bind(4, sqlite3_int64{id})
                       .run() &&
                   raise_given("consent", id);
        },
        "record the consent");
    // Set only once the commit has succeeded. A newer child consent takes the place of one still
    // waiting; a device consent leaves it alone.
    if (added && consent.for_child) waiting_consent_ = id;
    return added;
}

std::vector<ConsentRow> SqliteResearchTables::select_consents(const char* rest) const {
    Statement query(db_, std::string(kConsentColumns) + rest);
    std::vector<ConsentRow> found;
    while (query.step() == SQLITE_ROW)
        found.push_back(
            {query.text(0), query.text(1), query.text(2), query.integer(3), query.integer(4) != 0});
    return found;
}

// The latest is the one with the highest id, so a changed device clock does not affect the choice.
std::optional<ConsentRow> SqliteResearchTables::latest_device_consent() const {
    auto found = select_consents("WHERE for_child = 0 ORDER BY id DESC LIMIT 1");
    if (found.empty()) return std::nullopt;
    return found.front();
}

std::optional<ConsentRow> SqliteResearchTables::waiting_consent() const {
    // The id lives in memory only, so after a restart no consent is waiting, even if an unclaimed
    // one is in the table.
    if (waiting_consent_ == 0) return std::nullopt;
    // Erased since (erase all) it waits no more; numbers are never given twice.
    auto found = select_consents(
        ("WHERE id = " + std::to_string(waiting_consent_) + " AND for_child = 1 AND participant = ''")
            .c_str());
    if (found.empty()) return std::nullopt;
    return found.front();
}

std::vector<ConsentRow> SqliteResearchTables::consents() const {
    return select_consents("ORDER BY id");
}

std::optional<ConsentRow> SqliteResearchTables::claim_consent(const std::string& participant) {
    auto consent = waiting_consent();
    if (!consent) return std::nullopt;
    const bool claimed = in_transaction(
        [&] {
            return Statement(db_, "UPDATE consents SET participant = ?1 WHERE id = ?2")
                .bind(1, participant)
                .bind(2, sqlite3_int64{consent->id})
                .run();
        },
        "give the consent to its child");
    // On failure the consent goes on waiting, so a later call can claim it.
    if (!claimed) return std::nullopt;
    waiting_consent_ = 0;
    // The row was read before the update, so the returned copy is brought in line with the file.
    consent->participant = participant;
    return consent;
}

// Deletes the given keys and the participant's events, stamps and consents in one transaction.
// Nullopt means nothing was erased; otherwise the counts tell what the file really held.
std::optional<ErasedCounts> SqliteResearchTables::erase_participant(const std::string& participant,
                                                                    const std::vector<std::string>& keys,
                                                                    const ErasureJob* job) {
    ErasedCounts counts;
    std::vector<std::string> deleted;  // the keys the file held, for the store's readers
    // A withdrawal must leave no byte of the child in the file: deleted rows are zeroed
    // in their pages, and the log of earlier page images is folded back and emptied below.
    sqlite3_exec(db_, "PRAGMA secure_delete = ON", nullptr, nullptr, nullptr);
    // Events carry a session but no participant, so the stamps are the only link between them. The
    // events must therefore be deleted before the stamps, or this list would be empty.
    constexpr const char* kSessionsOf = "(SELECT session FROM record_stamps WHERE participant = ?1)";
    const bool erased = in_transaction(
        [&] {
            deleted.clear();
            for (const auto& key : keys) {
                if (!Statement(db_, "DELETE FROM prefs WHERE key = ?1").bind(1, key).run()) return false;
                // A key that was not in the file changes no row, so it is neither counted nor
                // passed to forget_keys_.
                if (sqlite3_changes(db_) > 0) deleted.push_back(key);
            }
            counts.keys = static_cast<int>(deleted.size());
            if (!Statement(db_, std::string("DELETE FROM events WHERE session IN ") + kSessionsOf)
                     .bind(1, participant)
                     .run())
                return false;
            // sqlite3_changes speaks of the latest statement only, so each count is read before
            // the next DELETE.
            counts.events = sqlite3_changes(db_);
            if (!Statement(db_, "DELETE FROM record_stamps WHERE participant = ?1")
                     .bind(1, participant)
                     .run())
                return false;
            // Each session has one stamp, so the number of stamps is also the number of records.
            counts.stamps = counts.records = sqlite3_changes(db_);
            // A consent held by no child covers the device, so it stays.
            if (!Statement(db_, "DELETE FROM consents WHERE participant = ?1 AND participant <> ''")
                     .bind(1, participant)
                     .run())
                return false;
            counts.consents = sqlite3_changes(db_);
            // An enrolled device tells the study server, ahead of anything else it sends.
            if (!Statement(db_, kQueueWithdrawal).bind(1, participant).run()) return false;
            // The job commits together with the deletions: if the run stops right afterwards,
            // erasure_jobs() still lists what is left to do. A null job notes nothing.
            return !job || erasure_job_table::insert(db_, *job);
        },
        "erase a participant");
    if (!erased) return std::nullopt;
    // Called only after the commit: after a rollback the keys are still in the file, and what the
    // store remembers of them is still right.
    forget_keys_(deleted);
    counts.file_scrubbed =
        sqlite3_exec(db_, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr) == SQLITE_OK;
    return counts;
}

std::vector<ErasureJob> SqliteResearchTables::erasure_jobs() const {
    return erasure_job_table::all(db_);
}

bool SqliteResearchTables::add_erasure_texts(std::int64_t job, const std::vector<std::string>& texts) {
    return in_transaction([&] { return erasure_job_table::add_texts(db_, job, texts); },
                          "note what identifies a withdrawn child");
}

bool SqliteResearchTables::erasure_file_done(std::int64_t job, const std::string& file) {
    return in_transaction([&] { return erasure_job_table::drop_file(db_, job, file); },
                          "note that a file of an erasure is clean");
}

// Returns nullopt when the job is finished, else a text saying what stopped it. The job is dropped
// only after the steps before it succeeded, so until then a later call can repeat them.
std::optional<std::string> SqliteResearchTables::finish_erasure(std::int64_t job) {
    // The setting belongs to the connection, and a run that only finishes an earlier job has not
    // been through erase_participant.
    sqlite3_exec(db_, "PRAGMA secure_delete = ON", nullptr, nullptr, nullptr);
    // An erase of everything rebuilt the file after its commit; a run stopped before that
    // (or blocked by a reader) left free pages holding the rows: rebuilt here again.
    const auto jobs = erasure_job_table::all(db_);
    // Only the job with this id counts; an unknown id skips the rebuild.
    const bool erase_all = std::any_of(jobs.begin(), jobs.end(), [&](const ErasureJob& open) {
        return open.id == job && open.kind == ErasureJob::Kind::erase_all;
    });
    // VACUUM rewrites the whole file and cannot run inside a transaction, so it stands outside
    // in_transaction and is kept for erasures of everything.
    if (erase_all && sqlite3_exec(db_, "VACUUM", nullptr, nullptr, nullptr) != SQLITE_OK)
        return std::string("the store file could not be rebuilt: ") + sqlite3_errmsg(db_);
    // The erased rows' images leave the log first: while a reader blocks that, the job stays.
    if (auto problem = erasure_job_table::empty_log(db_)) return problem;
    if (!in_transaction([&] { return erasure_job_table::drop(db_, job); }, "drop a finished erasure"))
        return std::string("the finished erasure could not be dropped from the store");
    // The job named the child: its own rows leave the log too.
    return erasure_job_table::empty_log(db_);
}

}  // namespace engine
