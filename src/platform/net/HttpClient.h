#pragma once

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

/// One HTTP request's end.
struct HttpReply {
    /// The status code; 0 when no reply came (no connection, a reset, the deadline).
    long status = 0;
    std::string body;
    /// What went wrong before a status came, in plain English; empty when one came.
    std::string error;
    /// The server's certificate was not trusted (a status of 0 then).
    bool certificate_refused = false;
};

/// What a request to the study server needs besides its body.
struct HttpRequest {
    std::string url;
    std::string body;          ///< JSON
    std::string bearer_token;  ///< empty: no Authorization header
    /// Authorities trusted for the server's certificate besides none: when set, only these.
    std::filesystem::path ca_file;
    long timeout_seconds = 60;
    /// Set by another thread to end the request at once (the game quits): no reply then.
    const std::atomic<bool>* cancel = nullptr;
};

/// Posts JSON to a study server. The desktop's speaks through libcurl (loaded at the first
/// request); the browser's will speak through fetch. Thread-safe: the sync worker calls it.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual HttpReply post_json(const HttpRequest& request) = 0;
};

/// The platform's client.
std::unique_ptr<HttpClient> make_http_client();
/// Whether this platform syncs beside the game yet (the browser's sync comes later).
bool background_sync_available();

/// Why `url` may not be used for a study server, in plain English; empty when it may: only
/// https://, or http:// to a loopback address (127.0.0.0/8, [::1], localhost).
std::string url_problem(const std::string& url);

}  // namespace engine
