/*
 * Posts JSON over HTTP or HTTPS with the libcurl that curl_library() loads at run time.
 * post_json() does one blocking transfer on a fresh handle and reports any failure in the reply's
 * error. start_post_json() runs the same call on a thread of its own, and the caller polls take()
 * for the result. The remaining functions do no work here and give fixed answers.
 */
#include <curl/curl.h>

#include <future>
#include <memory>

#include "platform/mail/CurlLibrary.h"
#include "platform/net/HttpClient.h"

namespace engine {

namespace {

// Called once per piece of the body, so it appends. Returning any other count than it was given
// would make libcurl end the transfer with a write error.
std::size_t collect_body(char* data, std::size_t size, std::size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// A non-zero return makes libcurl abort the transfer, so a cancelled request comes back through
// the error path of post_json() with an empty body.
int check_cancel(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto* cancel = static_cast<const std::atomic<bool>*>(user);
    return cancel && cancel->load() ? 1 : 0;
}

bool is_certificate_failure(CURLcode result) {
    return result == CURLE_PEER_FAILED_VERIFICATION || result == CURLE_SSL_CACERT_BADFILE ||
           result == CURLE_SSL_ISSUER_ERROR;
}

class CurlHttpClient final : public HttpClient {
public:
    HttpReply post_json(const HttpRequest& request) override {
        HttpReply reply;
        std::string missing;
        const CurlLibrary* api = curl_library(missing);
        if (!api) {
            reply.error = "could not start the HTTP client (" + missing + ")";
            return reply;
        }
        std::unique_ptr<CURL, void (*)(CURL*)> curl(api->easy_init(), api->easy_cleanup);
        if (!curl) {
            reply.error = "could not start the HTTP client (curl_easy_init failed)";
            return reply;
        }
        CURL* c = curl.get();
        curl_slist* headers = api->slist_append(nullptr, "Content-Type: application/json");
        const std::string authorization = "Authorization: Bearer " + request.bearer_token;
        if (!request.bearer_token.empty()) headers = api->slist_append(headers, authorization.c_str());
        std::unique_ptr<curl_slist, void (*)(curl_slist*)> header_list(headers, api->slist_free_all);
        api->easy_setopt(c, CURLOPT_URL, request.url.c_str());
        // Never redirected elsewhere, never to another scheme, and the certificate checked.
        const bool secure = api->easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
                            api->easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L) == CURLE_OK &&
                            api->easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK &&
                            api->easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
        if (!secure) {
            reply.error = "the libcurl on this machine refuses the certificate checks";
            return reply;
        }
        if (!request.ca_file.empty()) api->easy_setopt(c, CURLOPT_CAINFO, request.ca_file.c_str());
        api->easy_setopt(c, CURLOPT_HTTPHEADER, headers);
        // libcurl keeps only the pointer, so the body must stay unchanged until easy_perform
        // returns. The explicit size below lets a body with zero bytes go out whole.
        api->easy_setopt(c, CURLOPT_POSTFIELDS, request.body.c_str());
        api->easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
        api->easy_setopt(c, CURLOPT_TIMEOUT, request.timeout_seconds);
        api->easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 20L);
        // Keeps libcurl from using signals for its timeouts, which would be unsafe with transfers
        // running on worker threads.
        api->easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        api->easy_setopt(c, CURLOPT_WRITEFUNCTION, collect_body);
        api->easy_setopt(c, CURLOPT_WRITEDATA, &reply.body);
        if (request.cancel) {
            // libcurl calls the progress function only while NOPROGRESS is 0.
            api->easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
            api->easy_setopt(c, CURLOPT_XFERINFOFUNCTION, check_cancel);
            api->easy_setopt(c, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(request.cancel));
        }
        const CURLcode result = api->easy_perform(c);
        if (result != CURLE_OK) {
            reply.body.clear();
            reply.certificate_refused = is_certificate_failure(result);
            // Set only for failures that come before the request goes out. A timeout or a cancel
            // leaves it false, since the server may already have received the post.
            reply.not_sent = reply.certificate_refused || result == CURLE_COULDNT_CONNECT ||
                             result == CURLE_COULDNT_RESOLVE_HOST || result == CURLE_COULDNT_RESOLVE_PROXY;
            reply.error = api->easy_strerror(result);
            return reply;
        }
        // An HTTP error such as 404 or 500 also ends here: the transfer itself succeeded, so error
        // stays unset and the caller must look at status.
        api->easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
        return reply;
    }
};

// The worker holds its own copy of the request, but the cancel flag is shared by pointer and must
// outlive it. A future from std::async waits in its destructor, so dropping an unfinished reply
// blocks until the transfer ends.
class ThreadReply final : public PendingReply {
public:
    explicit ThreadReply(const HttpRequest& request)
        : reply_(std::async(std::launch::async, [request] { return CurlHttpClient().post_json(request); })) {}
    // Never waits. The result is handed over once: get() leaves the future invalid, so later calls
    // return nothing.
    std::optional<HttpReply> take() override {
        if (!reply_.valid() || reply_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
            return std::nullopt;
        return reply_.get();
    }

private:
    std::future<HttpReply> reply_;
};

}  // namespace

std::unique_ptr<PendingReply> start_post_json(const HttpRequest& request, bool) {
    return std::make_unique<ThreadReply>(request);
}

void keep_leaving_request(std::optional<HttpRequest>) {}

bool take_sync_occasion() {
    return false;
}

bool store_saved() {
    return true;
}

bool background_sync_available() {
    return true;
}

std::unique_ptr<HttpClient> make_http_client() {
    return std::make_unique<CurlHttpClient>();
}

}  // namespace engine
