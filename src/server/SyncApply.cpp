#include "server/SyncApply.h"

#include <algorithm>
#include <set>

#include "server/Database.h"
#include "server/DeviceAuth.h"
#include "server/RequestErrors.h"
#include "server/SyncBatch.h"
#include "server/Withdrawal.h"

namespace server {

namespace {

using nlohmann::json;

/// How the database reads one kind of row from the batch's JSON, and the columns compared
/// to tell a resend from a differing row with the same key.
struct RowTable {
    std::string_view table;
    std::string_view key;
    std::string_view shape;    // jsonb_to_recordset's column list
    std::string_view columns;  // every column but device_id, in the table's order
};

constexpr RowTable kEvents{
    "events", "number",
    "number bigint, participant text, record bigint, play bigint, game text, kind text, "
    "time_ms bigint, item text, x double precision, y double precision, wall_time text, stimulus text, "
    "answer text",
    "number, participant, record, play, game, kind, time_ms, item, x, y, wall_time, stimulus, answer"};
constexpr RowTable kConsents{"consents", "number",
                             "number bigint, participant text, accepted_at text, text_version text, "
                             "for_child boolean",
                             "number, participant, accepted_at, text_version, for_child"};
constexpr RowTable kRecords{
    "records", "record",
    "record bigint, participant text, revision bigint, started_at text, ended_at text, "
    "keys jsonb",
    "record, participant, revision, started_at, ended_at, keys"};

/// The batch's rows as a table, and the identities this device replaced (its store was
/// copied or put back), nearest first.
std::string incoming(const RowTable& rows) {
    return "WITH RECURSIVE incoming AS (SELECT * FROM jsonb_to_recordset($2::jsonb) AS r(" +
           std::string(rows.shape) +
           ")), ancestors (id) AS (SELECT replaces FROM devices WHERE id = $1 AND replaces IS NOT NULL "
           "UNION SELECT d.replaces FROM devices d JOIN ancestors a ON d.id = a.id WHERE d.replaces IS NOT "
           "NULL) ";
}

std::string prefixed(std::string_view columns, std::string_view prefix) {
    std::string out;
    std::size_t start = 0;
    while (start < columns.size()) {
        std::size_t end = columns.find(',', start);
        if (end == std::string_view::npos) end = columns.size();
        std::string_view name = columns.substr(start, end - start);
        while (name.starts_with(' ')) name.remove_prefix(1);
        if (!out.empty()) out += ", ";
        out += std::string(prefix) + std::string(name);
        start = end + 1;
    }
    return out;
}

// A tombstone holds within its study: $1 is the sending device.
constexpr std::string_view kNotWithdrawn =
    "NOT EXISTS (SELECT 1 FROM withdrawals w WHERE w.participant = i.participant AND w.study_id = "
    "(SELECT s.study_id FROM devices d JOIN sites s ON s.id = d.site_id WHERE d.id = $1))";

/// A row an identity this one replaced holds with the same number and content is that row,
/// come again from an older copy of the store: it is acknowledged, not stored twice.
std::string not_held_before(const RowTable& rows, std::string_view compared) {
    const std::string key(rows.key);
    return " AND NOT EXISTS (SELECT 1 FROM " + std::string(rows.table) +
           " a WHERE a.device_id IN (SELECT id FROM ancestors) AND a." + key + " = i." + key + " AND (" +
           prefixed(compared, "a.") + ") IS NOT DISTINCT FROM (" + prefixed(compared, "i.") + "))";
}

constexpr std::string_view kRecordContent = "participant, started_at, ended_at, keys";

/// Stores the rows not stored yet; a row of a withdrawn child is dropped.
void insert_once(Connection& connection, const RowTable& rows, const std::string& device, const json& batch) {
    const std::string sql = incoming(rows) + "INSERT INTO " + std::string(rows.table) + " (device_id, " +
                            std::string(rows.columns) + ") SELECT $1, " + prefixed(rows.columns, "i.") +
                            " FROM incoming i WHERE " + std::string(kNotWithdrawn) +
                            not_held_before(rows, rows.columns) + " ON CONFLICT (device_id, " +
                            std::string(rows.key) + ") DO NOTHING";
    connection.exec(sql, {device, batch.dump()});
}

/// Keeps every sent row whose key is stored with other content, and names them. `same`
/// narrows the rows compared (records: the same revision only).
std::vector<std::int64_t> quarantine_differing(Connection& connection, const RowTable& rows,
                                               const std::string& device, const json& batch,
                                               std::string_view same = "", std::string_view compared = "") {
    const std::string columns = compared.empty() ? std::string(rows.columns) : std::string(compared);
    const std::string key(rows.key);
    const std::string sql =
        incoming(rows) + ", differing AS (SELECT i.* FROM incoming i JOIN " + std::string(rows.table) +
        " s ON s.device_id = $1 AND s." + key + " = i." + key + std::string(same) + " WHERE (" +
        prefixed(columns, "s.") + ") IS DISTINCT FROM (" + prefixed(columns, "i.") + ") AND " +
        std::string(kNotWithdrawn) +
        "), kept AS (INSERT INTO quarantine (device_id, table_name, number, content) SELECT $1, '" +
        std::string(rows.table) + "', " + key + ", to_jsonb(d) FROM differing d ON CONFLICT DO NOTHING) " +
        "SELECT " + key + " FROM differing ORDER BY 1";
    Result found = connection.exec(sql, {device, batch.dump()});
    std::vector<std::int64_t> numbers;
    for (int row = 0; row < found.rows(); ++row) numbers.push_back(found.integer(row, 0));
    return numbers;
}

/// Stores each record whose revision is newer than the stored one; returns the revision now
/// held for each record sent (a dropped record of a withdrawn child: the one sent).
json upsert_records(Connection& connection, const std::string& device, const json& batch) {
    const std::string sql =
        incoming(kRecords) +
        "INSERT INTO records (device_id, record, participant, revision, started_at, ended_at, keys) "
        "SELECT $1, i.record, i.participant, i.revision, i.started_at, i.ended_at, i.keys FROM incoming i "
        "WHERE " +
        std::string(kNotWithdrawn) + not_held_before(kRecords, kRecordContent) +
        " ON CONFLICT (device_id, record) DO UPDATE SET participant = EXCLUDED.participant, "
        "revision = EXCLUDED.revision, started_at = EXCLUDED.started_at, ended_at = EXCLUDED.ended_at, "
        "keys = EXCLUDED.keys, received_at = now() WHERE records.revision < EXCLUDED.revision";
    connection.exec(sql, {device, batch.dump()});
    Result held =
        connection.exec(incoming(kRecords) +
                            "SELECT i.record, GREATEST(i.revision, coalesce(s.revision, 0)) FROM incoming i "
                            "LEFT JOIN records s ON s.device_id = $1 AND s.record = i.record ORDER BY 1",
                        {device, batch.dump()});
    json revisions = json::array();
    for (int row = 0; row < held.rows(); ++row)
        revisions.push_back({{"record", held.integer(row, 0)}, {"revision", held.integer(row, 1)}});
    return revisions;
}

void apply_withdrawals(Connection& connection, const std::string& device, const SyncBatch& batch) {
    if (batch.withdrawals.empty()) return;
    const std::string study = study_of_device(connection, device);
    for (const WithdrawalIn& withdrawal : batch.withdrawals)
        withdraw_participant(connection, study, withdrawal.participant, device, withdrawal.at);
}

void apply_receipts(Connection& connection, const std::string& device, const SyncBatch& batch) {
    for (const ReceiptIn& receipt : batch.receipts)
        connection.exec(
            "INSERT INTO withdrawal_receipts (withdrawal_id, device_id, held) SELECT $1::bigint, $2, "
            "$3::boolean "
            "WHERE EXISTS (SELECT 1 FROM withdrawals w, devices d WHERE w.id = $1::bigint AND d.id = $2 AND "
            "w.study_id = (SELECT s.study_id FROM sites s WHERE s.id = d.site_id)) ON CONFLICT DO NOTHING",
            {std::to_string(receipt.withdrawal), device, receipt.held ? "true" : "false"});
    // A store put back or copied goes on as a new identity with its withdrawal cursor: what
    // the identity it replaces confirmed up to that cursor this store ran already, and will
    // never be told again, so its receipts stand for the new identity too. Not the receipt an
    // identity holds for its own withdrawal: the copy may be from before it, and runs it.
    connection.exec(
        "INSERT INTO withdrawal_receipts (withdrawal_id, device_id, held) "
        "SELECT r.withdrawal_id, d.id, r.held FROM devices d JOIN withdrawal_receipts r ON r.device_id = "
        "d.replaces JOIN withdrawals w ON w.id = r.withdrawal_id WHERE d.id = $1 AND r.withdrawal_id <= "
        "$2::bigint AND w.origin_device IS DISTINCT FROM r.device_id ON CONFLICT DO NOTHING",
        {device, std::to_string(batch.withdrawal_cursor)});
}

std::int64_t highest(const json& rows, const char* field) {
    std::int64_t top = 0;
    for (const json& row : rows) top = std::max(top, row[field].get<std::int64_t>());
    return top;
}

Param optional_number(const std::optional<std::int64_t>& value) {
    return value ? Param(std::to_string(*value)) : Param();
}

/// Advances the watermark when the batch's range starts at or below it, and notes what the
/// device said about itself. Returns the device's row as the reply reports it.
Result update_device(Connection& connection, const std::string& device, const SyncBatch& batch) {
    return connection.exec(
        "UPDATE devices SET event_watermark = CASE WHEN $2::boolean AND $3::bigint <= event_watermark "
        "THEN GREATEST(event_watermark, $4::bigint) ELSE event_watermark END, "
        "highest_event = GREATEST(highest_event, $5::bigint), highest_play = GREATEST(highest_play, "
        "$6::bigint), "
        "highest_consent = GREATEST(highest_consent, $7::bigint), last_seen = now(), app_version = $8, "
        "time_zone = coalesce($9, time_zone), utc_offset_minutes = coalesce($10::integer, "
        "utc_offset_minutes), "
        "unsent_events = coalesce($11::bigint, unsent_events), "
        "unsent_records = coalesce($12::bigint, unsent_records), "
        "unsent_consents = coalesce($13::bigint, unsent_consents), "
        "sync_generation = GREATEST(sync_generation, coalesce($14::bigint, 0)) WHERE id = $1 "
        "RETURNING event_watermark, highest_event, highest_play, highest_consent, "
        "to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"')",
        {device, batch.has_events ? "true" : "false", std::to_string(batch.events_after),
         std::to_string(batch.events_through), std::to_string(highest(batch.events, "number")),
         std::to_string(highest(batch.events, "play")), std::to_string(highest(batch.consents, "number")),
         batch.app_version, batch.time_zone, optional_number(batch.utc_offset_minutes),
         optional_number(batch.unsent_events), optional_number(batch.unsent_records),
         optional_number(batch.unsent_consents), optional_number(batch.generation)});
}

/// The refusal (409) of a store that is older than what this identity already sent: a copy
/// put back in place. Nothing of it is stored; the device goes on under a new identity.
Refusal older_copy(Connection& connection, const std::string& device) {
    Result held = connection.exec(
        "SELECT sync_generation, highest_event, highest_play, highest_consent FROM devices WHERE id = $1",
        {device});
    return Refusal(
        409, "restored_copy",
        {{"generation", held.integer(0, 0)},
         {"highest_numbers",
          {{"event", held.integer(0, 1)}, {"play", held.integer(0, 2)}, {"consent", held.integer(0, 3)}}}});
}

/// A generation at or below the highest this identity presented is an older copy's.
void refuse_older_generation(Connection& connection, const std::string& device, const SyncBatch& batch) {
    Result held = connection.exec("SELECT sync_generation FROM devices WHERE id = $1 FOR UPDATE", {device});
    if (batch.generation && *batch.generation <= held.integer(0, 0)) throw older_copy(connection, device);
}

/// Whether the batch holds a row this identity already sent with other content where a resend
/// would be identical: an event at or below its watermark, a consent, a record at the same
/// revision. Only an older copy of the store can send that, whatever its generation says (a
/// copy that failed often may have climbed past it, a device from before generations has none).
bool differs_from_acknowledged(Connection& connection, const std::string& device, const SyncBatch& batch) {
    const auto differing = [&](const RowTable& rows, const json& sent, std::string_view compared,
                               std::string_view narrowed) {
        if (sent.empty()) return false;
        const std::string key(rows.key);
        const std::string sql = incoming(rows) + "SELECT 1 FROM incoming i JOIN " + std::string(rows.table) +
                                " s ON s.device_id = $1 AND s." + key + " = i." + key +
                                std::string(narrowed) + " WHERE (" + prefixed(compared, "s.") +
                                ") IS DISTINCT FROM (" + prefixed(compared, "i.") + ") LIMIT 1";
        return connection.exec(sql, {device, sent.dump()}).rows() > 0;
    };
    return differing(kEvents, batch.events, kEvents.columns,
                     " AND i.number <= (SELECT event_watermark FROM devices WHERE id = $1)") ||
           differing(kConsents, batch.consents, kConsents.columns, "") ||
           differing(kRecords, batch.records, kRecordContent, " AND s.revision = i.revision");
}

void refuse_older_copy(Connection& connection, const std::string& device, const SyncBatch& batch) {
    refuse_older_generation(connection, device, batch);
    if (differs_from_acknowledged(connection, device, batch)) throw older_copy(connection, device);
}

/// The rows kept apart that this device's store sent, under this identity and every one it
/// replaced: what the device shows until the study team clears them.
std::int64_t quarantine_held(Connection& connection, const std::string& device) {
    const std::string sql = incoming(kEvents) +
                            "SELECT count(*) FROM quarantine WHERE device_id = $1 OR device_id IN "
                            "(SELECT id FROM ancestors)";
    return connection.exec(sql, {device, "[]"}).integer(0, 0);
}

/// The withdrawals of its study this store has not run: those above its cursor; those made
/// before this identity joined that it has not confirmed (a store moved from another study
/// brings that study's cursor, past withdrawals of this one it was never told); and, for a
/// copy (an identity replacing others), every one its former identities made that it has not
/// confirmed: a copy is older than its original's own withdrawals, and its cursor may have
/// passed them while it still spoke as that original, which is never told its own.
json withdrawals_to_run(Connection& connection, const std::string& device, std::int64_t cursor) {
    const std::string sql =
        incoming(kEvents) +
        "SELECT w.id, w.participant FROM withdrawals w JOIN sites s ON s.study_id = w.study_id JOIN devices d "
        "ON d.site_id = s.id WHERE d.id = $1 AND w.origin_device IS DISTINCT FROM $1 AND (w.id > $3::bigint "
        "OR ((w.applied_at < d.enrolled_at OR w.origin_device IN (SELECT id FROM ancestors)) AND NOT EXISTS "
        "(SELECT 1 FROM withdrawal_receipts r WHERE r.withdrawal_id = w.id AND r.device_id = d.id))) "
        "ORDER BY w.id";
    Result found = connection.exec(sql, {device, "[]", std::to_string(cursor)});
    json list = json::array();
    for (int row = 0; row < found.rows(); ++row)
        list.push_back({{"id", found.integer(row, 0)}, {"participant", found.text(row, 1)}});
    return list;
}

json quarantined_entries(std::string_view table, const std::vector<std::int64_t>& numbers) {
    json list = json::array();
    for (std::int64_t number : numbers) list.push_back({{"table", table}, {"number", number}});
    return list;
}

}  // namespace

json apply_sync(Connection& connection, const std::string& token, const SyncBatch& batch) {
    Transaction transaction(connection);
    const AuthorisedDevice device = authorise(connection, token);
    if (device.id != batch.device_id)
        throw BadRequest("device_id " + batch.device_id + " is not the device of this token");
    refuse_older_copy(connection, device.id, batch);
    std::set<std::string> withdrawn;
    for (const WithdrawalIn& withdrawal : batch.withdrawals) withdrawn.insert(withdrawal.participant);
    lock_participants(connection, batch.participants(), withdrawn);
    apply_withdrawals(connection, device.id, batch);

    json quarantined = json::array();
    insert_once(connection, kEvents, device.id, batch.events);
    for (json& entry :
         quarantined_entries("events", quarantine_differing(connection, kEvents, device.id, batch.events)))
        quarantined.push_back(std::move(entry));
    insert_once(connection, kConsents, device.id, batch.consents);
    for (json& entry : quarantined_entries(
             "consents", quarantine_differing(connection, kConsents, device.id, batch.consents)))
        quarantined.push_back(std::move(entry));
    const json records = upsert_records(connection, device.id, batch.records);
    for (json& entry :
         quarantined_entries("records", quarantine_differing(connection, kRecords, device.id, batch.records,
                                                             " AND s.revision = i.revision", kRecordContent)))
        quarantined.push_back(std::move(entry));

    apply_receipts(connection, device.id, batch);
    Result state = update_device(connection, device.id, batch);
    json consents = json::array();
    for (const json& row : batch.consents) consents.push_back(row["number"]);
    json reply = {
        {"event_watermark", state.integer(0, 0)},
        {"records", records},
        {"consents", consents},
        {"highest_numbers",
         {{"event", state.integer(0, 1)}, {"play", state.integer(0, 2)}, {"consent", state.integer(0, 3)}}},
        {"quarantined", quarantined},
        {"quarantine_held", quarantine_held(connection, device.id)},
        {"withdrawals", withdrawals_to_run(connection, device.id, batch.withdrawal_cursor)},
        {"server_time", state.text(0, 4)},
    };
    transaction.commit();
    return reply;
}

}  // namespace server
