#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/engine/Subsystem.h"
#include "platform/net/NetworkWatcher.h"
#include "research/SyncBackoff.h"
#include "research/SyncService.h"

namespace app {

struct Runtime;

/// The game's sync with its study server, on a thread of its own with its own connection
/// to the store: at start, after each play (a scene loads), every 5 minutes while the game
/// is open, at once when the machine's network comes back (engine::NetworkWatcher), and
/// after a failure with research::SyncBackoff's waits (after a 400 only when
/// asked again, since the same body would be refused again). A withdrawal the study
/// team made runs on the main thread (the store's), at the end of a frame; the worker waits
/// for it. Does nothing until the device is enrolled. After a sync found no network, the
/// server's address is probed every few seconds, and the sync runs as soon as it answers
/// (the network returned), without waiting out the backoff.
class SyncWorker final : public engine::Subsystem, public research::SyncService {
public:
    static constexpr double kIntervalSeconds = 300;
    static constexpr double kProbeSeconds = 3;

    SyncWorker(Runtime& runtime, std::uint64_t seed);
    /// Stops the thread: a request in flight ends at its deadline at the latest.
    ~SyncWorker() override;
    SyncWorker(const SyncWorker&) = delete;
    SyncWorker& operator=(const SyncWorker&) = delete;

    research::SyncStatus status() const override;
    void request_sync() override;
    void request_enrolment(const std::string& server, const std::string& code) override;

    void scene_loaded(engine::Scene&) override { request_sync(); }
    void end_frame(engine::Engine&) override;

private:
    struct WithdrawalJob {
        std::string participant;
        std::promise<std::optional<bool>> done;
    };

    void run();
    /// Runs on the worker: hands the withdrawal to the main thread and waits for it.
    std::optional<bool> withdraw_on_main_thread(const std::string& participant);

    Runtime& runtime_;
    research::SyncBackoff backoff_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::atomic<bool> cancel_{false};  // ends a request under way when the game quits
    bool sync_asked_ = true;           // the sync at start
    bool network_returned_ = false;
    std::optional<std::pair<std::string, std::string>> enrolment_;
    std::deque<WithdrawalJob> withdrawals_;
    research::SyncStatus status_;
    std::thread thread_;
    std::unique_ptr<engine::NetworkWatcher> network_;  // made last, gone first: it calls in
};

}  // namespace app
