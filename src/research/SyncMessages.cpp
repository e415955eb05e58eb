/*
 * Translates between the sync worker's structures and the JSON exchanged with the server. Requests
 * are built by sync_body from small converters, one per kind of row. Replies are read by strict
 * helpers that throw on a missing or wrongly typed value, and each parse function turns that into
 * an empty result and a sentence in problem, so its caller sees no exception from a bad reply. The
 * two functions for error replies are lenient instead and fall back to a usable value. No state is
 * kept between calls.
 */
#include "research/SyncMessages.h"

#include <nlohmann/json.hpp>

namespace research {

namespace {

using nlohmann::json;

// An empty text stands for a missing value in the structures, and the server gets null for it.
json text_or_null(const std::string& text) {
    return text.empty() ? json(nullptr) : json(text);
}

json number_or_null(const std::optional<double>& value) {
    return value ? json(*value) : json(nullptr);
}

// The row's id travels as "number" and its session as "record". Game, kind and item are sent as
// they are even when empty, while the texts passed through text_or_null become null.
json event_json(const engine::OutgoingEvent& event) {
    const engine::EventRow& row = event.row;
    return {{"number", row.id},
            {"participant", text_or_null(event.participant)},
            {"record", row.session},
            {"play", row.play},
            {"game", row.game},
            {"kind", row.kind},
            {"time_ms", row.time_ms},
            {"item", row.item},
            {"x", number_or_null(row.x)},
            {"y", number_or_null(row.y)},
            {"wall_time", text_or_null(row.wall_time)},
            {"stimulus", text_or_null(row.stimulus)},
            {"answer", text_or_null(row.answer)}};
}

// The revision tells the server which state of the record this is; parse_sync_reply reads back
// pairs of record and revision.
json record_json(const OutgoingRecord& record) {
    return {{"record", record.record},
            {"participant", text_or_null(record.participant)},
            {"revision", record.revision},
            {"started_at", text_or_null(record.span.started_at)},
            {"ended_at", text_or_null(record.span.ended_at)},
            {"keys", record.keys}};
}

json consent_json(const engine::ConsentRow& consent) {
    return {{"number", consent.id},
            {"participant", text_or_null(consent.participant)},
            {"accepted_at", consent.accepted_at},
            {"text_version", consent.text_version},
            {"for_child", consent.for_child}};
}

// Strict on purpose of the callers' catch: both 3.0 and "3" are refused, and the message names the
// field so that problem says which one was wrong.
std::int64_t integer_at(const json& object, const char* name) {
    const auto place = object.find(name);
    if (place == object.end() || !place->is_number_integer())
        throw std::runtime_error(std::string("\"") + name + "\" is missing or not a whole number");
    return place->get<std::int64_t>();
}

std::string text_at(const json& object, const char* name) {
    const auto place = object.find(name);
    if (place == object.end() || !place->is_string())
        throw std::runtime_error(std::string("\"") + name + "\" is missing or not a text");
    return place->get<std::string>();
}

// A list left out counts as empty, but null or another type in its place is an error. The empty
// list is static because a reference to it is returned; any other result points into object, which
// must outlive its use.
const json& list_at(const json& object, const char* name) {
    static const json empty = json::array();
    const auto place = object.find(name);
    if (place == object.end()) return empty;
    if (!place->is_array()) throw std::runtime_error(std::string("\"") + name + "\" is not a list");
    return *place;
}

}  // namespace

// The time zone, generation and events are left out when there is nothing to say; the other keys
// are present in every request, with an empty list where there are no rows.
std::string sync_body(const SyncRequest& request) {
    json body = json::object();
    body["device_id"] = request.device_id;
    body["app_version"] = request.app_version;
    if (!request.time_zone.empty()) body["time_zone"] = request.time_zone;
    body["utc_offset_minutes"] = request.utc_offset_minutes;
    json withdrawals = json::array();
    // Only the participant and the time are sent; the id stays on the device.
    for (const auto& [id, participant, at] : request.withdrawals)
        withdrawals.push_back({{"participant", participant}, {"at", at}});
    body["withdrawals"] = withdrawals;
    json receipts = json::array();
    for (const auto& [withdrawal, held] : request.receipts)
        receipts.push_back({{"withdrawal", withdrawal}, {"held", held}});
    body["receipts"] = receipts;
    body["withdrawal_cursor"] = request.withdrawal_cursor;
    // Generation 0 or below is not sent at all, so the server sees a missing key and not a zero.
    if (request.generation > 0) body["generation"] = request.generation;
    // after and through go beside the rows, so a range is still stated when it holds no rows.
    if (request.events) {
        json rows = json::array();
        for (const auto& event : request.events->rows) rows.push_back(event_json(event));
        body["events"] = {
            {"after", request.events->after}, {"through", request.events->through}, {"rows", rows}};
    }
    json records = json::array();
    for (const auto& record : request.records) records.push_back(record_json(record));
    body["records"] = records;
    json consents = json::array();
    for (const auto& consent : request.consents) consents.push_back(consent_json(consent));
    body["consents"] = consents;
    body["unsent"] = {{"events", request.unsent.events},
                      {"records", request.unsent.records},
                      {"consents", request.unsent.consents}};
    // dump() throws on text that is not valid UTF-8 and nothing here catches it, so the request's
    // strings must be UTF-8.
    return body.dump();
}

namespace {

// The numbers are optional: without the object, read keeps its initial values, and a number
// missing inside it becomes 0. One given as a text makes value() throw, which the calling parse
// function reports.
void read_highest(const json& reply, SyncReply& read) {
    const auto highest = reply.find("highest_numbers");
    if (highest == reply.end() || !highest->is_object()) return;
    read.highest_event = highest->value("event", std::int64_t{0});
    read.highest_play = highest->value("play", std::int64_t{0});
    read.highest_consent = highest->value("consent", std::int64_t{0});
}

}  // namespace

// Needs only the generation; acknowledgments in such a reply are not looked at.
std::optional<SyncReply> parse_restored_reply(const std::string& body, std::string& problem) {
    try {
        const json reply = json::parse(body);
        if (!reply.is_object()) throw std::runtime_error("it is not an object");
        SyncReply read;
        read.generation = integer_at(reply, "generation");
        read_highest(reply, read);
        return read;
    } catch (const std::exception& error) {
        problem = std::string("the server's reply could not be read: ") + error.what();
        return std::nullopt;
    }
}

// Only event_watermark is required, and a missing list means nothing of that kind was
// acknowledged. The result is all or nothing: one bad entry discards the whole reply, so the
// caller never gets half of an acknowledgment.
std::optional<SyncReply> parse_sync_reply(const std::string& body, std::string& problem) {
    try {
        const json reply = json::parse(body);
        if (!reply.is_object()) throw std::runtime_error("it is not an object");
        SyncReply read;
        read.ack.event_watermark = integer_at(reply, "event_watermark");
        // If a record is listed twice, the later revision replaces the earlier one.
        for (const json& record : list_at(reply, "records"))
            read.ack.records[integer_at(record, "record")] = integer_at(record, "revision");
        for (const json& consent : list_at(reply, "consents")) {
            if (!consent.is_number_integer())
                throw std::runtime_error("a consent number is not a whole number");
            read.ack.consents.push_back(consent.get<std::int64_t>());
        }
        // Only the number of quarantined entries is kept, so their contents are not checked.
        read.ack.quarantined = static_cast<int>(list_at(reply, "quarantined").size());
        // May be left out, but once present it must be a whole number or the reply is refused.
        if (reply.contains("quarantine_held"))
            read.ack.quarantine_held = integer_at(reply, "quarantine_held");
        for (const json& withdrawal : list_at(reply, "withdrawals"))
            read.ack.new_withdrawals.emplace_back(integer_at(withdrawal, "id"),
                                                  text_at(withdrawal, "participant"));
        read_highest(reply, read);
        return read;
    } catch (const std::exception& error) {
        problem = std::string("the server's reply could not be read: ") + error.what();
        return std::nullopt;
    }
}

// A reply that is valid JSON but no object fails at the first text_at, because find() on it gives
// end(). All four texts must be present.
std::optional<engine::SyncIdentity> parse_enrolment_reply(const std::string& body, std::string& problem) {
    try {
        const json reply = json::parse(body);
        engine::SyncIdentity identity;
        identity.device_id = text_at(reply, "device_id");
        identity.token = text_at(reply, "token");
        identity.study = text_at(reply, "study");
        identity.site = text_at(reply, "site");
        if (identity.token.size() != 64) throw std::runtime_error("the token is not 64 hex digits");
        return identity;
    } catch (const std::exception& error) {
        problem = std::string("the server's reply could not be read: ") + error.what();
        return std::nullopt;
    }
}

long long retry_after(const std::string& body) {
    // With exceptions turned off, unreadable text gives a discarded value that is no object, so it
    // ends in the default of 60 below.
    const json reply = json::parse(body, nullptr, false);
    // A wait of 0 or less is raised to 1, so that the caller never gets a wait of nothing.
    if (reply.is_object() && reply.contains("retry_after") && reply["retry_after"].is_number_integer())
        return std::max<long long>(1, reply["retry_after"].get<long long>());
    return 60;
}

// Makes a short text for an error reply: an error "busy" with the detail "try later" gives "busy:
// try later". The detail is added only when it is a text.
std::string error_code(const std::string& body) {
    try {
        const json reply = json::parse(body);
        if (reply.is_object() && reply.contains("error") && reply["error"].is_string()) {
            std::string code = reply["error"].get<std::string>();
            if (reply.contains("detail") && reply["detail"].is_string())
                code += ": " + reply["detail"].get<std::string>();
            return code;
        }
    } catch (const std::exception&) {
    }
    // Reached when the body is not JSON or has no error text, such as a plain page. Its first 200
    // bytes are given instead, which keeps a long body out of the message.
    return body.substr(0, 200);
}

}  // namespace research
