#pragma once

#include <atomic>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ServerPool.h"

namespace sync_faults {

/// What every device of a run shares: the servers, the faults, the counters.
struct RunShared {
    ServerPool* servers = nullptr;
    double drop_reply_share = 0;  ///< of the 200 replies, this share is "lost" (the device resends)
    std::atomic<long> batches_acknowledged{0};
    std::atomic<long> replies_dropped{0};
    double cut_share = 0;  ///< of the syncs, this share is cut half way (the device killed mid-batch)
    std::atomic<long> refusals{0};  ///< 503s and replies that never came
    std::atomic<long> cuts{0};
    std::atomic<long> backoff_ms{0};  ///< every device's waits after a refusal, added up
    std::atomic<bool> failed{false};
};

/// One event as the device stores it.
struct DeviceEvent {
    std::int64_t number = 0;
    std::string participant;
    std::int64_t play = 0;
    std::string kind;
    std::int64_t time_ms = 0;
};

/// A device with its outbox: numbers its events, sends them in ranges until the server
/// acknowledged every one, resends whatever was not acknowledged, withdraws one of its
/// children half way (when `withdraws`), and runs the withdrawals the server tells it of.
/// The participant ID (of the device's form) of child `child` of simulated device `device`.
std::string child_id(int device, int child);

class SimulatedDevice {
public:
    SimulatedDevice(int index, int events, int batch, std::uint32_t seed, bool withdraws);

    /// Enrols with `code` and syncs until everything is acknowledged; false on a 400/401.
    bool run(const std::string& code, RunShared& shared);
    /// Syncs until nothing is left to send or confirm (also to hear of late withdrawals).
    bool settle(RunShared& shared);

    const std::string& id() const { return id_; }
    const std::vector<DeviceEvent>& events() const { return events_; }
    /// Its consents, numbered 1, 2, 3: one given for each of its children.
    static constexpr int kConsents = 3;
    std::string consent_participant(int number) const { return child_id(index_, number - 1); }
    /// The children this device erased (its own withdrawal and those it was told of).
    const std::set<std::string>& erased() const { return erased_; }
    /// Seconds from a batch's first send to its acknowledgement, one per batch.
    const std::vector<double>& ack_seconds() const { return ack_seconds_; }

private:
    int post(const std::string& path, const std::string& body, const std::string& token, std::string& reply,
             RunShared& shared);
    /// Sends the request's head and half its body, then closes: what a device killed in
    /// the middle of a batch leaves the server.
    void cut_short(const std::string& path, const std::string& body, const std::string& token,
                   RunShared& shared);

    int index_, batch_;
    std::mt19937 random_;
    bool withdraws_;
    std::string id_, token_;
    std::vector<DeviceEvent> events_;
    std::set<std::string> erased_;
    std::vector<double> ack_seconds_;
    std::int64_t acked_ = 0, cursor_ = 0;
    std::set<std::int64_t> consents_acked_;
    bool withdrew_ = false;
};

}  // namespace sync_faults
