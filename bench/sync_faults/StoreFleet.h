#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "StoreDevice.h"

namespace sync_faults {

/// The faults the real devices met, counted.
struct StoreFaults {
    std::atomic<long> killed_sending{0};    ///< `oyunlab sync` killed while its request went out
    std::atomic<long> killed_answered{0};   ///< … while the reply came in (the server may have committed)
    std::atomic<long> killed_noting{0};     ///< … while it wrote the acknowledgement into its store
    std::atomic<long> restored{0};          ///< stores lost and put back from an older copy
    std::atomic<long> own_withdrawals{0};   ///< withdrawals made on a device
    std::atomic<long> team_withdrawals{0};  ///< the study team's, of a child whose rows were not sent
    std::atomic<long> failed_syncs{0};      ///< syncs that ended without everything acknowledged
};

/// Devices that are the real program (StoreDevice) playing and syncing in rounds, each round
/// with one fault of a device, the kinds in turn: `oyunlab sync` killed at a chosen
/// system call, the store lost and restored from an older copy, a withdrawal on the device,
/// a withdrawal by the study team of a child whose rows are still on the device.
class StoreFleet {
public:
    struct Settings {
        int devices = 3, rounds = 6;
        std::uint32_t seed = 28;
        bool faults = true;
        std::string folder;                ///< where the devices' folders go
        std::vector<std::string> servers;  ///< http://127.0.0.1:PORT, one per server
        std::string code;                  ///< enrolment code
        std::function<bool(const std::string&)> team_withdraws;
    };

    explicit StoreFleet(Settings settings);
    /// Every device's whole life; false when one could not play, enrol or settle.
    bool run();
    /// Once run: every row of every store (and of the stores lost to a restore) once in the
    /// database and identical, nothing of a withdrawn child in the database or a store.
    bool invariant_holds(const std::string& database_url, const std::set<std::string>& withdrawn_elsewhere);

    const StoreFaults& faults() const { return faults_; }
    /// The children withdrawn on the devices and by the team.
    std::set<std::string> withdrawn() const;

private:
    struct Life {
        std::vector<StoreRows> stores;  ///< a snapshot of each store it had, the lost ones too
        std::string folder;             ///< where its last store is
        std::string problem;
    };

    bool live(int index);
    bool settle(StoreDevice& device, const std::string& why);
    /// `oyunlab sync` killed at the system call of the fault (a Fault, as a number).
    void kill_sync(StoreDevice& device, int fault, std::mt19937& random);
    /// The newest child withdrawn on the device, or by the study team.
    void withdraw_newest(StoreDevice& device, bool on_the_device);
    void withdrawn_now(const std::string& participant);

    Settings settings_;
    StoreFaults faults_;
    std::vector<Life> lives_;
    mutable std::mutex mutex_;
    std::set<std::string> withdrawn_;
};

}  // namespace sync_faults
