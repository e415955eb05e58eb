// HTTPS both ways a study runs it: the server speaking TLS itself (--cert, --key), and
// behind Debian's nginx with the sample configuration of docs/. Devices verify the
// certificate, so the clients here do too, against the self-signed one made for the test.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "OwnCluster.h"
#include "ServerHarness.h"

namespace server_tests {
namespace {

namespace fs = std::filesystem;

class ServerTls : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X in place, so it needs a writable, named string.
        std::string made = (fs::temp_directory_path() / "oyunlab-tls-XXXXXX").string();
        ASSERT_TRUE(mkdtemp(made.data()));
        folder_ = made;
        std::string output;
        // -nodes leaves the key without a passphrase, so a process can load it unattended. The
        // clients connect by address, which is why the certificate names the IP and not a host
        // name.
        ASSERT_EQ(run_shell("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=127.0.0.1 "
                            "-addext subjectAltName=IP:127.0.0.1 -keyout '" +
                                folder_ + "/key.pem' -out '" + folder_ + "/cert.pem' 2>&1",
                            &output),
                  0)
            << output;
        study_ = make_study_site(database_);
    }
    void TearDown() override {
        // The error_code overload does not throw, so a folder that cannot be removed does not fail
        // a test.
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }

    std::unique_ptr<httplib::SSLClient> verifying_client(int port) const {
        auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", port);
        // A self-signed certificate is its own issuer, so the same file serves as the CA list
        // here.
        client->set_ca_cert_path((folder_ + "/cert.pem").c_str());
        client->enable_server_certificate_verification(true);
        client->set_read_timeout(120, 0);
        client->set_connection_timeout(30, 0);
        return client;
    }

    TestDatabase database_;
    StudySite study_;
    std::string folder_;
};

TEST_F(ServerTls, TheServerSpeaksTlsItselfWithACertificateAndKeyGiven) {
    ServerProcess server(database_.url(), {"--cert", folder_ + "/cert.pem", "--key", folder_ + "/key.pem"});
    ASSERT_TRUE(server.running()) << server.output();
    EXPECT_NE(server.output().find("listening on https://"), std::string::npos);
    auto client = verifying_client(server.port());

    auto reply = client->Post("/v1/enrol", json{{"code", study_.code}, {"app_version", "0.1.0"}}.dump(),
                              "application/json");

    ASSERT_TRUE(reply) << httplib::to_string(reply.error());
    EXPECT_EQ(reply->status, 200);
    // A reply converts to false when no HTTP response came back at all. A 400 would count as an
    // answer and fail this check.
    httplib::Client plain("127.0.0.1", server.port());
    EXPECT_FALSE(plain.Post("/v1/enrol", "{}", "application/json")) << "no plain HTTP on the TLS port";
}

TEST_F(ServerTls, ACertificateThatCannotBeReadStopsTheStartWithTheReason) {
    const CommandResult refused =
        run_server_command({"serve", "--listen", "127.0.0.1:0", "--database", database_.url(), "--cert",
                            folder_ + "/none.pem", "--key", folder_ + "/key.pem"});
    // The certificate given here is the good one, so the absent --key is the reason left for the
    // refusal.
    const CommandResult half = run_server_command(
        {"serve", "--listen", "127.0.0.1:0", "--database", database_.url(), "--cert", folder_ + "/cert.pem"});

    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.errors.find("the certificate or its key cannot be read"), std::string::npos)
        << refused.errors;
    EXPECT_EQ(half.exit_code, 1);
    EXPECT_NE(half.errors.find("--cert and --key go together"), std::string::npos) << half.errors;
}

TEST_F(ServerTls, TheSampleNginxConfigurationServesTheApiOverTls) {
    if (run_shell("command -v nginx >/dev/null || test -x /usr/sbin/nginx") != 0)
        GTEST_SKIP() << "nginx is not installed (scripts/setup.sh installs it)";
    // Without --cert and --key this server speaks plain HTTP; TLS ends at nginx.
    ServerProcess server(database_.url());
    ASSERT_TRUE(server.running()) << server.output();
    std::ifstream sample(std::string(OYUNLAB_TEST_SOURCE_DIR) + "/docs/nginx-oyunlab-server.conf");
    std::stringstream text;
    text << sample.rdbuf();
    // The sample as shipped, pointed at this test's server, certificate and a free port.
    std::string conf = text.str();
    std::string port_text;
    // Binding to port 0 lets the system pick a free port, and the socket closes when Python exits,
    // which frees the number for nginx.
    ASSERT_EQ(run_shell("python3 -c 'import socket; s = socket.socket(); s.bind((\"127.0.0.1\", 0)); "
                        "print(s.getsockname()[1])'",
                        &port_text),
              0);
    const int port = std::stoi(port_text);
    // regex_replace returns the text unchanged when nothing matches and reports no error. If one
    // of these lines changes in the sample, its pattern must change here too.
    conf = std::regex_replace(conf, std::regex("127\\.0\\.0\\.1:8428"),
                              "127.0.0.1:" + std::to_string(server.port()));
    // The IPv6 listener goes entirely and the other moves off 443, a port that ordinary users
    // normally may not bind.
    conf = std::regex_replace(conf, std::regex("listen \\[::\\]:443 ssl;\\n"), "");
    conf = std::regex_replace(conf, std::regex("listen 443 ssl;"),
                              "listen 127.0.0.1:" + std::to_string(port) + " ssl;");
    conf = std::regex_replace(conf, std::regex("/etc/ssl/oyunlab/fullchain\\.pem"), folder_ + "/cert.pem");
    conf = std::regex_replace(conf, std::regex("/etc/ssl/oyunlab/privkey\\.pem"), folder_ + "/key.pem");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // nginx reads it.
    std::ofstream(folder_ + "/site.conf") << conf;
    // The pid file, error log and temp paths point into the test's folder because the usual system
    // locations need more rights. The sample holds just the site, so the events and http blocks
    // around it are written here.
    std::ofstream(folder_ + "/nginx.conf")
        << "daemon off;\nworker_processes 1;\npid " << folder_ << "/nginx.pid;\nerror_log " << folder_
        << "/error.log;\nevents {}\nhttp {\naccess_log off;\nclient_body_temp_path " << folder_
        << ";\nproxy_temp_path " << folder_ << ";\ninclude " << folder_ << "/site.conf;\n}\n";
    std::string checked;
    // The real start below discards its output, so this dry run is what shows nginx's own message
    // when the configuration is bad.
    ASSERT_EQ(run_shell("nginx -t -p '" + folder_ + "' -c '" + folder_ + "/nginx.conf' 2>&1", &checked), 0)
        << checked;
    // "daemon off" keeps nginx in the foreground, and the subshell puts it in the background so
    // that the command can return. The loop waits for a pid file that is not empty, 600 times 0.1
    // s, about a minute at most.
    ASSERT_EQ(run_shell("(nginx -p '" + folder_ + "' -c '" + folder_ +
                        "/nginx.conf' >/dev/null 2>&1 &) ; "
                        "for i in $(seq 600); do [ -s '" +
                        folder_ + "/nginx.pid' ] && exit 0; sleep 0.1; done; exit 1"),
              0);
    auto client = verifying_client(port);
    int status = 0;
    std::string failure;
    // nginx may write its pid before its worker takes connections: a refused one is tried again.
    for (int attempt = 0; attempt < 100 && status == 0; ++attempt) {
        auto reply = client->Post("/v1/enrol", json{{"code", study_.code}, {"app_version", "0.1.0"}}.dump(),
                                  "application/json");
        // Any HTTP status ends the loop, an error status included, and is judged below. Status 0
        // stands for no reply yet.
        if (reply)
            status = reply->status;
        else
            failure = httplib::to_string(reply.error()), run_shell("sleep 0.1");
    }
    auto elsewhere = client->Get("/");
    // nginx is stopped before the checks, since a failed ASSERT leaves the test at once and would
    // leave it running.
    run_shell("kill $(cat '" + folder_ + "/nginx.pid')");

    EXPECT_EQ(status, 200) << failure;
    ASSERT_TRUE(elsewhere);
    EXPECT_EQ(elsewhere->status, 404);
}

}  // namespace
}  // namespace server_tests
