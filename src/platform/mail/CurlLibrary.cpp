/*
 * Fills a table of libcurl functions from the shared library at run time, once per process, and
 * initialises libcurl through it. The outcome, a table or an error text, is kept in a static and
 * returned to every later caller.
 */
#include "platform/mail/CurlLibrary.h"

#include <mutex>

#include "platform/services/SharedLibrary.h"

namespace engine {

namespace {

// The library the headers were built against: its ABI has been 4 since 2006.
constexpr const char* kLibrary = "libcurl.so.4";

struct Loaded {
    CurlLibrary library;
    std::string error;
};

// A library that does not open leaves the table's pointers null.
void load(Loaded& out) {
    SharedLibrary curl("libcurl", out.error);
    if (!curl.open(kLibrary)) return;
    CurlLibrary& c = out.library;
    curl.find(c.global_init, "curl_global_init");
    curl.find(c.easy_init, "curl_easy_init");
    curl.find(c.easy_cleanup, "curl_easy_cleanup");
    curl.find(c.easy_setopt, "curl_easy_setopt");
    curl.find(c.easy_getinfo, "curl_easy_getinfo");
    curl.find(c.easy_perform, "curl_easy_perform");
    curl.find(c.easy_strerror, "curl_easy_strerror");
    curl.find(c.mime_init, "curl_mime_init");
    curl.find(c.mime_free, "curl_mime_free");
    curl.find(c.mime_addpart, "curl_mime_addpart");
    curl.find(c.mime_data, "curl_mime_data");
    curl.find(c.mime_type, "curl_mime_type");
    curl.find(c.mime_encoder, "curl_mime_encoder");
    curl.find(c.mime_filename, "curl_mime_filename");
    curl.find(c.slist_append, "curl_slist_append");
    curl.find(c.slist_free_all, "curl_slist_free_all");
    // Skipped once an error is recorded, since global_init itself may then be missing.
    if (out.error.empty() && c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        out.error = "curl_global_init failed";
}

}  // namespace

// A failure is remembered and not retried. On success `error` is left untouched, and the pointer
// stays valid until static destruction.
const CurlLibrary* curl_library(std::string& error) {
    static Loaded loaded;
    static std::once_flag once;
    std::call_once(once, [] { load(loaded); });
    if (!loaded.error.empty()) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.library;
}

}  // namespace engine
