#pragma once

#include <string>

namespace server_tests {

/// A throw-away PostgreSQL cluster of its own (scripts/pg-cluster.sh), for the tests that
/// stop and start it (the shared one serves the others meanwhile) and for the fault
/// harness, which crashes it. Stopped and removed at the end. Throws std::runtime_error
/// when it cannot start.
class OwnCluster {
public:
    OwnCluster();
    ~OwnCluster();
    OwnCluster(const OwnCluster&) = delete;
    OwnCluster& operator=(const OwnCluster&) = delete;

    const std::string& url() const { return url_; }
    /// Stops it: "fast" as an administrator would, "immediate" as a crash (no checkpoint).
    bool stop(const std::string& mode = "fast");
    /// Starts it again on the port it had, so that the URL stays.
    bool start();
    /// A crash and the restart after it, on the same port.
    bool crash_and_restart() { return stop("immediate") && start(); }

private:
    std::string folder_, url_, port_;
};

/// Runs a shell command line; its exit code, and its standard output in `output`.
int run_shell(const std::string& command, std::string* output = nullptr);

}  // namespace server_tests
