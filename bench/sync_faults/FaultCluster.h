#pragma once

#include <string>

namespace sync_faults {

/// Runs a shell command line; its exit code, its standard output in `output`.
int shell(const std::string& command, std::string* output = nullptr);

/// The harness's own PostgreSQL cluster (scripts/pg-cluster.sh), crashed and restarted on
/// request, removed at the end.
class FaultCluster {
public:
    FaultCluster();
    ~FaultCluster();
    FaultCluster(const FaultCluster&) = delete;
    FaultCluster& operator=(const FaultCluster&) = delete;

    bool ok() const { return !url_.empty(); }
    const std::string& url() const { return url_; }
    /// Stops it as a crash would (immediate: no checkpoint), then starts it on the same port.
    bool crash_and_restart();

private:
    std::string folder_, url_, port_;
};

}  // namespace sync_faults
