/*
 * Runs a Python SMTP server as a child process and reads back what it recorded. The constructor
 * passes the mode, login and optional certificates as arguments, then waits for the child to print
 * its port. From then on the two sides share only the output folder: the server's files there are
 * parsed anew on each call to mails(), auth_attempts() and greetings(). TestCertificates::make()
 * has to run before a server that is given certificates. Failures are recorded with ADD_FAILURE
 * and do not throw, so callers still get an object.
 */
#include "support/SmtpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace testing_support {

namespace {

// A file that cannot be opened gives an empty string, so lines_of() returns no lines for a log
// that does not exist yet.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// The command goes through the shell, which is why paths are wrapped by q(). The output is
// discarded, so the exit status is all a caller learns.
bool run_openssl(const std::string& arguments) {
    const std::string command = "openssl " + arguments + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Single quotes keep a path with spaces as one shell word; the path must not contain a single
// quote itself.
std::string q(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

// These strings are the values of the script's --mode option, so a new Mode needs a case here as
// well as support in the script.
const char* mode_name(SmtpServer::Mode mode) {
    using Mode = SmtpServer::Mode;
    switch (mode) {
        case Mode::StartTls: return "starttls";
        case Mode::Plain: return "plain";
        case Mode::Silent: return "silent";
        case Mode::Late: return "late";
        case Mode::Drop: return "drop";
        case Mode::Implicit: return "implicit";
        case Mode::RefuseEhlo: return "refuse-ehlo";
        case Mode::RefuseMail: return "refuse-mail";
        case Mode::RefuseRcpt: return "refuse-rcpt";
        case Mode::EndlessBanner: return "endless-banner";
        case Mode::HugeGreeting: return "huge-greeting";
        case Mode::ResetOnData: return "reset-on-data";
    }
    return "starttls";
}

std::vector<std::string> lines_of(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::istringstream in(read_file(file));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace

TestCertificates TestCertificates::make(const std::filesystem::path& folder) {
    // The initialisers follow the order in which the struct declares its members: ca, server_cert,
    // server_key, other_ca.
    TestCertificates made{folder / "ca.pem", folder / "server.pem", folder / "server.key",
                          folder / "other-ca.pem"};
    const auto ext = folder / "server.ext";
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before openssl reads it through -extfile.
    std::ofstream(ext) << "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
                          "extendedKeyUsage=serverAuth\nsubjectAltName=IP:127.0.0.1,DNS:localhost\n";
    // -nodes leaves the private keys unencrypted, so no openssl call stops to ask for a
    // passphrase.
    const std::string ec = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
    const std::string ca_ext =
        " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign";
    // The order matters: the last command signs server.csr with ca.pem and ca.key, which the first
    // and third commands must have written. The && chain skips the remaining commands after the
    // first failure.
    const bool ok = run_openssl("req -x509 " + ec + " -keyout " + q(folder / "ca.key") + " -out " +
                                q(made.ca) + " -days 2 -subj '/CN=oyunlab test authority'" + ca_ext) &&
                    run_openssl("req -x509 " + ec + " -keyout " + q(folder / "other-ca.key") + " -out " +
                                q(made.other_ca) + " -days 2 -subj '/CN=oyunlab other authority'" + ca_ext) &&
                    run_openssl("req " + ec + " -keyout " + q(made.server_key) + " -out " +
                                q(folder / "server.csr") + " -subj '/CN=127.0.0.1'") &&
                    run_openssl("x509 -req -in " + q(folder / "server.csr") + " -CA " + q(made.ca) +
                                " -CAkey " + q(folder / "ca.key") + " -CAcreateserial -out " +
                                q(made.server_cert) + " -days 2 -extfile " + q(ext));
    if (!ok) ADD_FAILURE() << "openssl could not make the test certificates in " << folder;
    return made;
}

SmtpServer::SmtpServer(const std::filesystem::path& folder, Mode mode, const TestCertificates* certificates,
                       std::string user, std::string password, double timeout_seconds, double delay_seconds)
    : out_(folder) {
    std::filesystem::create_directories(out_);
    std::vector<std::string> arguments = {
        "/usr/bin/python3",
        std::string(OYUNLAB_TEST_SOURCE_DIR) + "/tests/support/smtp_server.py",
        "--mode",
        mode_name(mode),
        "--user",
        user,
        "--password",
        password,
        "--out",
        out_.string(),
        "--timeout",
        std::to_string(timeout_seconds),
        "--delay",
        std::to_string(delay_seconds)};
    // A null pointer leaves both options out, so the script is started without a certificate.
    if (certificates) {
        arguments.insert(arguments.end(), {"--cert", certificates->server_cert.string(), "--key",
                                           certificates->server_key.string()});
    }
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) {
        ADD_FAILURE() << "pipe failed";
        return;
    }
    pid_ = fork();
    if (pid_ == 0) {
        dup2(pipe_ends[1], STDOUT_FILENO);
        close(pipe_ends[0]);
        close(pipe_ends[1]);
        std::vector<char*> argv;
        // The pointers refer to the strings in `arguments`, which must stay alive and unchanged
        // until execv. execv does not search PATH, hence the full path of the interpreter.
        for (auto& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // With the parent's copy closed, a child that dies early makes read() return 0, which ends the
    // wait below at once and not after ten seconds.
    close(pipe_ends[1]);
    // Wait for "READY <port>", at most ten seconds.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The line may arrive in pieces. Stopping before the newline could turn "READY 40" followed by
    // "123\n" into port 40 when the server listens on 40123.
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        pollfd ready{pipe_ends[0], POLLIN, 0};
        if (poll(&ready, 1, 200) <= 0) continue;
        char buffer[128];
        const ssize_t got = read(pipe_ends[0], buffer, sizeof buffer);
        if (got <= 0) break;
        line.append(buffer, static_cast<std::size_t>(got));
    }
    close(pipe_ends[0]);
    // Skips the six characters of "READY " and lets atoi stop at the newline: "READY 40123\n"
    // gives 40123. Any other first line leaves port_ at 0.
    if (line.rfind("READY ", 0) == 0) port_ = std::atoi(line.c_str() + 6);
    if (port_ == 0)
        ADD_FAILURE() << "the test SMTP server did not start (is python3-aiosmtpd installed?): " << line;
}

SmtpServer::~SmtpServer() {
    stop();
}

// Can be called more than once: pid_ becomes -1 after the first stop, so the destructor does
// nothing after an explicit call. The guard also covers a failed pipe or fork, where kill(-1, ...)
// would signal every process this user may signal. waitpid reaps the child, so its files no longer
// change once this returns.
void SmtpServer::stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::vector<ReceivedMail> SmtpServer::mails() const {
    std::vector<ReceivedMail> mails;
    // Mails are numbered from 1 and the first missing .json ends the search: with mail-1 and
    // mail-3 present, only mail-1 is returned.
    for (int n = 1;; ++n) {
        const auto base = out_ / ("mail-" + std::to_string(n));
        if (!std::filesystem::exists(base.string() + ".json")) break;
        const auto info = nlohmann::json::parse(read_file(base.string() + ".json"));
        ReceivedMail mail;
        // `info` is const, so operator[] cannot add a missing key: each key read this way has to
        // be in the file. Only attachment_type may be absent, as value() supplies a default.
        mail.mail_from = info["mail_from"];
        mail.rcpt_tos = info["rcpt_tos"].get<std::vector<std::string>>();
        mail.from = info["from"];
        mail.to = info["to"];
        mail.subject = info["subject"];
        mail.tls = info["tls"];
        // A null name means no attachment: attachment_name stays empty as an optional, which
        // differs from an attachment whose name is "".
        if (!info["attachment_name"].is_null()) {
            mail.attachment_name = info["attachment_name"].get<std::string>();
            mail.attachment_type = info.value("attachment_type", "");
            mail.attachment = read_file(base.string() + ".attachment");
        }
        mail.body = read_file(base.string() + ".body");
        mail.raw = read_file(base.string() + ".raw");
        mails.push_back(std::move(mail));
    }
    return mails;
}

std::vector<std::string> SmtpServer::auth_attempts() const {
    return lines_of(out_ / "auth.log");
}

std::vector<std::string> SmtpServer::greetings() const {
    return lines_of(out_ / "helo.log");
}

int unused_local_port() {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 asks the kernel to pick a free port. getsockname then writes the chosen one into
    // `address`, in network byte order.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &length);
    close(s);
    return ntohs(address.sin_port);
}

}  // namespace testing_support
