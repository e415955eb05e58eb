#pragma once

#include <string>

namespace engine {

/// Whether a TCP connection to the host and port of `url` (http:// or https://) opens within
/// `timeout_ms`; it is closed at once, nothing is sent. After a sync found no network, this
/// tells cheaply that the network (and the server) are back. False for an address it cannot read.
bool server_reachable(const std::string& url, int timeout_ms);

}  // namespace engine
