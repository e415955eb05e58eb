/*
 * Reads cookies out of requests and builds the answers the page routes send: HTML, redirects and
 * problem pages. A problem page goes out through send_html, so it carries the same caching,
 * framing and content policy headers as an ordinary page. Nothing here keeps state between
 * requests.
 */
#include "server/page/PageHttp.h"

#include "server/page/Html.h"

namespace server::page {

std::string cookie(const httplib::Request& request, const std::string& name) {
    const std::string header = request.get_header_value("Cookie");
    std::size_t at = 0;
    while (at < header.size()) {
        std::size_t end = header.find(';', at);
        if (end == std::string::npos) end = header.size();
        std::string pair = header.substr(at, end - at);
        while (!pair.empty() && pair.front() == ' ') pair.erase(0, 1);
        // The '=' must follow the name at once, so a longer name does not match: looking for
        // "sid", the pair "sid2=x" fails on the '2'.
        if (pair.size() > name.size() && pair.compare(0, name.size(), name) == 0 && pair[name.size()] == '=')
            return pair.substr(name.size() + 1);
        at = end + 1;
    }
    return {};
}

// A max age of 0 makes the browser drop the cookie; that works only while Path stays the same as
// when it was set.
std::string cookie_header(const std::string& name, const std::string& value, int max_age_seconds) {
    return name + "=" + value + "; Path=/page; Max-Age=" + std::to_string(max_age_seconds) +
           "; Secure; HttpOnly; SameSite=Strict";
}

void send_html(httplib::Response& response, int status, const std::string& html) {
    response.status = status;
    response.set_header("Cache-Control", "no-store");
    response.set_header("X-Frame-Options", "DENY");
    response.set_header("Content-Security-Policy",
                        "default-src 'none'; style-src 'unsafe-inline'; img-src data:; "
                        "form-action 'self'; frame-ancestors 'none'");
    response.set_content(html, "text/html; charset=utf-8");
}

void redirect(httplib::Response& response, const std::string& to) {
    // 303 makes the browser fetch the target with GET even after a POST, so reloading that page
    // does not post the form again.
    response.status = 303;
    response.set_header("Location", to);
}

void send_problem(httplib::Response& response, int status, Language language, std::string_view turkish,
                  std::string_view english) {
    const std::string body = "<p class=\"error\" id=\"problem\">" + escape(say(language, turkish, english)) +
                             "</p><p><a href=\"/page/study\">" +
                             std::string(say(language, "Çalışma sayfasına dön", "Back to the study")) +
                             "</a></p>";
    send_html(response, status, document(language, say(language, "Yapılamadı", "Not done"), body, false));
}

std::string csrf_field(const Researcher& researcher) {
    return "<input type=\"hidden\" name=\"csrf\" value=\"" + escape(researcher.csrf) + "\">";
}

}  // namespace server::page
