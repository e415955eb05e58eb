/*
 * Judges an address by its text alone: a lowercased copy is tested for its scheme, and for plain
 * http the host is cut out and compared with the loopback forms. No name is looked up, so one that
 * merely resolves to loopback is still refused. The messages quote the URL as it was given.
 */
#include <algorithm>
#include <cctype>
#include <string>

#include "platform/net/HttpClient.h"

namespace engine {

namespace {

std::string lower(std::string text) {
    // Taken as unsigned char because tolower is undefined for negative values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The host of "http://HOST[:PORT][/…]", brackets kept for an IPv6 literal.
std::string host_of(const std::string& rest) {
    if (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find(']');
        return close == std::string::npos ? std::string() : rest.substr(0, close + 1);
    }
    return rest.substr(0, rest.find_first_of(":/?#"));
}

bool is_loopback(const std::string& host) {
    if (host == "localhost" || host == "[::1]") return true;
    if (!host.starts_with("127.")) return false;
    // Four decimal parts, each 0-255.
    int parts = 0;
    std::size_t start = 0;
    while (start <= host.size()) {
        const std::size_t end = std::min(host.find('.', start), host.size());
        const std::string part = host.substr(start, end - start);
        // The length and digit tests come first so that stoi cannot throw.
        if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), ::isdigit) ||
            std::stoi(part) > 255)
            return false;
        ++parts;
        start = end + 1;
    }
    return parts == 4;
}

}  // namespace

std::string url_problem(const std::string& url) {
    const std::string low = lower(url);
    if (low.starts_with("https://") && low.size() > 8) return {};
    if (low.starts_with("http://")) {
        if (is_loopback(host_of(low.substr(7)))) return {};
        return "the server address " + url +
               " is plain http, which is refused except to this machine (127.0.0.1, localhost): use https://";
    }
    return "the server address " + url + " does not begin with https://";
}

}  // namespace engine
