/*
 * Chooses the name a mail client announces to an SMTP server. helo_name prefers the machine's own
 * host name, but only if it passes the syntax check for a dotted name. Otherwise it asks the
 * routing table which local address faces the server and writes that as a bracketed literal, with
 * loopback as the last resort. No state is kept, so each call looks everything up again.
 */
#include "platform/mail/HeloName.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <optional>

namespace engine {

namespace {

bool is_label(std::string_view label) {
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label) {
        const bool letter_or_digit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letter_or_digit && c != '-') return false;
    }
    return true;
}

std::optional<std::string> machine_name() {
    std::array<char, 256> buffer{};
    // The last byte is held back and stays zero, so the buffer is terminated even if a long name
    // is cut off.
    if (gethostname(buffer.data(), buffer.size() - 1) != 0) return std::nullopt;
    return std::string(buffer.data());
}

std::string address_literal(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        if (inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text)) return "[IPv6:" + std::string(text) + "]";
    } else if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        if (inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text)) return "[" + std::string(text) + "]";
    }
    return {};
}

/// The local address the system would use towards the server: a UDP socket's connect only
/// picks the route, it sends nothing.
std::optional<std::string> local_address_towards(const std::string& host, int port) {
    // The zeroed family admits both IPv4 and IPv6 results.
    addrinfo hints{};
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found)
        return std::nullopt;
    std::optional<std::string> literal;
    // A candidate without a socket, route or literal gives way to the next; the first literal ends
    // the loop.
    for (addrinfo* at = found; at && !literal; at = at->ai_next) {
        const int fd = socket(at->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd < 0) continue;
        sockaddr_storage local{};
        socklen_t size = sizeof local;
        if (connect(fd, at->ai_addr, at->ai_addrlen) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&local), &size) == 0) {
            std::string text = address_literal(local);
            if (!text.empty()) literal = std::move(text);
        }
        close(fd);
    }
    freeaddrinfo(found);
    return literal;
}

}  // namespace

bool is_fully_qualified_host_name(std::string_view name) {
    if (name.empty() || name.size() > 253) return false;
    // One root dot is allowed: "a.b." is checked as "a.b", while "a.b.." keeps an empty last label
    // and fails.
    if (name.back() == '.') name.remove_suffix(1);
    std::size_t labels = 0;
    for (std::size_t start = 0;;) {
        const std::size_t dot = name.find('.', start);
        if (!is_label(name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start)))
            return false;
        ++labels;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    // A bare name such as "localhost" has one label and is refused.
    return labels >= 2;
}

std::string helo_name(const std::string& server_host, int server_port) {
    if (auto name = machine_name(); name && is_fully_qualified_host_name(*name)) return *name;
    return local_address_towards(server_host, server_port).value_or("[127.0.0.1]");
}

}  // namespace engine
