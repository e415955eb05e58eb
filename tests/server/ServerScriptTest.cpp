// ./scripts/server.sh as a researcher runs it: the server and its database left running,
// found by the commands without a URL, stopped by "stop", and the data still there after.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include <filesystem>
#include <regex>

#include "OwnCluster.h"
#include "ServerHarness.h"

namespace server_tests {
namespace {

// Takes one temporary home through start, stop and start again, with a device enrolled before the
// stop and looked up after the restart. Results are gathered in variables, and the EXPECTs run
// only after the last stop and the removal of the folder, so one that fails leaves no server
// behind.
TEST(ServerScript, StartsTheServerAndItsDatabaseInTheBackgroundAndStopStopsBoth) {
    // mkdtemp replaces the X's in place, so folder holds the real name afterwards.
    std::string folder = (std::filesystem::temp_directory_path() / "oyunlab-server-home-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(folder.data()));
    chmod(folder.c_str(), 0755);
    // Port 0 lets the system choose a free port, so the real one has to be read from the printed
    // URL.
    const std::string env = "OYUNLAB_SERVER_HOME='" + folder +
                            "' OYUNLAB_SERVER_PORT=0 OYUNLAB_SERVER_EXECUTABLE='" +
                            OYUNLAB_SERVER_EXECUTABLE + "' ";
    const std::string script = std::string("bash '") + OYUNLAB_TEST_SOURCE_DIR + "/scripts/server.sh'";
    std::string started, stopped, restarted;

    ASSERT_EQ(run_shell(env + script + " 2>&1", &started), 0) << started;
    std::smatch url;
    ASSERT_TRUE(std::regex_search(started, url, std::regex("study server: http://127\\.0\\.0\\.1:([0-9]+)")))
        << started;
    // Only the home folder is passed, no database URL: the command has to find the running
    // database from it.
    const CommandResult study =
        run_server_command({"study", "create", "Script"}, {"OYUNLAB_SERVER_HOME=" + folder});
    const CommandResult site = run_server_command({"site", "create", "--study", study.last_word(), "S"},
                                                  {"OYUNLAB_SERVER_HOME=" + folder});
    const CommandResult code =
        run_server_command({"enrol-code", "--site", site.last_word()}, {"OYUNLAB_SERVER_HOME=" + folder});
    httplib::Client client("127.0.0.1", std::stoi(url[1]));
    // Time-outs long enough for a loaded machine: they only end a broken run.
    client.set_connection_timeout(30, 0);
    client.set_read_timeout(120, 0);
    const Device device = enrol(client, code.last_word());
    // Read before the stop, as the check after it needs the number; an empty text becomes 0 and
    // fails EXPECT_GT.
    std::string pid_text;
    run_shell("cat '" + folder + "/server.pid'", &pid_text);
    const int server_pid = std::atoi(pid_text.c_str());
    const int stop_code = run_shell(env + script + " stop 2>&1", &stopped);
    // Its process, not its port: another test's server may be given the freed port.
    std::string state;
    // The third field is the process state. No output means the process is gone, and Z means it
    // has ended but is not yet reaped; both count as stopped.
    run_shell("cut -d' ' -f3 /proc/" + std::to_string(server_pid) + "/stat 2>/dev/null", &state);
    const bool server_left_running = server_pid > 0 && !state.empty() && state[0] != 'Z';
    // PostgreSQL keeps this file while it runs and removes it on a clean shutdown.
    const bool cluster_left_running = std::filesystem::exists(folder + "/cluster/data/postmaster.pid");
    const int restart_code = run_shell(env + script + " 2>&1", &restarted);
    const CommandResult devices = run_server_command({"devices"}, {"OYUNLAB_SERVER_HOME=" + folder});
    run_shell(env + script + " stop >/dev/null 2>&1");
    std::error_code ignored;
    // With an error_code, a failed removal does not throw and hide the results.
    std::filesystem::remove_all(folder, ignored);

    EXPECT_EQ(study.exit_code, 0) << study.errors;
    EXPECT_FALSE(device.id.empty()) << "a device enrols at the printed URL";
    EXPECT_EQ(stop_code, 0) << stopped;
    EXPECT_GT(server_pid, 0);
    EXPECT_FALSE(server_left_running);
    EXPECT_FALSE(cluster_left_running);
    EXPECT_EQ(restart_code, 0) << restarted;
    EXPECT_NE(devices.output.find(device.id), std::string::npos)
        << "the data outlives a stop: " << devices.output;
}

}  // namespace
}  // namespace server_tests
