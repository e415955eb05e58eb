#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace sync_faults {

/// Real oyunlab-server processes on fixed loopback ports, each started again at once when
/// it dies (the fault point kills it after every Nth commit), as a supervisor would.
class ServerPool {
public:
    ServerPool(const std::string& database_url, int count, int kill_every_nth_commit,
               const std::string& log_folder);
    ~ServerPool();
    ServerPool(const ServerPool&) = delete;
    ServerPool& operator=(const ServerPool&) = delete;

    bool ok() const { return ok_; }
    const std::vector<int>& ports() const { return ports_; }
    /// How many times a server died and was started again.
    long restarts() const { return restarts_; }

private:
    int start(std::size_t index);
    void watch();

    std::string database_url_, log_folder_;
    int kill_every_ = 0;
    std::vector<int> ports_;
    std::vector<int> pids_;
    std::mutex mutex_;
    std::atomic<bool> stopping_{false};
    std::atomic<long> restarts_{0};
    std::thread watcher_;
    bool ok_ = false;
};

}  // namespace sync_faults
