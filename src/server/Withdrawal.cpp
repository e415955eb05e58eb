/*
 * Removes a withdrawn child's rows from one study and leaves a tombstone for the study's devices
 * to confirm. The caller's transaction takes lock_participants first and then calls
 * withdraw_participant, which relies on those locks. Stored rows name a device, not a study, so
 * the study is reached through the device's site. kAwaitingConfirmation lets other queries pick
 * out the tombstones a device has still to confirm.
 */
#include "server/Withdrawal.h"

#include "server/Database.h"

namespace server {

void lock_participants(Connection& connection, const std::vector<std::string>& participants,
                       const std::set<std::string>& withdrawn) {
    // The set sorts and merges the names, so each is locked once, at the strongest level it needs:
    // participants {B, A} with withdrawn {B} takes A shared, then B exclusive, and never B shared
    // first.
    std::set<std::string> ordered(participants.begin(), participants.end());
    ordered.insert(withdrawn.begin(), withdrawn.end());
    for (const std::string& participant : ordered) {
        const char* sql = withdrawn.contains(participant)
                              ? "SELECT pg_advisory_xact_lock(hashtextextended($1, 28))"
                              : "SELECT pg_advisory_xact_lock_shared(hashtextextended($1, 28))";
        connection.exec(sql, {participant});
    }
}

// IS DISTINCT FROM counts a null origin_device as another device, so a withdrawal made by the
// research team awaits the study's devices too; a plain inequality would give null and drop it.
const char* const kAwaitingConfirmation =
    "w.study_id = (SELECT t.study_id FROM sites t WHERE t.id = d.site_id) AND w.origin_device IS DISTINCT "
    "FROM d.id AND NOT EXISTS (SELECT 1 FROM withdrawal_receipts r WHERE r.withdrawal_id = w.id AND "
    "r.device_id = d.id)";

std::string study_of_device(Connection& connection, const std::string& device) {
    return connection
        .exec("SELECT s.study_id FROM devices d JOIN sites s ON s.id = d.site_id WHERE d.id = $1", {device})
        .text(0, 0);
}

namespace {

/// Deletes the child's rows of `table` sent by the study's devices; returns how many.
std::int64_t delete_in_study(Connection& connection, const std::string& table, const std::string& study,
                             const std::string& participant) {
    return connection
        .exec("DELETE FROM " + table +
                  " x USING devices d, sites s WHERE x.device_id = d.id AND s.id = d.site_id AND "
                  "s.study_id = $1 AND x.participant = $2",
              {study, participant})
        .affected();
}

}  // namespace

WithdrawalOutcome withdraw_participant(Connection& connection, const std::string& study,
                                       const std::string& participant,
                                       const std::optional<std::string>& origin_device,
                                       const std::optional<std::string>& requested_at) {
    WithdrawalOutcome outcome;
    Result made = connection.exec(
        "INSERT INTO withdrawals (study_id, participant, origin_device, requested_at) VALUES ($1, $2, $3, "
        "$4) "
        "ON CONFLICT (study_id, participant) DO NOTHING RETURNING id",
        {study, participant, origin_device, requested_at});
    // DO NOTHING returns no row when the study already has this child's tombstone; its number is
    // then read back, and its first origin and time stay.
    outcome.fresh = made.rows() == 1;
    outcome.id = outcome.fresh
                     ? made.integer(0, 0)
                     : connection
                           .exec("SELECT id FROM withdrawals WHERE study_id = $1 AND participant = $2",
                                 {study, participant})
                           .integer(0, 0);
    // Runs for a repeated withdrawal as well, so rows stored since the first one go too.
    outcome.events = delete_in_study(connection, "events", study, participant);
    outcome.records = delete_in_study(connection, "records", study, participant);
    outcome.consents = delete_in_study(connection, "consents", study, participant);
    // Quarantined rows hold the participant inside their JSON content. They are deleted but not
    // counted in the outcome.
    connection.exec(
        "DELETE FROM quarantine q USING devices d, sites s WHERE q.device_id = d.id AND s.id = d.site_id AND "
        "s.study_id = $1 AND q.content->>'participant' = $2",
        {study, participant});
    // On a repeat from a second device the stored origin is still the first one, so this receipt
    // is what ends the second device's wait.
    if (origin_device)
        connection.exec(
            "INSERT INTO withdrawal_receipts (withdrawal_id, device_id, held) VALUES ($1, $2, true) "
            "ON CONFLICT DO NOTHING",
            {std::to_string(outcome.id), *origin_device});
    return outcome;
}

}  // namespace server
