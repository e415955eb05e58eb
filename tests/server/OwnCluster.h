#pragma once

#include <string>

namespace server_tests {

/// A PostgreSQL cluster of one test's own, for the tests that stop and start it (the
/// shared one serves the others meanwhile). Stopped and removed at the end.
class OwnCluster {
public:
    OwnCluster();
    ~OwnCluster();
    OwnCluster(const OwnCluster&) = delete;
    OwnCluster& operator=(const OwnCluster&) = delete;

    const std::string& url() const { return url_; }
    bool stop();
    /// Starts it again on the port it had, so that the URL stays.
    bool start();

private:
    std::string folder_, url_, port_;
};

/// Runs a shell command line; its exit code, and its standard output in `output`.
int run_shell(const std::string& command, std::string* output = nullptr);

}  // namespace server_tests
