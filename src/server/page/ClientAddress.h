#pragma once

#include <string>
#include <vector>

namespace server::page {

/// Where a request came from, for the sign-in waits. Behind a reverse proxy (nginx) every
/// request comes from the proxy's address; only when the request's peer is one of the
/// proxies the server was told to trust is the last entry of X-Forwarded-For taken (the
/// one the proxy added; those before it are the client's to forge).
class ClientAddress {
public:
    /// From `serve --trusted-proxy`: addresses separated by commas; empty: none trusted.
    static ClientAddress parse(const std::string& trusted_proxies);

    std::string of(const std::string& peer, const std::string& forwarded_for) const;

    /// Whether `peer` is a trusted proxy, whose X-Forwarded-* headers are believed.
    bool trusts(const std::string& peer) const;

private:
    std::vector<std::string> trusted_;
};

}  // namespace server::page
