/*
 * Turns the text of a sync request into a SyncBatch or refuses it with BadRequest, before any
 * database work. parse_sync_batch checks the outer object, then hands the lists to read_lists,
 * which goes block by block through checked_rows and the checks particular to events, records and
 * consents. The rule tables fix which fields each object may or must have, and later code reads
 * those fields without testing them again. Rows stay JSON, because SyncApply.cpp passes them whole
 * to the database.
 */
#include "server/SyncBatch.h"

#include <algorithm>
#include <set>

#include "server/JsonShape.h"
#include "server/RequestErrors.h"
#include "server/RowForms.h"

namespace server {

namespace {

using Type = FieldRule::Type;
using nlohmann::json;

// A first false marks a field that may be absent, so its reader asks contains() first; a true
// after it marks one that may also be null. Fields without flags are read directly.
constexpr FieldRule kBatchRules[] = {
    {"device_id", Type::text},
    {"app_version", Type::text},
    {"time_zone", Type::text, false, true},
    {"utc_offset_minutes", Type::integer, false, true},
    {"withdrawals", Type::array, false},
    {"receipts", Type::array, false},
    {"withdrawal_cursor", Type::integer, false},
    {"generation", Type::integer, false},
    {"events", Type::object, false},
    {"records", Type::array, false},
    {"consents", Type::array, false},
    {"unsent", Type::object, false},
};

constexpr FieldRule kWithdrawalRules[] = {{"participant", Type::text}, {"at", Type::text}};
constexpr FieldRule kReceiptRules[] = {{"withdrawal", Type::integer}, {"held", Type::boolean}};
// All three are needed once the block is sent: the rows alone cannot tell which numbers the device
// has covered, since the range may be wider than its rows.
constexpr FieldRule kEventBlockRules[] = {
    {"after", Type::integer}, {"through", Type::integer}, {"rows", Type::array}};
constexpr FieldRule kUnsentRules[] = {
    {"events", Type::integer, false}, {"records", Type::integer, false}, {"consents", Type::integer, false}};

// The names must match the column list of kEvents in SyncApply.cpp: jsonb_to_recordset pairs by
// name, ignores a field it has no column for and gives null for a column with no field. The record
// and consent rules are tied to kRecords and kConsents in the same way.
constexpr FieldRule kEventRules[] = {
    {"number", Type::integer},
    {"participant", Type::text, false, true},
    {"record", Type::integer},
    {"play", Type::integer},
    {"game", Type::text, false, true},
    {"kind", Type::text},
    {"time_ms", Type::integer},
    {"item", Type::text, false, true},
    {"x", Type::number, false, true},
    {"y", Type::number, false, true},
    {"wall_time", Type::text, false, true},
    {"stimulus", Type::text, false, true},
    {"answer", Type::text, false, true},
};

constexpr FieldRule kRecordRules[] = {
    {"record", Type::integer},
    {"participant", Type::text, false, true},
    {"revision", Type::integer},
    {"started_at", Type::text, false, true},
    {"ended_at", Type::text, false, true},
    {"keys", Type::object},
};

constexpr FieldRule kConsentRules[] = {
    {"number", Type::integer},    {"participant", Type::text, false, true},
    {"accepted_at", Type::text},  {"text_version", Type::text},
    {"for_child", Type::boolean},
};

// For keys and ids, which start at 1; zero stays free to mean "none yet", as in the maxima that
// update_device computes.
std::int64_t positive(const json& value, std::string_view where) {
    const auto number = value.get<std::int64_t>();
    if (number <= 0) throw BadRequest(std::string(where) + " must be 1 or more");
    return number;
}

std::int64_t not_negative(const json& value, std::string_view where) {
    const auto number = value.get<std::int64_t>();
    if (number < 0) throw BadRequest(std::string(where) + " may not be negative");
    return number;
}

std::string participant_text(const json& value, std::string_view where) {
    check_participant(value, where);
    return value.get<std::string>();
}

// Gives back the rows rebuilt through known_fields, in the order sent. An empty list gives an
// empty array.
json checked_rows(const json& rows, std::span<const FieldRule> rules, std::string_view key,
                  std::string_view where) {
    json kept = json::array();
    std::set<std::int64_t> numbers;
    for (const json& row : rows) {
        // Must come before the row is indexed: operator[] on a const json is undefined for a
        // missing key.
        check_object(row, rules, where);
        const std::int64_t number =
            positive(row[std::string(key)], std::string(where) + "." + std::string(key));
        // One statement takes the whole list, and PostgreSQL refuses an ON CONFLICT DO UPDATE that
        // meets the same key twice, so a repeated record would fail the entire sync.
        if (!numbers.insert(number).second)
            throw BadRequest(std::string(where) + " names " + std::string(key) + " " +
                             std::to_string(number) + " twice");
        // Only the check matters here, the returned text is dropped. A null or absent participant
        // is let through.
        if (row.contains("participant") && row["participant"].is_string())
            participant_text(row["participant"], std::string(where) + ".participant");
        kept.push_back(known_fields(row, rules));
    }
    return kept;
}

// Values must be flat: a boolean, array or object is refused, while null is accepted.
void check_record_keys(const json& keys) {
    for (const auto& [key, value] : keys.items()) {
        check_record_key(key);
        if (!value.is_string() && !value.is_number() && !value.is_null())
            throw BadRequest("records.keys." + key + " is not a text or a number");
    }
}

void read_events(const json& block, SyncBatch& batch) {
    check_object(block, kEventBlockRules, "events");
    // Set even when no rows follow, so an empty block can still advance the watermark; without a
    // block update_device leaves it as it is.
    batch.has_events = true;
    batch.events_after = not_negative(block["after"], "events.after");
    batch.events_through = not_negative(block["through"], "events.through");
    if (batch.events_through < batch.events_after) throw BadRequest("events.through is below events.after");
    const json& rows = block["rows"];
    // Counted before checked_rows, so an oversized block is refused without walking its rows.
    if (rows.size() > kMaxEventRows)
        throw BadRequest("events.rows holds more than " + std::to_string(kMaxEventRows) + " rows");
    batch.events = checked_rows(rows, kEventRules, "number", "events.rows");
    // Starting from the lower bound covers a block without rows: the gap is then measured from
    // events.after.
    std::int64_t highest_sent = batch.events_after;
    for (const json& row : batch.events) {
        const auto number = row["number"].get<std::int64_t>();
        // The range excludes its start and includes its end: with after 10 and through 15, numbers
        // 11 to 15 pass and 10 is refused. Numbers inside it may be missing.
        if (number <= batch.events_after || number > batch.events_through)
            throw BadRequest("events.rows has number " + std::to_string(number) +
                             " outside (after, through]");
        highest_sent = std::max(highest_sent, number);
        not_negative(row["play"], "events.rows.play");
        check_event_codes(row);
    }
    // A device vouches only for numbers near what it sends: a forged or faulty range would
    // otherwise move the watermark over numbers the device has not given yet.
    if (batch.events_through - highest_sent > kMaxVouchedGap)
        throw BadRequest("events.through is more than " + std::to_string(kMaxVouchedGap) +
                         " above the highest number sent");
}

// Revision 0 is accepted, but it can only create a record: a stored one is replaced only by a
// higher revision.
void read_records(const json& rows, SyncBatch& batch) {
    batch.records = checked_rows(rows, kRecordRules, "record", "records");
    for (const json& row : batch.records) {
        not_negative(row["revision"], "records.revision");
        check_record_keys(row["keys"]);
    }
}

// Absent and zero differ: no value keeps the count stored for the device, while 0 overwrites it.
std::optional<std::int64_t> optional_count(const json& unsent, const char* name) {
    if (!unsent.contains(name)) return std::nullopt;
    return not_negative(unsent[name], std::string("unsent.") + name);
}

// A list the body leaves out leaves its member of the batch untouched.
void read_lists(const json& body, SyncBatch& batch) {
    if (body.contains("withdrawals"))
        for (const json& item : body["withdrawals"]) {
            check_object(item, kWithdrawalRules, "withdrawals");
            batch.withdrawals.push_back({participant_text(item["participant"], "withdrawals.participant"),
                                         item["at"].get<std::string>()});
        }
    if (body.contains("receipts"))
        for (const json& item : body["receipts"]) {
            check_object(item, kReceiptRules, "receipts");
            batch.receipts.push_back(
                {positive(item["withdrawal"], "receipts.withdrawal"), item["held"].get<bool>()});
        }
    if (body.contains("events")) read_events(body["events"], batch);
    if (body.contains("records")) read_records(body["records"], batch);
    if (body.contains("consents")) {
        batch.consents = checked_rows(body["consents"], kConsentRules, "number", "consents");
        for (const json& row : batch.consents) check_text_version(row["text_version"]);
    }
}

}  // namespace

// The set makes the names distinct and sorted, however often a child appears across withdrawals
// and rows. apply_sync passes the result to lock_participants before it writes anything.
std::vector<std::string> SyncBatch::participants() const {
    std::set<std::string> found;
    for (const WithdrawalIn& withdrawal : withdrawals) found.insert(withdrawal.participant);
    for (const json* rows : {&events, &records, &consents})
        for (const json& row : *rows)
            if (row.contains("participant")) found.insert(row["participant"].get<std::string>());
    return {found.begin(), found.end()};
}

SyncBatch parse_sync_batch(const std::string& body) {
    // With exceptions turned off, malformed text yields a discarded value, which becomes a
    // BadRequest instead of a parse_error.
    const json parsed = json::parse(body, nullptr, false);
    if (parsed.is_discarded()) throw BadRequest("the body is not JSON");
    check_object(parsed, kBatchRules, "body");
    SyncBatch batch;
    batch.device_id = parsed["device_id"].get<std::string>();
    batch.app_version = parsed["app_version"].get<std::string>();
    // Null and absent both leave the value unset, and update_device then keeps what the device
    // reported earlier. The same goes for the offset.
    if (parsed.contains("time_zone") && !parsed["time_zone"].is_null())
        batch.time_zone = parsed["time_zone"].get<std::string>();
    if (parsed.contains("utc_offset_minutes") && !parsed["utc_offset_minutes"].is_null())
        batch.utc_offset_minutes = parsed["utc_offset_minutes"].get<std::int64_t>();
    if (parsed.contains("withdrawal_cursor"))
        batch.withdrawal_cursor = not_negative(parsed["withdrawal_cursor"], "withdrawal_cursor");
    // Left unset, the generation comparison in refuse_older_generation is skipped; the comparison
    // of row contents still runs.
    if (parsed.contains("generation")) batch.generation = positive(parsed["generation"], "generation");
    read_lists(parsed, batch);
    if (parsed.contains("unsent")) {
        const json& unsent = parsed["unsent"];
        check_object(unsent, kUnsentRules, "unsent");
        batch.unsent_events = optional_count(unsent, "events");
        batch.unsent_records = optional_count(unsent, "records");
        batch.unsent_consents = optional_count(unsent, "consents");
    }
    return batch;
}

}  // namespace server
