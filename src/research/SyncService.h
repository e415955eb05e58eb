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
    std::string enrolment_problem;  ///< why the last enrolment failed, in plain English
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

struct SyncResult;

/// What the data screen says of a failed enrolment: the wait after too many wrong codes in
/// Turkish words with its length; any other failure as the log says it; empty for none.
std::string enrolment_problem(const SyncResult& result);

/// The Turkish text the data screen's server panel shows for a status.
std::string sync_status_text(const SyncStatus& status);

}  // namespace research
