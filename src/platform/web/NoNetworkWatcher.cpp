// The browser: no watch here; the page's `online` event asks for a sync instead.
#include "platform/net/NetworkWatcher.h"

namespace engine {

std::unique_ptr<NetworkWatcher> watch_network(std::function<void()>, std::string& problem) {
    problem = "the browser tells of the network's return itself";
    return nullptr;
}

}  // namespace engine
