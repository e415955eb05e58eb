/*
 * Keeps a set of server processes running on loopback ports while they are killed under load. The
 * constructor picks the ports and starts each server in turn, then a watcher thread reaps those
 * that exit and starts them again on the same port, so clients can keep their addresses. Once the
 * watcher runs, pids_ is touched only under the mutex, where -1 means no process.
 */
#include "ServerPool.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

namespace sync_faults {

namespace {

int free_port() {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    // Port 0 lets the kernel choose a free port, which getsockname then reads back.
    bind(probe, reinterpret_cast<sockaddr*>(&address), size);
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    close(probe);
    return ntohs(address.sin_port);
}

bool accepts(int port) {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool open = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(probe);
    return open;
}

}  // namespace

ServerPool::ServerPool(const std::string& database_url, int count, int kill_every_nth_commit,
                       const std::string& log_folder)
    : database_url_(database_url), log_folder_(log_folder), kill_every_(kill_every_nth_commit) {
    for (int i = 0; i < count; ++i) {
        ports_.push_back(free_port());
        pids_.push_back(-1);
    }
    ok_ = true;
    // After one failure the && skips the remaining starts, and their pids stay -1. No lock is
    // needed, as the watcher does not exist yet.
    for (std::size_t i = 0; i < ports_.size(); ++i) ok_ = ok_ && start(i) > 0;
    watcher_ = std::thread([this] { watch(); });
}

ServerPool::~ServerPool() {
    // Set before the signals, so that the watcher reaps the servers without restarting them. A
    // restart under way holds the mutex, so its new pid is stored before the loop below signals
    // it.
    stopping_ = true;
    {
        std::lock_guard lock(mutex_);
        for (int pid : pids_)
            if (pid > 0) kill(pid, SIGTERM);
    }
    watcher_.join();
}

int ServerPool::start(std::size_t index) {
    const std::string log = log_folder_ + "/server-" + std::to_string(index) + ".log";
    const std::string listen = "127.0.0.1:" + std::to_string(ports_[index]);
    const std::string fault = "OYUNLAB_SERVER_FAULT=kill-after-commit:" + std::to_string(kill_every_);
    // Each try waits for the port to take connections: the server's own progress. A port
    // still held by the killed one is tried again.
    for (int attempt = 0; attempt < 200; ++attempt) {
        const pid_t pid = fork();
        if (pid == 0) {
            const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
            // With 0 the variable is not set here. putenv keeps the pointer, and the string lives
            // until exec replaces the process.
            if (kill_every_ > 0) putenv(const_cast<char*>(fault.c_str()));
            execl(OYUNLAB_SERVER_EXECUTABLE, OYUNLAB_SERVER_EXECUTABLE, "serve", "--listen", listen.c_str(),
                  "--database", database_url_.c_str(), "--threads", "4", static_cast<char*>(nullptr));
            _exit(127);
        }
        // Ends in one of two ways: the child exits and is reaped here, or its port answers and its
        // pid is recorded.
        for (;;) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) break;  // it could not start: try again
            if (accepts(ports_[index])) {
                pids_[index] = pid;
                return pid;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

void ServerPool::watch() {
    // Each server's own pid only: a wait for any child would take the shell commands' too.
    for (;;) {
        bool any = false;
        {
            std::lock_guard lock(mutex_);
            for (std::size_t i = 0; i < pids_.size(); ++i) {
                if (pids_[i] <= 0) continue;
                any = true;
                int status = 0;
                if (waitpid(pids_[i], &status, WNOHANG) != pids_[i]) continue;
                // Cleared before start(), which stores a pid only on success: a server that fails
                // all its tries stays at -1 and is passed over from then on.
                pids_[i] = -1;
                if (stopping_) continue;
                ++restarts_;
                start(i);
            }
        }
        // A pass that reaps the last server still counts it, so the thread returns one pass later,
        // with no child left.
        if (stopping_ && !any) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

}  // namespace sync_faults
