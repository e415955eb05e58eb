#include "server/HttpService.h"

#include <httplib.h>
#include <signal.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <thread>

#include "server/CorsPolicy.h"
#include "server/Database.h"
#include "server/DatabaseWait.h"
#include "server/DeviceAuth.h"
#include "server/Enrolment.h"
#include "server/FaultPoint.h"
#include "server/RequestErrors.h"
#include "server/SyncApply.h"
#include "server/SyncBatch.h"
#include "server/page/PageRoutes.h"

namespace server {

namespace {

using nlohmann::json;

// A batch of 2,000 events is well under a megabyte; a body (after gzip) past this is refused
// before it is parsed, so a zip bomb cannot fill the memory.
constexpr std::size_t kMaxBodyBytes = 16 * 1024 * 1024;

/// The connection of this worker thread; made again after the database went away.
class ThreadConnection {
public:
    explicit ThreadConnection(const std::string& url) : url_(url) {}

    /// Runs `work` on this thread's connection. A connection broken while idle (the
    /// database restarted) is replaced and the work tried once more: nothing of a
    /// transaction that failed that way was committed.
    template <typename Work>
    json run(Work&& work) {
        thread_local std::unique_ptr<Connection> connection;
        const bool reused = connection != nullptr;
        if (!connection || !connection->usable()) connection = std::make_unique<Connection>(url_);
        try {
            return work(*connection);
        } catch (const DatabaseError& error) {
            if (!error.unavailable()) throw;
            connection.reset();
            if (!reused) throw;
        }
        connection = std::make_unique<Connection>(url_);
        return work(*connection);
    }

private:
    std::string url_;
};

void reply(httplib::Response& response, int status, const json& body) {
    response.status = status;
    response.set_content(body.dump(), "application/json");
}

bool read_body(const httplib::ContentReader& reader, std::string& body) {
    return reader([&](const char* data, std::size_t size) {
        body.append(data, size);
        return body.size() <= kMaxBodyBytes;
    });
}

/// Answers a request: its body read and bounded, every failure turned into its status.
template <typename Handle>
void answer(const httplib::Request& request, httplib::Response& response,
            const httplib::ContentReader& reader, ThreadConnection& database, Handle&& handle) {
    std::string body;
    if (!read_body(reader, body)) {
        // A 400 as for any malformed body: the protocol's devices know no other refusal.
        const bool too_large = body.size() > kMaxBodyBytes ||
                               request.get_header_value<std::uint64_t>("Content-Length") > kMaxBodyBytes;
        reply(response, 400,
              {{"error", "malformed"}, {"detail", too_large ? "body over 16 MB" : "body unreadable"}});
        return;
    }
    const std::string token = bearer_token(request.get_header_value("Authorization"));
    try {
        reply(response, 200,
              database.run([&](Connection& connection) { return handle(connection, token, body); }));
    } catch (const BadRequest& error) {
        // Said here too: a device's last batch (sent as its page goes) never reads its reply.
        std::cerr << "oyunlab-server: " << request.path << ": refused as malformed: " << error.what()
                  << std::endl;
        reply(response, 400, {{"error", "malformed"}, {"detail", error.what()}});
    } catch (const Unauthorized& error) {
        reply(response, 401, {{"error", error.what()}});
    } catch (const Refusal& error) {
        json body = error.fields();
        body["error"] = error.what();
        if (body.contains("retry_after"))
            response.set_header("Retry-After", std::to_string(body["retry_after"].get<std::int64_t>()));
        reply(response, error.status(), body);
    } catch (const DatabaseError& error) {
        std::cerr << "oyunlab-server: " << request.path << ": " << error.what() << std::endl;
        reply(response, 503, {{"error", error.unavailable() ? "database_unavailable" : "server_fault"}});
    } catch (const std::exception& error) {
        std::cerr << "oyunlab-server: " << request.path << ": " << error.what() << std::endl;
        reply(response, 503, {{"error", "server_fault"}});
    }
}

/// One line per batch the database took, written in one piece (the handlers run on many
/// threads): what a device sent can be followed in the server's log.
void log_applied_batch(const SyncBatch& batch) {
    std::string line = "oyunlab-server: sync: device " + batch.device_id + " took ";
    if (batch.has_events)
        line += std::to_string(batch.events.size()) + " events (" + std::to_string(batch.events_after) +
                ", " + std::to_string(batch.events_through) + "]";
    else
        line += "no events";
    line += ", " + std::to_string(batch.records.size()) + " records, " +
            std::to_string(batch.consents.size()) + " consents\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
}

void add_routes(httplib::Server& http, ThreadConnection& database) {
    http.Post("/v1/enrol", [&](const httplib::Request& request, httplib::Response& response,
                               const httplib::ContentReader& reader) {
        answer(request, response, reader, database,
               [&request](Connection& connection, const std::string&, const std::string& body) {
                   return enrol_device(connection, body, request.remote_addr);
               });
    });
    http.Post("/v1/rebind", [&](const httplib::Request& request, httplib::Response& response,
                                const httplib::ContentReader& reader) {
        answer(request, response, reader, database,
               [](Connection& connection, const std::string& token, const std::string& body) {
                   return rebind_device(connection, token, body);
               });
    });
    http.Post("/v1/sync", [&](const httplib::Request& request, httplib::Response& response,
                              const httplib::ContentReader& reader) {
        answer(request, response, reader, database,
               [](Connection& connection, const std::string& token, const std::string& body) {
                   // Parsed before the transaction, so a malformed body costs no connection time.
                   const SyncBatch batch = parse_sync_batch(body);
                   json committed = apply_sync(connection, token, batch);
                   fault_point_after_commit();
                   log_applied_batch(batch);
                   return committed;
               });
    });
}

std::unique_ptr<httplib::Server> make_server(const ServeOptions& options) {
    if (options.certificate.empty()) return std::make_unique<httplib::Server>();
    auto secure = std::make_unique<httplib::SSLServer>(options.certificate.c_str(), options.key.c_str());
    if (!secure->is_valid()) return nullptr;
    return secure;
}

/// Stops the server on SIGTERM or SIGINT (blocked in every thread, taken here).
std::thread stop_on_signal(httplib::Server& http, sigset_t signals) {
    return std::thread([&http, signals] {
        int taken = 0;
        sigwait(&signals, &taken);
        http.stop();
    });
}

/// Until the schema is up to date every request but a preflight is answered 503, as when the
/// database goes away later: a device retries, and is never told its token is unknown.
void answer_503_until_ready(httplib::Server& http, const DatabaseWait& database) {
    http.set_pre_routing_handler([&database](const httplib::Request& request, httplib::Response& response) {
        if (database.ready() || request.method == "OPTIONS")
            return httplib::Server::HandlerResponse::Unhandled;
        reply(response, 503, {{"error", "database_unavailable"}});
        return httplib::Server::HandlerResponse::Handled;
    });
}

}  // namespace

int serve(const ServeOptions& options) {
    DatabaseWait schema(options.database_url);
    bool ready = false;
    try {
        ready = schema.try_now();
    } catch (const DatabaseError& error) {
        std::cerr << "oyunlab-server: " << error.what() << std::endl;
        return 1;
    }
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::unique_ptr<httplib::Server> http = make_server(options);
    if (!http) {
        std::cerr << "oyunlab-server: the certificate or its key cannot be read: " << options.certificate
                  << ", " << options.key << std::endl;
        return 1;
    }
    ThreadConnection database(options.database_url);
    answer_503_until_ready(*http, schema);
    add_routes(*http, database);
    const page::PageOptions page_options{options.database_url, options.sign_in_wait_seconds,
                                         page::ClientAddress::parse(options.trusted_proxies),
                                         !options.certificate.empty()};
    page::add_page_routes(*http, page_options);
    CorsPolicy::parse(options.allowed_origins).install(*http);
    http->set_payload_max_length(kMaxBodyBytes);
    const int threads = options.threads;
    http->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    const int port = options.port == 0 ? http->bind_to_any_port(options.host)
                                       : (http->bind_to_port(options.host, options.port) ? options.port : -1);
    if (port <= 0) {
        std::cerr << "oyunlab-server: cannot listen on " << options.host << ":" << options.port
                  << " (in use, or not an address of this machine)" << std::endl;
        return 1;
    }
    std::thread stopper = stop_on_signal(*http, signals);
    // One write of the whole line: a script reading the log while it grows never sees half of it.
    const std::string listening = std::string("oyunlab-server: listening on ") +
                                  (options.certificate.empty() ? "http" : "https") + "://" + options.host +
                                  ":" + std::to_string(port) + "\n";
    std::cout << listening << std::flush;
    if (!ready) schema.keep_trying();
    const bool served = http->listen_after_bind();
    if (stopper.joinable()) {
        pthread_kill(stopper.native_handle(), SIGTERM);
        stopper.join();
    }
    std::cout << "oyunlab-server: stopped" << std::endl;
    return served ? 0 : 1;
}

}  // namespace server
