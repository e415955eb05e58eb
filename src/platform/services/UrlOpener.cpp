/*
 * Checks a link for scheme, control characters and length, then hands it to the desktop through
 * SDL or, in a headless run, appends it to a file. The refusals come before the headless branch,
 * so a headless run turns down the same links that a desktop run would. The headless state is one
 * process-wide flag combined with an environment variable. Escaping text for use inside a link is
 * separate and shares nothing with the opening.
 */
#include "platform/services/UrlOpener.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/engine/Engine.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"

namespace engine {

namespace {

bool g_headless = false;

std::string lower_scheme(const std::string& url) {
    const auto colon = url.find(':');
    if (colon == std::string::npos) return {};
    std::string scheme = url.substr(0, colon);
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scheme;
}

// Taking each byte as unsigned lets UTF-8 bytes from 0x80 up pass; as negative chars they would
// count as below 0x20. Refusing line feeds also keeps the headless file at one link per line.
bool has_control_character(const std::string& url) {
    return std::any_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

bool dummy_video_driver() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::strcmp(driver, "dummy") == 0;
}

/// The scheme and host part of a link, for log lines: a mail link's body stays private.
std::string link_for_log(const std::string& url) {
    // Without a '?' find gives npos, so the minimum is 80 bytes. "mailto:x?body=hi" is logged as
    // "mailto:x".
    return url.substr(0, std::min<std::size_t>(url.find('?'), 80));
}

#ifdef __linux__
/// SDL hands links to xdg-open and reports success even when there is none to run.
bool desktop_opener_found() {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    // For "/a:/b" (5 bytes) the entries start at 0 and 3; the next start is 6, past the size,
    // which ends the loop.
    for (std::size_t start = 0; start <= folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/xdg-open";
        // An empty entry is skipped, as it would otherwise test "/xdg-open" in the root folder.
        if (end > start && access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}
#else
bool desktop_opener_found() {
    return true;
}
#endif

}  // namespace

void set_headless_links(bool headless) {
    g_headless = headless;
}

bool headless_links() {
    return g_headless || dummy_video_driver();
}

std::size_t max_link_bytes() {
    const long page = sysconf(_SC_PAGESIZE);
    // With 4096-byte pages this gives 131072 - 1 = 131071 bytes, leaving one for the terminating
    // zero. sysconf returns -1 on failure, hence the fallback.
    return static_cast<std::size_t>(page > 0 ? page : 4096) * 32 - 1;
}

bool open_url(const std::string& url) {
    const std::string scheme = lower_scheme(url);
    if ((scheme != "http" && scheme != "https" && scheme != "mailto") || has_control_character(url)) {
        log().line("links: refused to open \"" + link_for_log(url) +
                   "\": only http, https and mailto links are opened");
        return false;
    }
    if (url.size() > max_link_bytes()) {
        log().line("links: did not open " + link_for_log(url) + ": it is " + std::to_string(url.size()) +
                   " bytes, more than the " + std::to_string(max_link_bytes()) +
                   " the link opener can take; nothing was opened");
        return false;
    }
    // The result is that of the file write, and neither xdg-open nor SDL is needed on this path.
    if (headless_links()) return files().append_text(kOpenedLinksFile, url + "\n");
    if (!desktop_opener_found()) {
        log().line("links: could not open " + link_for_log(url) +
                   ": there is no xdg-open to hand it to; nothing was opened");
        return false;
    }
    if (SDL_OpenURL(url.c_str()) != 0) {
        log().line("links: could not open " + link_for_log(url) + ": " + SDL_GetError() +
                   "; nothing was opened");
        return false;
    }
    return true;
}

std::string url_escape(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    // The worst case is three output bytes for each input byte, so the loop never has to
    // reallocate.
    escaped.reserve(text.size() * 3);
    for (unsigned char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            escaped += static_cast<char>(c);
        } else if (c == ' ') {
            escaped += '+';
        } else {
            escaped += '%';
            // The high half of the byte comes first: 0xC3 gives 'C' (12) and then '3', so "é" (C3
            // A9) becomes "%C3%A9". The byte must be unsigned here, or the shift could give a
            // negative index.
            escaped += kHex[c >> 4];
            escaped += kHex[c & 15];
        }
    }
    return escaped;
}

}  // namespace engine
