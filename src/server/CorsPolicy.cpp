/*
 * Turns a comma-separated list of web origins into a set and makes an HTTP server answer by it.
 * CorsPolicy::parse checks each entry before keeping it; install then registers two hooks, one
 * answering OPTIONS requests under /v1/, the other adding headers to replies after routing. Each
 * hook holds its own copy of the set, so the policy object need not outlive install.
 */
#include "server/CorsPolicy.h"

#include <httplib.h>

#include <regex>
#include <sstream>
#include <stdexcept>

namespace server {

namespace {

// An origin as a browser sends it: no path, no trailing slash, lower-case scheme.
bool is_origin(const std::string& text) {
    static const std::regex origin(
        R"(^https?://[A-Za-z0-9.-]+(:[0-9]{1,5})?$|^https?://\[[0-9A-Fa-f:]+\](:[0-9]{1,5})?$)");
    return std::regex_match(text, origin);
}

void allow(httplib::Response& response, const std::string& origin) {
    response.set_header("Access-Control-Allow-Origin", origin);
    response.set_header("Vary", "Origin");
}

}  // namespace

CorsPolicy CorsPolicy::parse(const std::string& origins) {
    CorsPolicy policy;
    std::istringstream list(origins);
    for (std::string origin; std::getline(list, origin, ',');) {
        // Empty entries, as after a trailing comma, are skipped, but spaces are not trimmed: a
        // space after a comma makes the next entry fail is_origin and throw.
        if (origin.empty()) continue;
        if (!is_origin(origin))
            throw std::invalid_argument(
                "--allow-origin takes origins such as https://tablets.example.org, not \"" + origin + "\"");
        policy.origins_.insert(origin);
    }
    return policy;
}

void CorsPolicy::install(httplib::Server& http) const {
    const std::set<std::string> origins = origins_;
    http.Options(R"(/v1/.*)", [origins](const httplib::Request& request, httplib::Response& response) {
        const std::string origin = request.get_header_value("Origin");
        // A request without an Origin header gives an empty string, which parse never stores, so
        // it is refused too.
        if (!origins.count(origin)) {
            // Nothing that would let a page of another origin send.
            response.status = 403;
            return;
        }
        allow(response, origin);
        response.set_header("Access-Control-Allow-Methods", "POST");
        response.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type");
        response.set_header("Access-Control-Max-Age", "600");
        response.status = 204;
    });
    http.set_post_routing_handler([origins](const httplib::Request& request, httplib::Response& response) {
        const std::string origin = request.get_header_value("Origin");
        // The device API only: the researchers' page is never read from another site.
        if (request.path.rfind("/v1/", 0) != 0) return;
        // A preflight from an allowed origin has already been through allow; set_header adds
        // instead of replacing, so without the has_header test the header would appear twice,
        // which browsers reject.
        if (!origin.empty() && origins.count(origin) && !response.has_header("Access-Control-Allow-Origin"))
            allow(response, origin);
    });
}

}  // namespace server
