/*
 * Doubles the wait with each failure up to a cap, then shortens it at random.
 */
#include "research/SyncBackoff.h"

#include <algorithm>
#include <cmath>

namespace research {

double SyncBackoff::next_delay_seconds() {
    // With failures_ at 8 this is 256 s; at 9, 512 is cut to 300.
    const double full = std::min(kCapSeconds, kFirstSeconds * std::pow(2.0, std::min(failures_, 16)));
    ++failures_;
    std::uniform_real_distribution<double> jitter(0.5, 1.0);
    return full * jitter(random_);
}

}  // namespace research
