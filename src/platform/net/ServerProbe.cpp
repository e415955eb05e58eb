/*
 * Splits a URL into host and port, resolves the host and tries a TCP connect to the resolved
 * addresses in turn until one opens. It all runs on the calling thread and keeps no state between
 * calls. An unreadable URL, a failed lookup and a refused connection give the same false.
 */
#include "platform/net/ServerProbe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace engine {

namespace {

struct HostPort {
    std::string host, port;
};

bool host_port(const std::string& url, HostPort& out) {
    std::string rest;
    if (url.rfind("http://", 0) == 0) {
        rest = url.substr(7);
        out.port = "80";
    } else if (url.rfind("https://", 0) == 0) {
        rest = url.substr(8);
        out.port = "443";
    } else {
        return false;
    }
    rest = rest.substr(0, rest.find('/'));
    std::size_t colon = std::string::npos;
    if (!rest.empty() && rest.front() == '[') {
        const std::size_t close = rest.find(']');
        if (close == std::string::npos) return false;
        out.host = rest.substr(1, close - 1);
        if (close + 1 < rest.size() && rest[close + 1] == ':') colon = close + 1;
    } else {
        colon = rest.rfind(':');
        out.host = rest.substr(0, colon);
    }
    if (colon != std::string::npos) out.port = rest.substr(colon + 1);
    return !out.host.empty() && !out.port.empty();
}

bool connects(const addrinfo& address, int timeout_ms) {
    const int fd = socket(address.ai_family, address.ai_socktype, address.ai_protocol);
    if (fd < 0) return false;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
    bool open = connect(fd, address.ai_addr, address.ai_addrlen) == 0;
    // A non-blocking connect usually ends here, still under way. The socket turns writable on
    // failure as well as success, so SO_ERROR has to tell the two apart.
    if (!open && errno == EINPROGRESS) {
        pollfd ready{fd, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        open = poll(&ready, 1, timeout_ms) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 &&
               error == 0;
    }
    close(fd);
    return open;
}

}  // namespace

bool server_reachable(const std::string& url, int timeout_ms) {
    HostPort where;
    if (!host_port(url, where)) return false;
    addrinfo hints{};
    // Without a socket type, getaddrinfo may list an address once per type; the family stays open,
    // so IPv4 and IPv6 are both tried.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(where.host.c_str(), where.port.c_str(), &hints, &found) != 0) return false;
    bool reached = false;
    for (const addrinfo* address = found; address && !reached; address = address->ai_next)
        reached = connects(*address, timeout_ms);
    freeaddrinfo(found);
    return reached;
}

}  // namespace engine
