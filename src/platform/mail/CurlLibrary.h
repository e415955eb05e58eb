#pragma once

#include <curl/curl.h>

#include <string>

namespace engine {

/// The libcurl functions the mail client calls, loaded with dlopen when the first mail is
/// sent instead of linked: libcurl brings some 25 libraries (TLS, Kerberos, LDAP, SSH…)
/// that nothing else needs, and the dynamic loader resolved them at every start. Named
/// without the curl_ prefix, since curl.h makes curl_easy_setopt and curl_easy_getinfo
/// macros.
struct CurlLibrary {
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_mime_init) mime_init = nullptr;
    decltype(&::curl_mime_free) mime_free = nullptr;
    decltype(&::curl_mime_addpart) mime_addpart = nullptr;
    decltype(&::curl_mime_data) mime_data = nullptr;
    decltype(&::curl_mime_type) mime_type = nullptr;
    decltype(&::curl_mime_encoder) mime_encoder = nullptr;
    decltype(&::curl_mime_filename) mime_filename = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
};

/// libcurl, loaded and globally initialised on the first call; null, with the reason in
/// `error` (the library or a function missing), when it cannot be loaded. Thread-safe.
const CurlLibrary* curl_library(std::string& error);

}  // namespace engine
