#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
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
    /// Nothing reached the server: no connection could be made (or its certificate was refused).
    bool not_sent = false;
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
/// Whether this platform syncs on a thread beside the game; where it does not (the
/// browser's page), the game starts requests with start_post_json and polls them each frame.
bool background_sync_available();

/// A request under way that never blocks whoever started it.
class PendingReply {
public:
    virtual ~PendingReply() = default;
    /// The reply once it came (or failed); nothing while it is still under way.
    virtual std::optional<HttpReply> take() = 0;
};

/// Starts a post and returns at once. `keepalive`: the request outlives the page that
/// sent it (a page being left), where the platform can do that.
std::unique_ptr<PendingReply> start_post_json(const HttpRequest& request, bool keepalive = false);

/// What the page sends with keepalive if it is left once the device's storage took what
/// the store holds now (a last small batch; nothing: none): prepared beforehand, as the
/// page's going ends the game before the page's handler runs, and sent only once a save
/// that holds all its rows was acknowledged. A no-op where no page is left (the desktop
/// quits through its own end).
void keep_leaving_request(std::optional<HttpRequest> last_request);

/// Whether something happened since the last call that should start a sync now: the
/// network came back, or the page was shown or hidden. Never on the desktop (its worker
/// retries on its own timer).
bool take_sync_occasion();

/// Whether everything the data folder holds is kept on the device's storage now, so that a
/// row read from the store now survives a reload. Always on the desktop (a commit is on
/// disk); in the browser only once the page's save of it to IndexedDB was acknowledged.
bool store_saved();

/// Why `url` may not be used for a study server, in plain English; empty when it may: only
/// https://, or http:// to a loopback address (127.0.0.0/8, [::1], localhost).
std::string url_problem(const std::string& url);

}  // namespace engine
