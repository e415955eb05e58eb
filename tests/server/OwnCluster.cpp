/*
 * Runs a private PostgreSQL cluster for tests in a temporary folder, driving it through a shell
 * script. The constructor starts it and learns its URL and port; later starts reuse that port, so
 * the URL stays valid across stops and crashes.
 */
#include "OwnCluster.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <libpq-fe.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

namespace server_tests {

namespace {

std::string script() {
    return std::string("bash '") + OYUNLAB_CLUSTER_SOURCE_DIR + "/scripts/pg-cluster.sh' ";
}

}  // namespace

// Returns the command's exit code, or -1 if it could not be started or did not exit normally. Only
// standard output is captured.
int run_shell(const std::string& command, std::string* output) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    std::string text;
    std::size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
    const int status = pclose(pipe);
    if (output) *output = text;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

OwnCluster::OwnCluster() {
    // mkdtemp replaces the six X characters in place, so it needs a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "oyunlab-own-pg-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temp folder for a cluster");
    folder_ = pattern;
    // mkdtemp gives access to the owner alone.
    chmod(folder_.c_str(), 0755);  // the user postgres reaches its cluster inside
    std::string printed;
    if (run_shell("OYUNLAB_PG_AUTH=trust " + script() + "start '" + folder_ + "/cluster'", &printed) != 0)
        throw std::runtime_error("the cluster did not start");
    // The script's first line is the URL. The port lies between its last colon and the next slash:
    // ":5433/" gives 5433.
    url_ = printed.substr(0, printed.find('\n'));
    const auto colon = url_.rfind(':');
    port_ = url_.substr(colon + 1, url_.find('/', colon) - colon - 1);
}

OwnCluster::~OwnCluster() {
    stop();
    // The error code keeps remove_all from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

bool OwnCluster::stop(const std::string& mode) {
    return run_shell(script() + "stop '" + folder_ + "/cluster' " + mode) == 0;
}

bool OwnCluster::crash_and_restart() {
    using namespace std::chrono_literals;
    const std::filesystem::path pid_file = folder_ + "/cluster/data/postmaster.pid";
    pid_t postmaster = 0;
    std::ifstream(pid_file) >> postmaster;
    // SIGQUIT makes PostgreSQL quit without a clean shutdown, so the next start has to recover.
    if (postmaster <= 0 || kill(postmaster, SIGQUIT) != 0) return false;
    // Both waits below share these 60 seconds.
    const auto limit = std::chrono::steady_clock::now() + 60s;
    while (std::filesystem::exists(pid_file))
        if (std::chrono::steady_clock::now() > limit)
            return false;
        else
            std::this_thread::sleep_for(2ms);
    if (run_shell("OYUNLAB_PG_NO_WAIT=1 " + script() + "start '" + folder_ + "/cluster' " + port_ +
                  " >/dev/null") != 0)
        return false;
    // The script was told not to wait, so the server is polled until it accepts connections.
    while (PQping(url_.c_str()) != PQPING_OK)
        if (std::chrono::steady_clock::now() > limit)
            return false;
        else
            std::this_thread::sleep_for(2ms);
    return true;
}

bool OwnCluster::start() {
    return run_shell(script() + "start '" + folder_ + "/cluster' " + port_ + " >/dev/null") == 0;
}

}  // namespace server_tests
