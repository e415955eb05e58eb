// Linux: the kernel's routing messages (netlink) for links and addresses.
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <thread>

#include "platform/net/NetworkWatcher.h"

namespace engine {

namespace {

class NetlinkWatcher final : public NetworkWatcher {
public:
    NetlinkWatcher(int socket_fd, int stop_fd, std::function<void()> on_return)
        : socket_(socket_fd), stop_(stop_fd), on_return_(std::move(on_return)) {
        thread_ = std::thread([this] { run(); });
    }

    ~NetlinkWatcher() override {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(stop_, &one, sizeof one);
        thread_.join();
        close(socket_);
        close(stop_);
    }

private:
    void run() {
        pollfd watched[2] = {{socket_, POLLIN, 0}, {stop_, POLLIN, 0}};
        for (;;) {
            if (poll(watched, 2, -1) < 0) {
                if (errno == EINTR) continue;
                return;
            }
            if (watched[1].revents != 0) return;
            // Everything the burst brought, then one call for it.
            bool returned = false;
            while (read_messages(returned)) {
            }
            if (returned) on_return_();
        }
    }

    /// Reads one datagram without waiting: false when none was left.
    bool read_messages(bool& returned) {
        alignas(nlmsghdr) char buffer[16384];
        const ssize_t got = recv(socket_, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got <= 0) return false;
        auto length = static_cast<unsigned>(got);
        for (auto* message = reinterpret_cast<nlmsghdr*>(buffer); NLMSG_OK(message, length);
             message = NLMSG_NEXT(message, length))
            returned = comes_back(*message) || returned;
        return true;
    }

    /// A link that now runs and did not before, or an address added.
    bool comes_back(const nlmsghdr& message) {
        if (message.nlmsg_type == RTM_NEWADDR) return true;
        if (message.nlmsg_type != RTM_NEWLINK && message.nlmsg_type != RTM_DELLINK) return false;
        const auto* link = static_cast<const ifinfomsg*>(NLMSG_DATA(&message));
        const bool running = message.nlmsg_type == RTM_NEWLINK && (link->ifi_flags & IFF_UP) != 0 &&
                             (link->ifi_flags & IFF_RUNNING) != 0;
        // A link not heard of before counts as down: the machine may have started offline.
        // (At most one sync too many for a link that ran all along.)
        const auto known = running_.find(link->ifi_index);
        const bool was_down = known == running_.end() || !known->second;
        running_[link->ifi_index] = running;
        return running && was_down;
    }

    int socket_, stop_;
    std::function<void()> on_return_;
    std::map<int, bool> running_;
    std::thread thread_;
};

}  // namespace

std::unique_ptr<NetworkWatcher> watch_network(std::function<void()> on_return, std::string& problem) {
    const int socket_fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (socket_fd < 0) {
        problem = std::string("no netlink socket: ") + std::strerror(errno);
        return nullptr;
    }
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR;
    if (bind(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        problem = std::string("the netlink socket cannot listen: ") + std::strerror(errno);
        close(socket_fd);
        return nullptr;
    }
    const int stop_fd = eventfd(0, EFD_CLOEXEC);
    if (stop_fd < 0) {
        problem = std::string("no eventfd: ") + std::strerror(errno);
        close(socket_fd);
        return nullptr;
    }
    return std::make_unique<NetlinkWatcher>(socket_fd, stop_fd, std::move(on_return));
}

}  // namespace engine
