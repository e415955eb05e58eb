#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace server_tests {

using nlohmann::json;

/// The URL of the throw-away cluster the test command started (ServerDatabase.Start).
std::string cluster_url();

/// What a finished oyunlab-server command left behind.
struct CommandResult {
    int exit_code = -1;  ///< -1: it did not exit by itself
    std::string output, errors;
    /// The last word of the output: the ID a create command made.
    std::string last_word() const;
};

/// Runs the real oyunlab-server with these arguments (no shell) and waits for it.
CommandResult run_server_command(const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& env = {});

/// A database of its own in the cluster for one test, dropped afterwards.
class TestDatabase {
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const std::string& url() const { return url_; }
    /// Runs a statement in it; the first column of each row, as text ("" for NULL).
    std::vector<std::string> query(const std::string& sql) const;
    std::string value(const std::string& sql) const;
    /// Runs a command of oyunlab-server on this database.
    CommandResult command(std::vector<std::string> arguments) const;

private:
    std::string name_, url_;
};

/// The real `oyunlab-server serve` on a free loopback port, stopped at the end.
class ServerProcess {
public:
    explicit ServerProcess(const std::string& database_url, std::vector<std::string> extra = {},
                           std::vector<std::string> env = {});
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    bool running() const { return port_ > 0; }
    int port() const { return port_; }
    const std::string& output() const { return output_; }
    /// A client for this server (plain HTTP, short time-outs that only end broken runs).
    std::unique_ptr<httplib::Client> client() const;
    /// Reads the server's output until it holds `text`; false when the server ended first.
    bool wait_for_output(const std::string& text);
    /// Sends SIGTERM and waits; returns the exit code.
    int stop();
    /// Waits for the process to end by itself; true when a signal ended it.
    bool wait_killed();

private:
    int pid_ = -1, out_ = -1, port_ = 0;
    std::string output_;
};

/// A study, a site and an enrolment code, made with the real commands.
struct StudySite {
    std::string study, site, code;
};
StudySite make_study_site(const TestDatabase& database, const std::string& name = "Study",
                          const std::vector<std::string>& study_flags = {}, int uses = 10);

/// An enrolled device: its ID and token.
struct Device {
    std::string id, token;
};
Device enrol(httplib::Client& client, const std::string& code, const std::string& label = "tablet");

/// A reply: its status and its body, parsed (null when not JSON).
struct Reply {
    int status = 0;
    json body;
};
Reply post(httplib::Client& client, const std::string& path, const json& body, const std::string& token = "");
Reply post_raw(httplib::Client& client, const std::string& path, const std::string& body,
               const std::string& token, const httplib::Headers& extra = {});

/// A sync body of a device; fill in its lists.
json sync_body(const Device& device);
/// One event row.
/// A participant ID of the device's form made from a short tag ("A" gives
/// "P-A000-0000-0000"), so that a test's children stay told apart by name.
std::string pid(const std::string& tag);

json event_row(std::int64_t number, const std::string& participant, std::int64_t play = 1,
               const std::string& kind = "right");
/// An events block of the rows, over (after, through].
json events_block(std::int64_t after, std::int64_t through, const json& rows);

}  // namespace server_tests
