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
    /// A crash (SIGQUIT to the postmaster: an immediate stop, no checkpoint) and the restart
    /// after it on the same port, back once PostgreSQL answers. Waits on the postmaster's own
    /// signs (its pid file gone, a ping answered) every few milliseconds, not at pg_ctl's
    /// tenths of a second, so that a run of a thousand crashes measures PostgreSQL's restart.
    bool crash_and_restart();

private:
    std::string folder_, url_, port_;
};

/// Runs a shell command line; its exit code, and its standard output in `output`.
int run_shell(const std::string& command, std::string* output = nullptr);

}  // namespace server_tests
