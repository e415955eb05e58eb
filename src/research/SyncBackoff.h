#pragma once

#include <cstdint>
#include <random>

namespace research {

/// How long the sync worker waits after a failure before it tries again: doubling from
/// 1 s up to 5 minutes, each wait jittered down to half at random so that a classroom of
/// tablets coming back online does not knock at once. It never gives up. The first waits
/// are short because the usual failures are: a server restarted by its supervisor, or its
/// database after a crash, is back within a second; a longer outage reaches the 5 minutes
/// after nine failures. Seeded, so that a test sees the same waits on every run.
class SyncBackoff {
public:
    static constexpr double kFirstSeconds = 1;
    static constexpr double kCapSeconds = 300;

    explicit SyncBackoff(std::uint64_t seed) : random_(seed) {}

    /// The wait before the next try, after one more failure.
    double next_delay_seconds();
    /// A success: the next failure starts from the first wait again.
    void reset() { failures_ = 0; }

private:
    std::mt19937_64 random_;
    int failures_ = 0;
};

}  // namespace research
