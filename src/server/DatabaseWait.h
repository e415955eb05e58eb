#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace server {

/// Brings the schema up to date before devices are served. When the database is not up yet
/// (serve started before PostgreSQL, or while it restarts), it says so and keeps trying on a
/// thread of its own with a capped backoff; meanwhile ready() is false and the server
/// answers 503.
class DatabaseWait {
public:
    explicit DatabaseWait(std::string url) : url_(std::move(url)) {}
    ~DatabaseWait();
    DatabaseWait(const DatabaseWait&) = delete;
    DatabaseWait& operator=(const DatabaseWait&) = delete;

    /// One try now: true once the schema is up to date, false when the database cannot be
    /// reached (said on standard error). Throws DatabaseError for any other failure.
    bool try_now();
    /// Tries again and again until the schema is up to date or the server stops.
    void keep_trying();
    bool ready() const { return ready_.load(); }

private:
    void say_waiting(const std::string& why, int seconds) const;

    std::string url_;
    std::atomic<bool> ready_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace server
