/*
 * Runs the scripts/pg-cluster.sh script through a shell to give the harness a throwaway database
 * cluster in its own temporary folder. The constructor leaves the URL empty when any step fails,
 * which is what ok() reports, and the destructor stops the cluster before deleting its folder.
 */
#include "FaultCluster.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>

namespace sync_faults {

namespace {

std::string script() {
    return std::string("bash '") + OYUNLAB_SOURCE_DIR + "/scripts/pg-cluster.sh' ";
}

}  // namespace

int shell(const std::string& command, std::string* output) {
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[4096];
    std::string text;
    std::size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
    const int status = pclose(pipe);
    if (output) *output = text;
    // -1 stands for a shell that a signal ended, as for a pipe that could not be opened.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

FaultCluster::FaultCluster() {
    std::string pattern = (std::filesystem::temp_directory_path() / "oyunlab-faults-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    folder_ = pattern;
    chmod(folder_.c_str(), 0755);  // the user postgres reaches its cluster inside
    std::string printed;
    if (shell("OYUNLAB_PG_AUTH=trust " + script() + "start '" + folder_ + "/cluster'", &printed) != 0) return;
    url_ = printed.substr(0, printed.find('\n'));
    // The port follows the last colon: a URL ending in ":5433/test" gives "5433".
    const auto colon = url_.rfind(':');
    port_ = url_.substr(colon + 1, url_.find('/', colon) - colon - 1);
}

FaultCluster::~FaultCluster() {
    if (folder_.empty()) return;
    shell(script() + "stop '" + folder_ + "/cluster'");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

bool FaultCluster::crash_and_restart() {
    // A failed stop skips the start; reusing port_ keeps url_ valid for clients.
    return shell(script() + "stop '" + folder_ + "/cluster' immediate") == 0 &&
           shell(script() + "start '" + folder_ + "/cluster' " + port_ + " >/dev/null") == 0;
}

}  // namespace sync_faults
