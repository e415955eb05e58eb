/*
 * Finds the address a request is counted under. parse turns the comma-separated option into the
 * trusted list once, and of then weighs each request's peer against it before it looks at the
 * forwarded header.
 */
#include "server/page/ClientAddress.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace server::page {

namespace {

std::string trimmed(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return {};
    const auto end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// Checks characters and length only, so it tells an address from a name or a stray word but does
// not prove the address valid.
bool looks_like_address(const std::string& text) {
    return !text.empty() && text.size() <= 45 && std::all_of(text.begin(), text.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c)) || c == '.' || c == ':';
    });
}

}  // namespace

ClientAddress ClientAddress::parse(const std::string& trusted_proxies) {
    ClientAddress parsed;
    std::size_t start = 0;
    while (start <= trusted_proxies.size() && !trusted_proxies.empty()) {
        const auto comma = trusted_proxies.find(',', start);
        const std::string one = trimmed(
            trusted_proxies.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (!looks_like_address(one))
            throw std::invalid_argument("--trusted-proxy takes IP addresses such as 127.0.0.1, not \"" + one +
                                        "\"");
        parsed.trusted_.push_back(one);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parsed;
}

// Compares text exactly, so a proxy must be written as the peer address is reported; "::1" does
// not match a longer spelling.
bool ClientAddress::trusts(const std::string& peer) const {
    return std::find(trusted_.begin(), trusted_.end(), peer) != trusted_.end();
}

std::string ClientAddress::of(const std::string& peer, const std::string& forwarded_for) const {
    if (!trusts(peer)) return peer;
    const auto comma = forwarded_for.rfind(',');
    const std::string last =
        trimmed(comma == std::string::npos ? forwarded_for : forwarded_for.substr(comma + 1));
    return looks_like_address(last) ? last : peer;
}

}  // namespace server::page
