/*
 * Brings up a PostgreSQL cluster through a shell script, then a server process on top of it, and
 * fills the database with one study and one site. The script's output becomes database_, the
 * connection argument for the server, the admin commands and psql alike. start_server() learns the
 * port from the server's output and keeps it for later starts. An empty url_ is the mark of a
 * failed setup, with the reason in problem_. Teardown runs in reverse: server, cluster, then the
 * folder.
 */
#include "support/StudyServer.h"

#include <signal.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>

namespace testing_support {

namespace {

const std::string kScript = std::string(OYUNLAB_TEST_SOURCE_DIR) + "/scripts/pg-cluster.sh";

// Picks the identifier out of a command's output, which is expected to end with it. Text without
// words gives an empty string.
std::string last_word(const std::string& text) {
    std::istringstream words(text);
    std::string word, last;
    while (words >> word) last = word;
    return last;
}

// Strips only the end, so spaces inside the connection text survive.
std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

}  // namespace

StudyServer::StudyServer(bool tls) : tls_(tls) {
    // The cluster belongs to postgres when the tests run as root: it must reach its folder.
    std::filesystem::permissions(dir_.path(),
                                 std::filesystem::perms::others_exec | std::filesystem::perms::group_exec,
                                 std::filesystem::perm_options::add);
    // Set in the test process itself, so the script inherits it through run_program().
    setenv("OYUNLAB_PG_AUTH", "trust", 1);
    const auto started = run_program("bash", {kScript, "start", (dir_.path() / "pg").string()}, 120);
    // Returning here leaves database_ empty, which tells the destructor that there is no cluster
    // to stop.
    if (started.exit_code != 0) {
        problem_ = "PostgreSQL did not start: " + started.errors;
        return;
    }
    database_ = trimmed(started.output);
    if (tls_) {
        const std::string folder = dir_.path().string();
        const auto made =
            run_program("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                                    "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout",
                                    folder + "/key.pem", "-out", folder + "/cert.pem"});
        if (made.exit_code != 0) {
            problem_ = "no certificate: " + made.errors;
            return;
        }
    }
    if (!start_server()) return;
    const auto study = admin({"study", "create", "Deneme"});
    const auto site = admin({"site", "create", "--study", last_word(study.output), "Okul"});
    site_ = last_word(site.output);
    // Clearing url_ makes ready() false even though the server is running.
    if (study.exit_code != 0 || site.exit_code != 0) {
        problem_ = "no study or site: " + study.errors + site.errors;
        url_.clear();
    }
}

// The cluster is stopped here because dir_, which holds its files, is removed only after this body
// ends.
StudyServer::~StudyServer() {
    stop_server();
    if (!database_.empty()) run_program("bash", {kScript, "stop", (dir_.path() / "pg").string()}, 120);
}

bool StudyServer::start_server(const std::vector<std::string>& env) {
    LiveProcess::Options options;
    options.env = env;
    options.program = OYUNLAB_TEST_SERVER_EXECUTABLE;
    // port_ is 0 on the first start, so the system picks a free port; later starts ask for the
    // port stored below, and the URL stays the same.
    const std::string listen = "127.0.0.1:" + std::to_string(port_);
    std::vector<std::string> arguments{"serve", "--listen", listen, "--database", database_};
    if (tls_)
        arguments.insert(arguments.end(),
                         {"--cert", cert_file(), "--key", (dir_.path() / "key.pem").string()});
    // The new process object is built before the assignment destroys an old one, so call
    // stop_server() before starting again on the same port.
    server_ = std::make_unique<LiveProcess>(arguments, options);
    const std::string scheme = tls_ ? "https" : "http";
    const std::string mark = "listening on " + scheme + "://127.0.0.1:";
    if (!server_->wait_for_line(mark)) {
        problem_ = "the server did not start: " + server_->output();
        url_.clear();
        return false;
    }
    // `at` is the position just after the mark. stoi stops at the first non-digit, so
    // "...127.0.0.1:40321" gives 40321.
    const auto at = server_->output().find(mark) + mark.size();
    port_ = std::stoi(server_->output().substr(at));
    url_ = scheme + "://127.0.0.1:" + std::to_string(port_);
    return true;
}

// url_ and port_ are kept, so ready() still returns true while the server is down.
void StudyServer::stop_server() {
    if (!server_) return;
    server_->send(SIGTERM);
    server_->wait();
    server_.reset();
}

std::string StudyServer::enrolment_code(int uses) {
    return last_word(admin({"enrol-code", "--site", site_, "--uses", std::to_string(uses)}).output);
}

ProcessResult StudyServer::admin(std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), {"--database", database_});
    return run_program(OYUNLAB_TEST_SERVER_EXECUTABLE, arguments, 120);
}

std::vector<std::string> StudyServer::query(const std::string& sql) {
    // -X skips the user's psqlrc, and -t with -A prints bare rows without headers or padding.
    // Blank lines are dropped below, so a row with a single empty or NULL column does not show up.
    const auto result = run_program("psql", {database_, "-X", "-q", "-t", "-A", "-c", sql}, 120);
    std::vector<std::string> rows;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty()) rows.push_back(line);
    return rows;
}

long long StudyServer::count(const std::string& sql) {
    const auto rows = query(sql);
    // A failed query prints no rows and ends here. A single row must start with a number, or stoll
    // throws.
    if (rows.size() != 1) return -1;
    return std::stoll(rows.front());
}

}  // namespace testing_support
