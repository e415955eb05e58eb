#include "platform/mail/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace engine {

namespace {

// The library the headers were built against: its ABI has been 4 since 2006.
constexpr const char* kLibrary = "libcurl.so.4";

struct Loaded {
    CurlLibrary library;
    std::string error;
};

template <typename Function>
void find(void* handle, Function& function, const char* name, std::string& error) {
    if (!error.empty()) return;
    function = reinterpret_cast<Function>(dlsym(handle, name));
    if (!function) error = std::string("libcurl has no function ") + name;
}

void load(Loaded& out) {
    // Kept open for the whole run: a mail may be sent at any time.
    void* handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        out.error = std::string("cannot load ") + kLibrary + " (" + dlerror() + ")";
        return;
    }
    CurlLibrary& c = out.library;
    std::string& e = out.error;
    find(handle, c.global_init, "curl_global_init", e);
    find(handle, c.easy_init, "curl_easy_init", e);
    find(handle, c.easy_cleanup, "curl_easy_cleanup", e);
    find(handle, c.easy_setopt, "curl_easy_setopt", e);
    find(handle, c.easy_getinfo, "curl_easy_getinfo", e);
    find(handle, c.easy_perform, "curl_easy_perform", e);
    find(handle, c.easy_strerror, "curl_easy_strerror", e);
    find(handle, c.mime_init, "curl_mime_init", e);
    find(handle, c.mime_free, "curl_mime_free", e);
    find(handle, c.mime_addpart, "curl_mime_addpart", e);
    find(handle, c.mime_data, "curl_mime_data", e);
    find(handle, c.mime_type, "curl_mime_type", e);
    find(handle, c.mime_encoder, "curl_mime_encoder", e);
    find(handle, c.mime_filename, "curl_mime_filename", e);
    find(handle, c.slist_append, "curl_slist_append", e);
    find(handle, c.slist_free_all, "curl_slist_free_all", e);
    if (e.empty() && c.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) e = "curl_global_init failed";
}

}  // namespace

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
