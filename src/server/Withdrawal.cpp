#include "server/Withdrawal.h"

#include "server/Database.h"

namespace server {

void lock_participants(Connection& connection, const std::vector<std::string>& participants,
                       const std::set<std::string>& withdrawn) {
    std::set<std::string> ordered(participants.begin(), participants.end());
    ordered.insert(withdrawn.begin(), withdrawn.end());
    for (const std::string& participant : ordered) {
        const char* sql = withdrawn.contains(participant)
                              ? "SELECT pg_advisory_xact_lock(hashtextextended($1, 28))"
                              : "SELECT pg_advisory_xact_lock_shared(hashtextextended($1, 28))";
        connection.exec(sql, {participant});
    }
}

WithdrawalOutcome withdraw_participant(Connection& connection, const std::string& participant,
                                       const std::optional<std::string>& origin_device,
                                       const std::optional<std::string>& requested_at) {
    WithdrawalOutcome outcome;
    Result made = connection.exec(
        "INSERT INTO withdrawals (participant, origin_device, requested_at) VALUES ($1, $2, $3) "
        "ON CONFLICT (participant) DO NOTHING RETURNING id",
        {participant, origin_device, requested_at});
    outcome.fresh = made.rows() == 1;
    outcome.id = outcome.fresh
                     ? made.integer(0, 0)
                     : connection.exec("SELECT id FROM withdrawals WHERE participant = $1", {participant})
                           .integer(0, 0);
    outcome.events = connection.exec("DELETE FROM events WHERE participant = $1", {participant}).affected();
    outcome.records = connection.exec("DELETE FROM records WHERE participant = $1", {participant}).affected();
    outcome.consents =
        connection.exec("DELETE FROM consents WHERE participant = $1", {participant}).affected();
    connection.exec("DELETE FROM quarantine WHERE content->>'participant' = $1", {participant});
    if (origin_device)
        connection.exec(
            "INSERT INTO withdrawal_receipts (withdrawal_id, device_id, held) VALUES ($1, $2, true) "
            "ON CONFLICT DO NOTHING",
            {std::to_string(outcome.id), *origin_device});
    return outcome;
}

}  // namespace server
