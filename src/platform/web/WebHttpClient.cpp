/*
 * Sends HTTP requests through the page's fetch without blocking a frame. start_post_json hands the
 * request to the page and gets an id; the FetchReply around it is polled with take() until the
 * status is no longer negative, and its destructor drops the page's entry. Apart from that, one
 * last request can be left with the page, and the page is asked about sync occasions and saved
 * storage.
 */
#include <emscripten.h>

#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/net/HttpClient.h"

namespace engine {

namespace {

// The page's fetch (web/page/sync.js) answers into a table the game reads each frame.
EM_JS(int, start_fetch,
      (const char* url, const char* token, const char* body, int body_size, int timeout_seconds,
       int keepalive),
      {
          return Module.oyunlabSync.start(UTF8ToString(url), UTF8ToString(token),
                                          UTF8ToString(body, body_size), timeout_seconds, keepalive != 0);
      });
EM_JS(int, reply_status, (int id), { return Module.oyunlabSync.status(id); });
EM_JS(char*, take_reply_text, (int id, int part),
      { return stringToNewUTF8(Module.oyunlabSync.take(id, part)); });
EM_JS(void, forget_fetch, (int id), { Module.oyunlabSync.forget(id); });
EM_JS(void, keep_leaving, (const char* url, const char* token, const char* body, int body_size), {
    Module.oyunlabSync.prepare(
        {url : UTF8ToString(url), token : UTF8ToString(token), body : UTF8ToString(body, body_size)});
});

// Takes ownership of text allocated by stringToNewUTF8: the unique_ptr frees it even if building
// the string throws.
std::string take_page_string(char* text) {
    const std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    return owned ? std::string(owned.get()) : std::string();
}

// Owns one entry of the page's table by its id. Copying is deleted because two destructors would
// forget the same id.
class FetchReply final : public PendingReply {
public:
    explicit FetchReply(int id) : id_(id) {}
    ~FetchReply() override { forget_fetch(id_); }
    FetchReply(const FetchReply&) = delete;
    FetchReply& operator=(const FetchReply&) = delete;

    std::optional<HttpReply> take() override {
        // A negative status means no answer yet, and the caller asks again later. Zero or more
        // ends the wait: part 0 of the entry is the body, part 1 the error text.
        const int status = reply_status(id_);
        if (status < 0) return std::nullopt;  // under way
        HttpReply reply;
        reply.status = status;
        reply.body = take_page_string(take_reply_text(id_, 0));
        reply.error = take_page_string(take_reply_text(id_, 1));
        return reply;
    }

private:
    int id_;
};

int start(const HttpRequest& request, bool keepalive) {
    return start_fetch(request.url.c_str(), request.bearer_token.c_str(), request.body.data(),
                       static_cast<int>(request.body.size()), static_cast<int>(request.timeout_seconds),
                       keepalive ? 1 : 0);
}

// A page cannot wait for a reply without stopping its frames: the game polls instead
// (start_post_json). A caller that must wait gets no reply and the reason.
class PageHttpClient final : public HttpClient {
public:
    // Returns at once without asking the page; only the error is set, the rest of the reply keeps
    // its defaults.
    HttpReply post_json(const HttpRequest&) override {
        HttpReply reply;
        reply.error = "a page cannot wait for a reply; the game sends its requests beside its frames";
        return reply;
    }
};

}  // namespace

bool background_sync_available() {
    return false;
}

std::unique_ptr<HttpClient> make_http_client() {
    return std::make_unique<PageHttpClient>();
}

// UTF8ToString copies the strings into JavaScript during the call, so the request need not outlive
// it. The returned object must be kept until the reply is taken, as destroying it forgets the
// fetch.
std::unique_ptr<PendingReply> start_post_json(const HttpRequest& request, bool keepalive) {
    return std::make_unique<FetchReply>(start(request, keepalive));
}

// An empty optional hands the page null in place of a request.
void keep_leaving_request(std::optional<HttpRequest> last_request) {
    if (!last_request) {
        EM_ASM({ Module.oyunlabSync.prepare(null); });
        return;
    }
    keep_leaving(last_request->url.c_str(), last_request->bearer_token.c_str(), last_request->body.data(),
                 static_cast<int>(last_request->body.size()));
}

bool take_sync_occasion() {
    return EM_ASM_INT({ return Module.oyunlabSync.takeOccasion() ? 1 : 0; }) != 0;
}

bool store_saved() {
    return EM_ASM_INT({ return Module.oyunlabStorage.allSaved() ? 1 : 0; }) != 0;
}

}  // namespace engine
