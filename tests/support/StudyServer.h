#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/LiveProcess.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace testing_support {

/// A throw-away PostgreSQL cluster on 127.0.0.1 (scripts/pg-cluster.sh) and the real
/// oyunlab-server on a free loopback port in front of it, with one study, one site and an
/// enrolment code; both stop with the object.
class StudyServer {
public:
    /// tls: the server speaks HTTPS with a self-signed certificate made for it (cert_file()).
    explicit StudyServer(bool tls = false);
    ~StudyServer();
    StudyServer(const StudyServer&) = delete;
    StudyServer& operator=(const StudyServer&) = delete;

    /// Whether both came up; the reason in problem() when not.
    bool ready() const { return !url_.empty(); }
    const std::string& problem() const { return problem_; }
    /// The certificate a device must trust for a TLS server (PEM).
    std::string cert_file() const { return (dir_.path() / "cert.pem").string(); }
    /// "http://127.0.0.1:PORT" ("https://" with TLS).
    const std::string& url() const { return url_; }
    /// A new enrolment code of the site, for `uses` enrolments.
    std::string enrolment_code(int uses = 1);
    /// One of the team's commands (`withdraw P-…`, `devices revoke D-…`) on the database.
    ProcessResult admin(std::vector<std::string> arguments);
    /// The rows of a query, one line each, columns split by '|'.
    std::vector<std::string> query(const std::string& sql);
    /// A single number a query gives (count(*)); -1 when it failed.
    long long count(const std::string& sql);

    /// Stops the server only (the database stays): a device then gets no reply.
    void stop_server();
    /// Starts it again on the same port, with `env` ("OYUNLAB_SERVER_FAULT=…") besides.
    bool start_server(const std::vector<std::string>& env = {});

private:
    engine::TempDir dir_{"oyunlab-study-server"};
    std::string database_;
    std::string url_;
    std::string site_;
    std::string problem_;
    int port_ = 0;
    bool tls_ = false;
    std::unique_ptr<LiveProcess> server_;
};

}  // namespace testing_support
