/*
 * Keeps the store's side of syncing with a study server: which identity sends which event numbers,
 * what was acknowledged, and how the last sync went. Methods such as event_batch, changed_keys and
 * unsent_consents read what there is to send; acknowledge then writes the reply back, so the next
 * event batch starts after the raised watermark. They all work on one SQLite connection, through
 * short-lived Query objects. Changes that take several statements run inside in_transaction and
 * take effect together or not at all. The highest numbers given live in numbers_given and are
 * raised here, never lowered.
 */
#include "platform/store/SyncTables.h"

#include <sqlite3.h>

#include <functional>

namespace engine {

namespace {

// How long a statement waits for another connection's lock before it fails as busy.
constexpr int kBusyTimeoutMs = 5000;

// The column order is what identity_from reads by index, so a column added or moved here must
// change there too. Callers append their own WHERE or ORDER BY, hence the trailing space.
constexpr const char* kIdentityColumns =
    "SELECT id, server, device_id, token, study, site, first_event, last_event, event_watermark, "
    "machine_id, file_device, file_inode, revoked, moved_at_event FROM sync_identities ";

/// A prepared statement for one call; binds in order from ?1.
class Query {
public:
    // A failed prepare leaves the statement null; it shows only later, when next() or run()
    // returns false.
    Query(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr); }
    ~Query() { sqlite3_finalize(statement_); }
    // A copy would finalize the same statement twice.
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Query& bind(const std::string& text) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so a temporary such as
        // std::string(kind) may be bound and gone before the step.
        sqlite3_bind_text(statement_, ++bound_, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Query& bind(std::int64_t number) {
        sqlite3_bind_int64(statement_, ++bound_, number);
        return *this;
    }
    // An absent number is bound as NULL and still uses up its place, so the later binds keep their
    // numbers.
    Query& bind(const std::optional<std::int64_t>& number) {
        if (number) return bind(*number);
        sqlite3_bind_null(statement_, ++bound_);
        return *this;
    }
    // False stands for the end of the rows as well as for an error or a statement that was not
    // prepared.
    bool next() { return statement_ && sqlite3_step(statement_) == SQLITE_ROW; }
    // True only when the statement ran to completion; one that yields a row counts as failed, so
    // this is for writes.
    bool run() { return statement_ && sqlite3_step(statement_) == SQLITE_DONE; }
    bool null(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
    std::int64_t integer(int column) const { return sqlite3_column_int64(statement_, column); }
    std::optional<double> real(int column) const {
        if (null(column)) return std::nullopt;
        return sqlite3_column_double(statement_, column);
    }
    // The text is fetched before its length, because sqlite3_column_bytes counts the bytes of the
    // form the value was last converted to. NULL becomes an empty string; where the difference
    // matters, ask null() first.
    std::string text(int column) const {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                     : std::string();
    }

private:
    sqlite3_stmt* statement_ = nullptr;
    int bound_ = 0;
};

// The query must stand on a row of kIdentityColumns. The two optional fields stay unset for NULL:
// an unset last_event marks an identity that is still open.
SyncIdentity identity_from(const Query& row) {
    SyncIdentity identity;
    identity.id = row.integer(0);
    identity.server = row.text(1);
    identity.device_id = row.text(2);
    identity.token = row.text(3);
    identity.study = row.text(4);
    identity.site = row.text(5);
    identity.first_event = row.integer(6);
    if (!row.null(7)) identity.last_event = row.integer(7);
    identity.event_watermark = row.integer(8);
    identity.fingerprint = {row.text(9), row.integer(10), row.integer(11)};
    identity.revoked = row.integer(12) != 0;
    if (!row.null(13)) identity.moved_at_event = row.integer(13);
    return identity;
}

// Writes an open identity whatever the argument says: last_event is NULL, and id, revoked and
// moved_at_event are not taken over but left to the table's defaults. rebind relies on this when
// it passes a changed copy of an existing identity.
bool insert_identity(sqlite3* db, const SyncIdentity& identity) {
    return Query(
               db,
               "INSERT INTO sync_identities (server, device_id, token, study, site, first_event, last_event, "
               "event_watermark, machine_id, file_device, file_inode) "
               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, NULL, ?7, ?8, ?9, ?10)")
        .bind(identity.server)
        .bind(identity.device_id)
        .bind(identity.token)
        .bind(identity.study)
        .bind(identity.site)
        .bind(identity.first_event)
        .bind(identity.event_watermark)
        .bind(identity.fingerprint.machine_id)
        .bind(identity.fingerprint.file_device)
        .bind(identity.fingerprint.file_inode)
        .run();
}

// The lowest number an identity's next batch starts after.
std::int64_t batch_start(const SyncIdentity& identity) {
    // After a rebind at 100 the new identity has watermark 0 and first_event 101, so it starts
    // after max(0, 100) = 100; once its watermark is 130 it starts after 130.
    return std::max(identity.event_watermark, identity.first_event - 1);
}

}  // namespace

std::unique_ptr<SyncTables> SyncTables::open(const std::filesystem::path& file, std::string& problem) {
    sqlite3* db = nullptr;
    // Without SQLITE_OPEN_CREATE a missing file is an error rather than a new empty store, and
    // NOFOLLOW refuses a symbolic link.
    const int rc =
        sqlite3_open_v2(file.string().c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite hands back a connection even when the open failed, to carry the message, and it
        // must still be closed. It is null only when there was no memory for it, and closing null
        // does nothing.
        problem = db ? sqlite3_errmsg(db) : "out of memory";
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // From here the object owns the connection, so the early return below closes it as well.
    std::unique_ptr<SyncTables> tables(new SyncTables(db));
    // The game's connection set WAL; a commit here is as durable as one of the game's.
    if (!tables->execute("PRAGMA synchronous = FULL") ||
        !Query(db, "SELECT count(*) FROM sync_identities, sync_outcome").next()) {
        problem = "the store has no sync tables: " + tables->problem();
        return nullptr;
    }
    return tables;
}

SyncTables::~SyncTables() {
    // Each Query is local to the method that made it, so no statement is left open to keep the
    // connection from closing.
    sqlite3_close(db_);
}

std::string SyncTables::problem() const {
    return sqlite3_errmsg(db_);
}

bool SyncTables::execute(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Runs the work as one transaction and commits only if it returns true. IMMEDIATE takes the write
// lock at the start, so what the work reads cannot be changed by another writer before it writes.
// Do not nest it: the inner BEGIN would fail and the rollback would undo the outer work. Code
// already inside calls raise_given_in_transaction instead.
bool SyncTables::in_transaction(const std::function<bool()>& work) {
    if (execute("BEGIN IMMEDIATE") && work() && execute("COMMIT")) return true;
    // Autocommit is on again when BEGIN never succeeded or SQLite rolled back by itself; there is
    // then nothing to roll back.
    if (!sqlite3_get_autocommit(db_)) execute("ROLLBACK");
    return false;
}

// The open identity with the highest id; closed ones, which have a last_event, are only found
// through identities().
std::optional<SyncIdentity> SyncTables::current_identity() const {
    Query query(
        db_, (std::string(kIdentityColumns) + "WHERE last_event IS NULL ORDER BY id DESC LIMIT 1").c_str());
    if (!query.next()) return std::nullopt;
    return identity_from(query);
}

std::vector<SyncIdentity> SyncTables::identities() const {
    Query query(db_, (std::string(kIdentityColumns) + "ORDER BY id").c_str());
    std::vector<SyncIdentity> found;
    while (query.next()) found.push_back(identity_from(query));
    return found;
}

bool SyncTables::enrol(const SyncIdentity& identity) {
    // Enrolled again (after a revocation, or to another study): the earlier identities'
    // tokens are void, and the new one sends every row this store still holds.
    return in_transaction([&] {
        // Emptying the two ack tables makes records and consents count as unsent again. If the
        // insert fails, the rollback brings back the old identities and their acks.
        return execute("DELETE FROM sync_identities; DELETE FROM record_acks; DELETE FROM consent_acks") &&
               insert_identity(db_, identity);
    });
}

// Splits the event numbers at `point`: with point 100, the identity open so far keeps the numbers
// up to 100 and a new one begins at 101 with nothing acknowledged. The event counter is raised to
// at least 100 first, so no later event gets a number from the closed range.
bool SyncTables::rebind(const SyncIdentity& identity, std::int64_t point) {
    return in_transaction([&] {
        if (!raise_given_in_transaction("event", point)) return false;
        SyncIdentity fresh = identity;
        fresh.first_event = point + 1;
        fresh.event_watermark = 0;
        // Closing must come before the insert: the UPDATE takes every row without a last_event and
        // would close the new identity too.
        return Query(db_, "UPDATE sync_identities SET last_event = ?1 WHERE last_event IS NULL")
                   .bind(point)
                   .run() &&
               insert_identity(db_, fresh);
    });
}

// Lifts a counter to `last` or leaves it if it is already higher, and creates it if absent. A
// single statement, it is usable inside a transaction or alone; note that ?1 is the number and ?2
// the name.
bool SyncTables::raise_given_in_transaction(const char* kind, std::int64_t last) {
    return Query(db_,
                 "INSERT INTO numbers_given (name, last) VALUES (?2, ?1) "
                 "ON CONFLICT (name) DO UPDATE SET last = max(last, excluded.last)")
        .bind(last)
        .bind(std::string(kind))
        .run();
}

// Hands out the next generation number, or the last one again if it was noted as unused. With last
// 5 and unused 5 it returns 5 and drops the note, so the call after that returns 6. Numbers start
// at 1, which leaves 0 free to mean that nothing could be stored.
std::int64_t SyncTables::next_generation() {
    std::int64_t next = 0;
    const bool kept = in_transaction([&] {
        const std::int64_t last = last_given("generation");
        const bool unused = last > 0 && last_given("generation_unused") == last;
        next = unused ? last : last + 1;
        // Taken again: from now on it may reach the server, so it is not reused twice.
        return execute("DELETE FROM numbers_given WHERE name = 'generation_unused'") &&
               raise_given_in_transaction("generation", next);
    });
    return kept ? next : 0;
}

bool SyncTables::note_generation_unused(std::int64_t generation) {
    return in_transaction([&] {
        // A newer generation was given since, so this one can no longer be handed out again; there
        // is nothing to note, and that is no failure.
        if (last_given("generation") != generation) return true;
        return Query(db_,
                     "INSERT OR REPLACE INTO numbers_given (name, last) VALUES ('generation_unused', ?1)")
            .bind(generation)
            .run();
    });
}

// Raises the four counters to the numbers passed in and marks the identity as moved, all in one
// transaction. The mark is the number its next batch starts after, as in batch_start: watermark 40
// and first_event 51 give 50. A mark already set stays, and the call still succeeds.
bool SyncTables::note_restored(const SyncIdentity& current, std::int64_t event, std::int64_t play,
                               std::int64_t consent, std::int64_t generation) {
    return in_transaction([&] {
        return raise_given_in_transaction("event", event) && raise_given_in_transaction("play", play) &&
               raise_given_in_transaction("consent", consent) &&
               raise_given_in_transaction("generation", generation) &&
               Query(db_,
                     "UPDATE sync_identities SET moved_at_event = max(event_watermark, first_event - 1) "
                     "WHERE id = ?1 AND moved_at_event IS NULL")
                   .bind(current.id)
                   .run();
    });
}

bool SyncTables::raise_given(const char* kind, std::int64_t last) {
    return raise_given_in_transaction(kind, last);
}

bool SyncTables::mark_revoked(std::int64_t identity) {
    return Query(db_, "UPDATE sync_identities SET revoked = 1 WHERE id = ?1").bind(identity).run();
}

// A counter that has no row reads as 0, which next_generation takes as none given yet.
std::int64_t SyncTables::last_given(const char* kind) const {
    Query query(db_, "SELECT last FROM numbers_given WHERE name = ?1");
    query.bind(std::string(kind));
    return query.next() ? query.integer(0) : 0;
}

// Collects up to `limit` events of one identity, in number order, with the range (after, through]
// the batch speaks for. `limit` must be above 0, since a full batch takes its end from its last
// row.
EventBatch SyncTables::event_batch(const SyncIdentity& identity, std::size_t limit) const {
    EventBatch batch;
    // The server knows the watermark only: for a new identity (after a copy) it is 0, and
    // the numbers up to its first one are not its own, vouched for as absent.
    batch.after = identity.event_watermark;
    const std::int64_t start = batch_start(identity);
    // One read transaction: the rows and the highest number given are of the same moment,
    // so a number the batch vouches for as erased was not just being written.
    const_cast<SyncTables*>(this)->execute("BEGIN");
    // A plain BEGIN reads nothing yet; this first read fixes the state of the file that the query
    // below sees as well.
    const std::int64_t given = last_given("event");
    // A closed identity stops at its last_event, an open one at the highest number given.
    const std::int64_t end = identity.last_event ? std::min(*identity.last_event, given) : given;
    // The LEFT JOIN keeps events whose record has no stamp, with an empty participant. session is
    // the primary key of record_stamps, so the join never doubles an event.
    Query query(db_,
                "SELECT e.id, e.play, e.session, e.game, e.kind, e.time_ms, e.item, e.x, e.y, e.wall_time, "
                "coalesce(s.participant, ''), coalesce(e.stimulus, ''), coalesce(e.answer, '') FROM events e "
                "LEFT JOIN record_stamps s ON s.session = e.session "
                "WHERE e.id > ?1 AND e.id <= ?2 ORDER BY e.id LIMIT ?3");
    query.bind(start).bind(end).bind(static_cast<std::int64_t>(limit));
    while (query.next()) {
        OutgoingEvent event;
        event.row.id = query.integer(0);
        event.row.play = query.integer(1);
        event.row.session = static_cast<std::int32_t>(query.integer(2));
        event.row.game = query.text(3);
        event.row.kind = query.text(4);
        event.row.time_ms = query.integer(5);
        event.row.item = query.text(6);
        event.row.x = query.real(7);
        event.row.y = query.real(8);
        event.row.wall_time = query.text(9);
        event.participant = query.text(10);
        event.row.stimulus = query.text(11);
        event.row.answer = query.text(12);
        batch.rows.push_back(std::move(event));
    }
    const_cast<SyncTables*>(this)->execute("COMMIT");
    // A full batch may have more rows behind it, so it speaks only up to its last row; going
    // further would declare waiting events erased.
    if (batch.rows.size() == limit) {
        batch.through = batch.rows.back().row.id;
    } else {
        // Numbers erased here (or not this identity's) are vouched for in steps the server takes.
        const std::int64_t highest = batch.rows.empty() ? batch.after : batch.rows.back().row.id;
        // With last row 130 and end 150, through becomes 150 if the gap allows 20, and 131 to 150
        // count as erased. Taking the larger of end and start keeps the target from falling below
        // the identity's own start when fewer numbers were given.
        batch.through = std::min(std::max(end, start), highest + kMaxVouchedGap);
    }
    return batch;
}

std::int64_t SyncTables::unsent_events() const {
    std::int64_t unsent = 0;
    for (const SyncIdentity& identity : identities()) {
        Query query(db_, "SELECT count(*) FROM events WHERE id > ?1 AND id <= ?2");
        // The same lower bound as event_batch uses. An identity without last_event has no upper
        // bound, and since rebind starts the new range right after the old one, the two do not
        // count an event twice.
        query.bind(batch_start(identity)).bind(identity.last_event.value_or(INT64_MAX));
        if (query.next()) unsent += query.integer(0);
    }
    // Before any enrolment no identity covers the events, so all of them count as unsent.
    if (identities().empty()) {
        Query all(db_, "SELECT count(*) FROM events");
        if (all.next()) unsent = all.integer(0);
    }
    return unsent;
}

std::vector<ChangedKey> SyncTables::changed_keys() const {
    // key_changes keeps the row of a deleted key while prefs does not, so the LEFT JOIN is what
    // lets deletions appear.
    Query query(db_,
                "SELECT c.key, c.change, p.kind, p.int_value, p.text_value FROM key_changes c "
                "LEFT JOIN prefs p ON p.key = c.key ORDER BY c.key");
    std::vector<ChangedKey> found;
    while (query.next()) {
        ChangedKey changed{query.text(0), query.integer(1), std::nullopt};
        // prefs.kind is never NULL in a stored row, so NULL here means the key is gone, and the
        // value stays empty to say so. Kind 0 is an integer, otherwise the value is text.
        if (!query.null(2)) {
            if (query.integer(2) == 0)
                changed.value = static_cast<std::int32_t>(query.integer(3));
            else
                changed.value = query.text(4);
        }
        found.push_back(std::move(changed));
    }
    return found;
}

std::map<std::int64_t, std::int64_t> SyncTables::record_acks() const {
    Query query(db_, "SELECT record, revision FROM record_acks");
    std::map<std::int64_t, std::int64_t> acks;
    while (query.next()) acks[query.integer(0)] = query.integer(1);
    return acks;
}

std::map<std::int64_t, std::string> SyncTables::record_participants() const {
    Query query(db_, "SELECT session, participant FROM record_stamps WHERE participant <> ''");
    std::map<std::int64_t, std::string> participants;
    while (query.next()) participants[query.integer(0)] = query.text(1);
    return participants;
}

std::map<std::int64_t, RecordSpan> SyncTables::record_spans() const {
    // min and max skip NULL times and compare the times as text; a record with no time at all gets
    // two empty strings but still its highest event number.
    Query query(db_,
                "SELECT session, coalesce(min(wall_time), ''), coalesce(max(wall_time), ''), max(id) FROM "
                "events GROUP BY session");
    std::map<std::int64_t, RecordSpan> spans;
    while (query.next()) spans[query.integer(0)] = {query.text(1), query.text(2), query.integer(3)};
    return spans;
}

std::vector<ConsentRow> SyncTables::unsent_consents() const {
    // consent_acks.number is an integer primary key and so never NULL; a single NULL in the list
    // would make NOT IN match no row at all.
    Query query(db_,
                "SELECT accepted_at, text_version, participant, id, for_child FROM consents "
                "WHERE id NOT IN (SELECT number FROM consent_acks) ORDER BY id");
    std::vector<ConsentRow> found;
    while (query.next())
        found.push_back(
            {query.text(0), query.text(1), query.text(2), query.integer(3), query.integer(4) != 0});
    return found;
}

std::vector<std::tuple<std::int64_t, std::string, std::string>> SyncTables::outgoing_withdrawals() const {
    Query query(db_, "SELECT id, participant, at FROM outgoing_withdrawals ORDER BY id");
    std::vector<std::tuple<std::int64_t, std::string, std::string>> found;
    while (query.next()) found.emplace_back(query.integer(0), query.text(1), query.text(2));
    return found;
}

std::vector<std::tuple<std::int64_t, std::string, std::optional<bool>>> SyncTables::incoming_withdrawals()
    const {
    Query query(db_, "SELECT id, participant, held FROM incoming_withdrawals ORDER BY id");
    std::vector<std::tuple<std::int64_t, std::string, std::optional<bool>>> found;
    // Three states: unset while this device has not run the withdrawal, then true or false for
    // whether it held the child.
    while (query.next())
        found.emplace_back(query.integer(0), query.text(1),
                           query.null(2) ? std::nullopt : std::optional<bool>(query.integer(2) != 0));
    return found;
}

// Setting held is also what allows acknowledge to drop the row once its receipt was sent.
bool SyncTables::note_withdrawal_run(std::int64_t id, bool held) {
    return Query(db_, "UPDATE incoming_withdrawals SET held = ?1 WHERE id = ?2")
        .bind(std::int64_t{held ? 1 : 0})
        .bind(id)
        .run();
}

// Stores everything one reply confirms in a single transaction. After the first failed statement
// `done` stays false, the remaining writes are skipped and the whole reply is rolled back.
bool SyncTables::acknowledge(const SyncIdentity& identity, const SyncAcknowledgement& ack,
                             const std::string& now) {
    return in_transaction([&] {
        // The watermark only rises, and for a closed identity it stops at its last number: a reply
        // of 130 with last_event 100 stores 100.
        bool done =
            Query(db_, "UPDATE sync_identities SET event_watermark = max(event_watermark, ?1) WHERE id = ?2")
                .bind(identity.last_event ? std::min(ack.event_watermark, *identity.last_event)
                                          : ack.event_watermark)
                .bind(identity.id)
                .run();
        // A reply that arrives late with a lower revision leaves the higher one in place.
        for (const auto& [record, revision] : ack.records)
            done = done &&
                   Query(db_,
                         "INSERT INTO record_acks (record, revision) VALUES (?1, ?2) "
                         "ON CONFLICT (record) DO UPDATE SET revision = max(revision, excluded.revision)")
                       .bind(record)
                       .bind(revision)
                       .run();
        for (std::int64_t number : ack.consents)
            done = done &&
                   Query(db_, "INSERT OR IGNORE INTO consent_acks (number) VALUES (?1)").bind(number).run();
        for (std::int64_t id : ack.withdrawals_sent)
            done = done && Query(db_, "DELETE FROM outgoing_withdrawals WHERE id = ?1").bind(id).run();
        // A withdrawal that has not been run here yet stays, even if its id is among the receipts.
        for (std::int64_t id : ack.receipts_sent)
            done = done && Query(db_, "DELETE FROM incoming_withdrawals WHERE id = ?1 AND held IS NOT NULL")
                               .bind(id)
                               .run();
        // Starts from the stored cursor and moves to the highest id received, so the order of the
        // list does not matter and the cursor never goes back.
        std::int64_t cursor = outcome().withdrawal_cursor;
        for (const auto& [id, participant] : ack.new_withdrawals) {
            cursor = std::max(cursor, id);
            // A withdrawal sent again under the same id is ignored, which keeps the held answer
            // already noted for it.
            done = done &&
                   Query(db_, "INSERT OR IGNORE INTO incoming_withdrawals (id, participant) VALUES (?1, ?2)")
                       .bind(id)
                       .bind(participant)
                       .run();
        }
        // quarantine_held, when present, replaces the stored count; otherwise the new ones are
        // added. With 3 stored and 2 new the count becomes 5, but a quarantine_held of 1 makes it
        // 1. The failure text is emptied while last_failure keeps its time.
        return done &&
               Query(db_,
                     "INSERT INTO sync_outcome (id, last_success, failure, quarantined, withdrawal_cursor) "
                     "VALUES (1, ?1, '', coalesce(?4, ?2), ?3) ON CONFLICT (id) DO UPDATE SET "
                     "last_success = excluded.last_success, failure = '', "
                     "quarantined = coalesce(?4, quarantined + excluded.quarantined), "
                     "withdrawal_cursor = max(withdrawal_cursor, excluded.withdrawal_cursor)")
                   .bind(now)
                   .bind(std::int64_t{ack.quarantined})
                   .bind(cursor)
                   .bind(ack.quarantine_held)
                   .run();
    });
}

// Touches only the failure and its time, so the last success, the quarantine count and the
// withdrawal cursor outlast a failed sync.
bool SyncTables::note_failure(const std::string& reason, const std::string& now) {
    return Query(db_,
                 "INSERT INTO sync_outcome (id, last_failure, failure) VALUES (1, ?1, ?2) "
                 "ON CONFLICT (id) DO UPDATE SET last_failure = excluded.last_failure, failure = "
                 "excluded.failure")
        .bind(now)
        .bind(reason)
        .run();
}

SyncOutcome SyncTables::outcome() const {
    Query query(
        db_,
        "SELECT coalesce(last_success, ''), coalesce(last_failure, ''), coalesce(failure, ''), quarantined, "
        "withdrawal_cursor FROM sync_outcome WHERE id = 1");
    // No row exists until acknowledge or note_failure has written one.
    if (!query.next()) return {};
    return {query.text(0), query.text(1), query.text(2), static_cast<int>(query.integer(3)),
            query.integer(4)};
}

}  // namespace engine
