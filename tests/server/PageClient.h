#pragma once

#include <httplib.h>

#include <map>
#include <string>

#include "ServerHarness.h"

namespace server_tests {

/// A researcher's browser as the page sees it: it keeps the cookies the server sets and
/// posts forms with the CSRF token of the page it last read.
class PageClient {
public:
    explicit PageClient(const ServerProcess& server) : client_(server.client()) {}

    struct Answer {
        int status = 0;
        std::string body;
        httplib::Headers headers;
        std::string header(const std::string& name) const;
    };

    Answer get(const std::string& path);
    /// Posts a form; "csrf" is added from the last page read unless the fields name one.
    Answer post(const std::string& path, std::map<std::string, std::string> fields);
    /// Reads the sign-in page, then posts the address and password.
    Answer sign_in(const std::string& email, const std::string& password);

    /// Sends these headers with every request too, as a reverse proxy in front adds them.
    void through_proxy(const std::string& forwarded_for, const std::string& forwarded_proto = "") {
        httplib::Headers headers{{"X-Forwarded-For", forwarded_for}};
        if (!forwarded_proto.empty()) headers.emplace("X-Forwarded-Proto", forwarded_proto);
        client_->set_default_headers(headers);
    }

    /// The CSRF token of the last page read ("" when it had none).
    const std::string& csrf() const { return csrf_; }
    std::string cookie(const std::string& name) const;

private:
    Answer take(const httplib::Result& result);

    std::unique_ptr<httplib::Client> client_;
    std::map<std::string, std::string> cookies_;
    std::string csrf_;
};

/// A researcher account made with the real command; returns its e-mail address.
std::string make_researcher(const TestDatabase& database, const std::string& study, const std::string& role,
                            const std::string& email, const std::string& sites = "",
                            const std::string& password = "a long pass phrase");

/// The number a page shows in the table row `<tr ROW>` (its attributes, as `data-site="T-…"`)
/// under `data-count="NAME"`; -1 when there is no such row or cell.
long long page_count(const std::string& html, const std::string& row, const std::string& name);

/// The attributes of a site's row, and of a site's game's row.
inline std::string site_row(const std::string& site) {
    return "data-site=\"" + site + "\"";
}
inline std::string game_row(const std::string& site, const std::string& game) {
    return site_row(site) + " data-game=\"" + game + "\"";
}

}  // namespace server_tests
