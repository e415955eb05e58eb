#pragma once

#include <string>

namespace server {

class Connection;

/// Wrong enrolment codes from one address within a quarter of an hour, and from all
/// addresses together, after which enrolments from there wait (a code has six letters: a
/// guesser must not try them all).
constexpr int kWrongCodesPerAddress = 5;
constexpr int kWrongCodesInTotal = 100;
constexpr int kEnrolWaitSeconds = 60;

/// Throws Refusal (429 too_many_attempts, with retry_after) while `address` or every address
/// has to wait.
void refuse_while_waiting(Connection& connection, const std::string& address);
/// Counts a wrong code from `address` (committed at once, whatever the request's transaction
/// does), and starts the wait once there are too many.
void note_wrong_code(Connection& connection, const std::string& address);
/// A right code: the address's count starts again.
void note_right_code(Connection& connection, const std::string& address);

}  // namespace server
