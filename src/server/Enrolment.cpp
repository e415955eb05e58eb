/*
 * Creates devices with fresh tokens, either against an enrolment code or for a device that already
 * holds a token. Both entry points check the shape of the JSON body first, then do their device
 * work in one Transaction that ends with new_device and a commit. Enrolment also consults the wait
 * counters before and after, outside that transaction, so a rollback does not undo a counted
 * failure.
 */
#include "server/Enrolment.h"

#include "server/Database.h"
#include "server/DeviceAuth.h"
#include "server/EnrolmentWait.h"
#include "server/JsonShape.h"
#include "server/RequestErrors.h"
#include "server/Secrets.h"

namespace server {

namespace {

using nlohmann::json;
using Type = FieldRule::Type;

constexpr FieldRule kEnrolRules[] = {
    {"code", Type::text}, {"app_version", Type::text}, {"label", Type::text, false, true}};
constexpr FieldRule kRebindRules[] = {{"device_id", Type::text}, {"reason", Type::text}};

json parsed_body(const std::string& body, std::span<const FieldRule> rules) {
    // With exceptions turned off, bad JSON gives a discarded value, which becomes a BadRequest
    // here instead of the library's own parse error.
    json parsed = json::parse(body, nullptr, false);
    if (parsed.is_discarded()) throw BadRequest("the body is not JSON");
    check_object(parsed, rules, "body");
    return parsed;
}

/// A new device of the site, its token given once here and kept only as a hash.
json new_device(Connection& connection, const std::string& site, const std::string& label,
                const std::string& app_version, const Param& replaces, const Param& reason) {
    const std::string id = new_id("D-");
    const std::string token = new_token();
    // One statement inserts the device and, through RETURNING and the join, reads back the study
    // of its site. In PostgreSQL now() is the transaction's start time, formatted here in UTC.
    Result made = connection.exec(
        "WITH made AS (INSERT INTO devices (id, site_id, token_hash, label, app_version, replaces, "
        "rebind_reason) "
        "VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING site_id) "
        "SELECT s.study_id, to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"Z\"') "
        "FROM made JOIN sites s ON s.id = made.site_id",
        {id, site, sha256_bytea(token), label, app_version, replaces, reason});
    return {{"device_id", id},
            {"token", token},
            {"study", made.text(0, 0)},
            {"site", site},
            {"server_time", made.text(0, 1)}};
}

json use_code(Connection& connection, const json& request) {
    const std::string code = normalised_code(request["code"].get<std::string>());
    Transaction transaction(connection);
    // The row lock lasts until the transaction ends. If two requests race for the last use, the
    // second waits, then reads uses_left as 0 under the default isolation level and gets
    // code_used_up.
    Result found = connection.exec(
        "SELECT site_id, uses_left, expires_at <= now() FROM enrol_codes WHERE code_hash = $1 FOR UPDATE",
        {sha256_bytea(code)});
    if (found.rows() == 0) throw Refusal(404, "unknown_code");
    if (found.text(0, 2) == "t") throw Refusal(410, "code_expired");
    if (found.integer(0, 1) <= 0) throw Refusal(410, "code_used_up");
    // Rolled back with everything else if new_device throws, so a failed insert does not cost a
    // use.
    connection.exec("UPDATE enrol_codes SET uses_left = uses_left - 1 WHERE code_hash = $1",
                    {sha256_bytea(code)});
    // An absent label and a null one both end up as empty text.
    const std::string label =
        request.contains("label") && request["label"].is_string() ? request["label"] : "";
    json reply = new_device(connection, found.text(0, 0), label, request["app_version"], {}, {});
    transaction.commit();
    return reply;
}

}  // namespace

json enrol_device(Connection& connection, const std::string& body, const std::string& address) {
    const json request = parsed_body(body, kEnrolRules);
    refuse_while_waiting(connection, address);
    try {
        json reply = use_code(connection, request);
        note_right_code(connection, address);
        return reply;
    } catch (const Refusal& refusal) {
        // Counted outside the refused transaction, which rolled back.
        if (refusal.status() == 404) note_wrong_code(connection, address);
        // A 410 passes through uncounted, because an expired or used-up code does exist and is no
        // wrong guess.
        throw;
    }
}

json rebind_device(Connection& connection, const std::string& token, const std::string& body) {
    const json request = parsed_body(body, kRebindRules);
    const std::string reason = request["reason"];
    if (reason != "copied" && reason != "restored") throw BadRequest("reason is neither copied nor restored");
    Transaction transaction(connection);
    // Needs the transaction opened just above: its lock on the old device's row makes two rebinds
    // with the same token run in turn.
    const AuthorisedDevice old = authorise(connection, token);
    if (old.id != request["device_id"].get<std::string>())
        throw BadRequest("device_id is not the device of this token");
    Result former = connection.exec("SELECT label, app_version FROM devices WHERE id = $1", {old.id});
    // The old device's label, version and site carry over, and its id goes into replaces. Its own
    // row is not changed, and no enrolment code is spent.
    json reply = new_device(connection, old.site_id, former.text(0, 0), former.text(0, 1), old.id, reason);
    transaction.commit();
    return reply;
}

}  // namespace server
