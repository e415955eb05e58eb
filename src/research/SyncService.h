#pragma once

#include <cstdint>
#include <string>

namespace research {

/// What the data screen shows of the sync with the study server.
struct SyncStatus {
    bool enrolled = false;
    bool busy = false;  ///< a sync or an enrolment is under way
    std::string server;
    std::string device_id;
    std::int64_t unsent_events = 0;
    std::int64_t unsent_records = 0;
    std::string last_success;  ///< UTC, ISO 8601; empty: never
    /// The last failure's code ("network", "revoked", "server", …); empty after a success.
    std::string failure;
    /// The last enrolment's failure code (as `failure`); empty: none. Its English message goes
    /// to the log and the command line, never to the screen.
    std::string enrolment_failure;
    long long enrolment_wait_seconds = 0;  ///< enrolment_wait: how long the server asked to wait
    int quarantined = 0;
};

/// The sync running beside the game (the desktop's worker thread; the page's steps between
/// frames). Every call returns at once; no call waits for the network.
class SyncService {
public:
    virtual ~SyncService() = default;
    virtual SyncStatus status() const = 0;
    /// A sync soon (after a play, on the supervisor's asking).
    virtual void request_sync() = 0;
    /// Enrolment with the server and code typed on the data screen, then a sync.
    virtual void request_enrolment(const std::string& server, const std::string& code) = 0;
};

/// The running game's sync; null when there is none (commands, tests of scenes).
SyncService* sync_service();
void set_sync_service(SyncService* service);

/// A failure's code in Turkish words ("network": "ağ bağlantısı yok").
std::string failure_text(const std::string& failure);

/// Why an enrolment failed, in Turkish words, from its failure code; after too many wrong
/// codes, with the wait the server asked for.
std::string enrolment_failure_text(const std::string& failure, long long wait_seconds = 0);

/// The Turkish text the data screen's server panel shows for a status.
std::string sync_status_text(const SyncStatus& status);

}  // namespace research
