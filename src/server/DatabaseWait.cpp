/*
 * Connects to the database and runs the migrations, once on the caller's thread in try_now or
 * repeatedly on a background thread in keep_trying. Success in either sets ready_, an atomic that
 * other threads can poll. mutex_ guards stopping_, and wake_ lets the destructor cut a wait short.
 * Call keep_trying at most once, since assigning over a joinable std::thread ends the program.
 */
#include "server/DatabaseWait.h"

#include <algorithm>
#include <chrono>
#include <iostream>

#include "server/Database.h"
#include "server/Migrations.h"

namespace server {

namespace {

constexpr int kFirstWaitSeconds = 1;
constexpr int kLongestWaitSeconds = 30;

}  // namespace

DatabaseWait::~DatabaseWait() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // An attempt already running is finished first, because stopping_ is looked at only while
    // waiting.
    if (thread_.joinable()) thread_.join();
}

void DatabaseWait::say_waiting(const std::string& why, int seconds) const {
    std::cerr << "oyunlab-server: waiting for the database (" << why << "); devices are answered 503 "
              << "until it is up; trying again in " << seconds << " s" << std::endl;
}

bool DatabaseWait::try_now() {
    try {
        Connection connection(url_);
        const int ran = migrate(connection);
        std::cout << "oyunlab-server: schema up to date (" << ran << " migration" << (ran == 1 ? "" : "s")
                  << " applied now)" << std::endl;
        ready_ = true;
        return true;
    } catch (const DatabaseError& error) {
        if (!error.unavailable()) throw;
        say_waiting(error.what(), kFirstWaitSeconds);
        return false;
    }
}

void DatabaseWait::keep_trying() {
    thread_ = std::thread([this] {
        int wait = kFirstWaitSeconds;
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                if (wake_.wait_for(lock, std::chrono::seconds(wait), [this] { return stopping_; })) return;
            }
            // The waits run 1, 2, 4, 8, 16 and then 30 seconds. Doubling before the attempt lets a
            // failure message name the wait that really follows.
            wait = std::min(wait * 2, kLongestWaitSeconds);
            try {
                Connection connection(url_);
                const int ran = migrate(connection);
                std::cout << "oyunlab-server: the database is up; schema up to date (" << ran << " migration"
                          << (ran == 1 ? "" : "s") << " applied now)" << std::endl;
                ready_ = true;
                return;
            } catch (const DatabaseError& error) {
                // Also a schema that cannot be brought up to date: said, and tried again.
                say_waiting(error.what(), wait);
            }
        }
    });
}

}  // namespace server
