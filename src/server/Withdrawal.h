#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace server {

class Connection;

/// What a withdrawal deleted.
struct WithdrawalOutcome {
    std::int64_t id = 0;  ///< the tombstone's number (devices see it in their replies)
    bool fresh = false;   ///< false: the child had been withdrawn before
    std::int64_t events = 0, records = 0, consents = 0;
};

/// Takes this transaction's locks on participants: exclusive for those being withdrawn,
/// shared for those whose rows arrive, so a withdrawal and a resend of the same child never
/// interleave (the resend either waits and then sees the tombstone, or lands first and is
/// deleted). Always in one order, so two transactions never wait on each other.
void lock_participants(Connection& connection, const std::vector<std::string>& participants,
                       const std::set<std::string>& withdrawn);

/// The study a device belongs to (its site's).
std::string study_of_device(Connection& connection, const std::string& device);

/// Inside the caller's transaction, after lock_participants: deletes every event, record
/// and consent of the child from the devices of `study` and leaves the study's tombstone
/// (other studies keep their rows of the same ID). `origin_device` empty: by the research
/// team; otherwise the device it was made on, which confirms it.
WithdrawalOutcome withdraw_participant(Connection& connection, const std::string& study,
                                       const std::string& participant,
                                       const std::optional<std::string>& origin_device,
                                       const std::optional<std::string>& requested_at);

/// A condition on `w` (withdrawals) and `d` (devices): the withdrawal is one the device is
/// still to confirm (its study's, made elsewhere, no receipt from it yet).
extern const char* const kAwaitingConfirmation;

}  // namespace server
