/*
 * Slows down the guessing of enrolment codes with counters in the enrol_waits table, one row per
 * address and one shared row. A wrong code raises both, a count that reaches its limit sets
 * wait_until, and refuse_while_waiting answers 429 until that time has passed. Because the state
 * is in the database, it outlasts a server restart.
 */
#include "server/EnrolmentWait.h"

#include "server/Database.h"
#include "server/RequestErrors.h"

namespace server {

namespace {

// The row that counts the wrong codes of every address together.
const std::string kEveryAddress;

void count_wrong_code(Connection& connection, const std::string& address, int limit) {
    connection.exec(
        "INSERT INTO enrol_waits AS w (address, failures) VALUES ($1, 1) ON CONFLICT (address) DO UPDATE "
        "SET failures = CASE WHEN w.counted_since < now() - interval '15 minutes' THEN 1 "
        "ELSE w.failures + 1 END, "
        "counted_since = CASE WHEN w.counted_since < now() - interval '15 minutes' THEN now() "
        "ELSE w.counted_since END",
        {address});
    // With a limit of 5, the fifth failure in the window sets the count back to 0 and the wait to
    // 60 seconds ahead; the next wrong code counts as 1.
    connection.exec(
        "UPDATE enrol_waits SET failures = 0, counted_since = now(), "
        "wait_until = now() + make_interval(secs => $2::integer) WHERE address = $1 AND failures >= "
        "$3::integer",
        {address, std::to_string(kEnrolWaitSeconds), std::to_string(limit)});
}

}  // namespace

void refuse_while_waiting(Connection& connection, const std::string& address) {
    Result waiting = connection.exec(
        "SELECT ceil(extract(epoch FROM max(wait_until) - now()))::bigint FROM enrol_waits "
        "WHERE address IN ($1, $2) AND wait_until > now()",
        {address, kEveryAddress});
    // max over no rows still returns one row, holding NULL, so the row count could not show that
    // nobody waits.
    if (waiting.is_null(0, 0)) return;
    const std::int64_t seconds = std::max<std::int64_t>(1, waiting.integer(0, 0));
    throw Refusal(429, "too_many_attempts", {{"retry_after", seconds}});
}

void note_wrong_code(Connection& connection, const std::string& address) {
    count_wrong_code(connection, address, kWrongCodesPerAddress);
    count_wrong_code(connection, kEveryAddress, kWrongCodesInTotal);
}

void note_right_code(Connection& connection, const std::string& address) {
    // Drops any wait of this address along with its count; the shared row keeps its own.
    connection.exec("DELETE FROM enrol_waits WHERE address = $1", {address});
}

}  // namespace server
