/*
 * Runs the server executable as a child process and gives tests a database, HTTP calls and sample
 * JSON to use against it. A test can make a TestDatabase, fill it through commands whose printed
 * IDs are picked from their output, then start a ServerProcess on the same URL and post to it.
 * Both kinds of run share spawn and read_into: a command is read until its pipes close, a server
 * in small steps while a test waits. The port is learnt from the server's own output, so that line
 * must be read before a client can connect.
 */
#include "ServerHarness.h"

#include "research/ParticipantId.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <regex>
#include <stdexcept>

namespace server_tests {

namespace {

// Only keeps a broken run from hanging the suite: every wait below ends on the program's
// own output or exit first.
constexpr int kSafetyLimitMs = 120000;

struct Spawned {
    int pid = -1, out = -1, err = -1;
};

Spawned spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& env,
              bool separate_errors) {
    int out[2], err[2];
    // Close-on-exec keeps a server started at the same time from another thread from inheriting
    // these ends. An inherited write end would hold the pipe open and delay the end-of-file that
    // marks this child as finished.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        // dup2 clears close-on-exec on the copies, so after execv the program keeps these pipes as
        // descriptors 1 and 2 alone.
        dup2(separate_errors ? err[1] : out[1], STDERR_FILENO);
        // putenv keeps the pointer, not a copy; env stays alive in the child's memory until execv
        // has taken the environment over.
        for (const std::string& entry : env) putenv(const_cast<char*>(entry.c_str()));
        std::vector<char*> argv{const_cast<char*>(OYUNLAB_SERVER_EXECUTABLE)};
        for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    if (!separate_errors) {
        close(err[0]);
        err[0] = -1;
    }
    return {child, out[0], err[0]};
}

/// Reads what is there within `timeout_ms`; false once the pipe closed.
bool read_into(int fd, std::string& into, int timeout_ms) {
    pollfd ready{fd, POLLIN, 0};
    // A timeout counts as still open, so true does not mean that anything was added; callers loop
    // until false or their own condition.
    if (poll(&ready, 1, timeout_ms) <= 0) return true;
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) return false;
    into.append(buffer, static_cast<std::size_t>(got));
    return true;
}

int wait_exit(int pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The process ID separates test programs running side by side, the counter separates databases
// within one program, and the random part covers a reused process ID. Process 4321 could get
// t4321_0_73519 first, which needs no quoting in SQL.
std::string fresh_name() {
    static std::atomic<int> count{0};
    std::random_device seed;
    return "t" + std::to_string(getpid()) + "_" + std::to_string(count++) + "_" +
           std::to_string(seed() % 100000);
}

std::string with_database(const std::string& url, const std::string& name) {
    const auto slash = url.rfind('/');
    return url.substr(0, slash + 1) + name;
}

// Opens a connection for this one call, so temporary tables and session settings do not last until
// the next. With several statements in one string, PQexec hands back the result of the last one
// run.
void run_sql(const std::string& url, const std::string& sql, std::vector<std::string>* rows = nullptr) {
    PGconn* connection = PQconnectdb(url.c_str());
    if (PQstatus(connection) != CONNECTION_OK) {
        const std::string message = PQerrorMessage(connection);
        PQfinish(connection);
        throw std::runtime_error("test database: " + message);
    }
    PGresult* result = PQexec(connection, sql.c_str());
    const auto status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const std::string message = PQresultErrorMessage(result);
        PQclear(result);
        PQfinish(connection);
        throw std::runtime_error("test database: " + message + " in " + sql);
    }
    if (rows)
        for (int row = 0; row < PQntuples(result); ++row) rows->push_back(PQgetvalue(result, row, 0));
    PQclear(result);
    PQfinish(connection);
}

}  // namespace

std::string cluster_url() {
    std::ifstream file(OYUNLAB_SERVER_TEST_CLUSTER_FILE);
    std::string url;
    if (!std::getline(file, url) || url.empty())
        throw std::runtime_error(
            "no test cluster: run the tests through ctest (the ServerDatabase.Start fixture)");
    return url;
}

// Trims white space from the end, then takes what follows the last blank before it. For "study
// S-1" and a newline, end is 8 and start is 5, so substr(6, 3) gives S-1.
std::string CommandResult::last_word() const {
    const auto end = output.find_last_not_of(" \n\r\t");
    if (end == std::string::npos) return {};
    const auto start = output.find_last_of(" \n\t", end);
    return output.substr(start == std::string::npos ? 0 : start + 1,
                         end - (start == std::string::npos ? 0 : start + 1) + 1);
}

CommandResult run_server_command(const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& env) {
    Spawned child = spawn(arguments, env, true);
    CommandResult result;
    bool out_open = true, err_open = true;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSafetyLimitMs);
    while ((out_open || err_open) && std::chrono::steady_clock::now() < deadline) {
        // Watching both pipes together keeps a command that fills one of them from blocking while
        // the other is quiet. poll skips an entry whose descriptor is -1, which takes a closed
        // pipe out of the wait.
        pollfd ready[2] = {{out_open ? child.out : -1, POLLIN, 0}, {err_open ? child.err : -1, POLLIN, 0}};
        if (poll(ready, 2, 100) <= 0) continue;
        if (ready[0].revents) out_open = read_into(child.out, result.output, 0);
        if (ready[1].revents) err_open = read_into(child.err, result.errors, 0);
    }
    // A pipe still open here means the limit has passed; after the kill, wait_exit returns -1.
    if (out_open || err_open) kill(child.pid, SIGKILL);
    close(child.out);
    close(child.err);
    result.exit_code = wait_exit(child.pid);
    return result;
}

// name_ is declared before url_, so it is ready when url_ is built from it. The CREATE goes to the
// cluster's own URL because the new database does not exist yet.
TestDatabase::TestDatabase() : name_(fresh_name()), url_(with_database(cluster_url(), name_)) {
    run_sql(cluster_url(), "CREATE DATABASE " + name_);
}

TestDatabase::~TestDatabase() {
    try {
        // FORCE ends connections that are still open, for instance from a running server; they
        // would otherwise make the DROP fail.
        run_sql(cluster_url(), "DROP DATABASE IF EXISTS " + name_ + " WITH (FORCE)");
    } catch (const std::exception&) {
        // The cluster goes at the end of the run anyway.
    }
}

std::vector<std::string> TestDatabase::query(const std::string& sql) const {
    std::vector<std::string> rows;
    run_sql(url_, sql, &rows);
    return rows;
}

std::string TestDatabase::value(const std::string& sql) const {
    const auto rows = query(sql);
    return rows.empty() ? std::string() : rows.front();
}

CommandResult TestDatabase::command(std::vector<std::string> arguments) const {
    arguments.push_back("--database");
    arguments.push_back(url_);
    return run_server_command(arguments);
}

// Port 0 lets the system pick a free port, so servers can run side by side. If the server ends
// first or the limit passes, port_ stays 0 and running() is false, while output_ keeps what was
// printed.
ServerProcess::ServerProcess(const std::string& database_url, std::vector<std::string> extra,
                             std::vector<std::string> env) {
    std::vector<std::string> arguments{"serve", "--listen", "127.0.0.1:0", "--database", database_url};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    Spawned child = spawn(arguments, env, false);
    pid_ = child.pid;
    out_ = child.out;
    const std::regex listening("listening on https?://127\\.0\\.0\\.1:([0-9]+)");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSafetyLimitMs);
    std::smatch found;
    while (std::chrono::steady_clock::now() < deadline) {
        if (std::regex_search(output_, found, listening)) {
            port_ = std::stoi(found[1]);
            return;
        }
        if (!read_into(out_, output_, 100)) return;  // it ended before listening
    }
}

ServerProcess::~ServerProcess() {
    stop();
}

// Reading until the pipe closes keeps a server that logs its shutdown from blocking on a full
// pipe, and saves those lines in output_. Clearing pid_ turns a second call, such as the
// destructor's, into a plain -1.
int ServerProcess::stop() {
    if (pid_ <= 0) return -1;
    kill(pid_, SIGTERM);
    while (read_into(out_, output_, 100)) {
    }
    close(out_);
    const int code = wait_exit(pid_);
    pid_ = -1;
    port_ = 0;
    return code;
}

bool ServerProcess::wait_for_output(const std::string& text) {
    // The limit only ends a broken run; the verdict is the line itself.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSafetyLimitMs);
    while (output_.find(text) == std::string::npos)
        if (pid_ <= 0 || std::chrono::steady_clock::now() > deadline || !read_into(out_, output_, 100))
            return false;
    return true;
}

// Sends no signal itself, so the test must bring the end about. An ordinary exit gives false,
// whatever its code.
bool ServerProcess::wait_killed() {
    if (pid_ <= 0) return false;
    while (read_into(out_, output_, 100)) {
    }
    close(out_);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    port_ = 0;
    return WIFSIGNALED(status);
}

std::unique_ptr<httplib::Client> ServerProcess::client() const {
    auto made = std::make_unique<httplib::Client>("127.0.0.1", port_);
    made->set_read_timeout(120, 0);
    made->set_connection_timeout(30, 0);
    return made;
}

StudySite make_study_site(const TestDatabase& database, const std::string& name,
                          const std::vector<std::string>& study_flags, int uses) {
    std::vector<std::string> create{"study", "create", name};
    create.insert(create.end(), study_flags.begin(), study_flags.end());
    StudySite made;
    made.study = database.command(create).last_word();
    made.site = database.command({"site", "create", "--study", made.study, name + " site"}).last_word();
    made.code =
        database.command({"enrol-code", "--site", made.site, "--uses", std::to_string(uses)}).last_word();
    return made;
}

// The body goes out as it is, so a test can send broken JSON. Status 0 means that no HTTP reply
// came; a reply body that does not parse becomes null instead of throwing.
Reply post_raw(httplib::Client& client, const std::string& path, const std::string& body,
               const std::string& token, const httplib::Headers& extra) {
    httplib::Headers headers = extra;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    auto result = client.Post(path.c_str(), headers, body, "application/json");
    Reply reply;
    if (!result) return reply;
    reply.status = result->status;
    reply.body = json::parse(result->body, nullptr, false);
    if (reply.body.is_discarded()) reply.body = nullptr;
    return reply;
}

Reply post(httplib::Client& client, const std::string& path, const json& body, const std::string& token) {
    return post_raw(client, path, body.dump(), token);
}

Device enrol(httplib::Client& client, const std::string& code, const std::string& label) {
    const Reply reply =
        post(client, "/v1/enrol", {{"code", code}, {"app_version", "0.1.0"}, {"label", label}});
    if (reply.status != 200) return {};
    return {reply.body["device_id"], reply.body["token"]};
}

json sync_body(const Device& device) {
    return {{"device_id", device.id},
            {"app_version", "0.1.0"},
            {"time_zone", "Europe/Istanbul"},
            {"utc_offset_minutes", 180},
            {"withdrawal_cursor", 0}};
}

// Characters outside kDigits, which lacks I, L, O and U, become 0, and the result is cut or padded
// to 12. A canonical form of AB-1 would give P-AB01-0000-0000. Tags alike in their first 12
// characters share one ID.
std::string pid(const std::string& tag) {
    constexpr std::string_view kDigits = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
    std::string digits;
    for (char c : research::canonical_participant_id(tag))
        if (digits.size() < 12) digits += kDigits.find(c) == std::string_view::npos ? '0' : c;
    digits.resize(12, '0');
    return "P-" + digits.substr(0, 4) + "-" + digits.substr(4, 4) + "-" + digits.substr(8, 4);
}

json event_row(std::int64_t number, const std::string& participant, std::int64_t play,
               const std::string& kind) {
    return {{"number", number},
            {"participant", participant},
            {"record", 1},
            {"play", play},
            {"game", "Cards"},
            {"kind", kind},
            {"time_ms", number * 100},
            {"wall_time", "2027-01-03T09:14:05.250+03:00"}};
}

json events_block(std::int64_t after, std::int64_t through, const json& rows) {
    return {{"after", after}, {"through", through}, {"rows", rows}};
}

}  // namespace server_tests
