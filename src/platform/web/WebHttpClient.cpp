#include "platform/net/HttpClient.h"

namespace engine {

namespace {

// The browser's sync speaks through fetch; until it is built, every request says so.
class UnbuiltHttpClient final : public HttpClient {
public:
    HttpReply post_json(const HttpRequest&) override {
        return {.status = 0,
                .body = {},
                .error = "sync is not built into the browser version yet",
                .certificate_refused = false};
    }
};

}  // namespace

bool background_sync_available() {
    return false;
}

std::unique_ptr<HttpClient> make_http_client() {
    return std::make_unique<UnbuiltHttpClient>();
}

}  // namespace engine
