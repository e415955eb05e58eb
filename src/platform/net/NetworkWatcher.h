#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {

/// Tells when the machine's network comes back: a link that comes up and runs, or a new
/// address (a cable plugged in, a Wi-Fi joined, a lease renewed), so that what waits for
/// the network goes at once instead of at its next timer. Runs a thread of its own; the
/// call comes on that thread, once for a burst of changes.
class NetworkWatcher {
public:
    virtual ~NetworkWatcher() = default;
};

/// Starts watching; null when this platform has no way to (the browser, which has its
/// `online` event) or the watch could not be set up (then `problem` says why).
std::unique_ptr<NetworkWatcher> watch_network(std::function<void()> on_return, std::string& problem);

}  // namespace engine
