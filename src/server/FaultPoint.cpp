/*
 * Counts calls across all threads and kills the process at every Nth. N is read from the
 * environment once, at the first call; 0, also the result for unreadable text, turns this off.
 */
#include "server/FaultPoint.h"

#include <signal.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace server {

namespace {

long every_nth_commit() {
    const char* fault = std::getenv("OYUNLAB_SERVER_FAULT");
    constexpr std::string_view kKill = "kill-after-commit:";
    if (!fault || !std::string_view(fault).starts_with(kKill)) return 0;
    return std::strtol(fault + kKill.size(), nullptr, 10);
}

}  // namespace

void fault_point_after_commit() {
    static const long every = every_nth_commit();
    static std::atomic<long> commits{0};
    if (every > 0 && ++commits % every == 0) raise(SIGKILL);
}

}  // namespace server
