/*
 * Acts as a browser against the server and reads counts out of the HTML that comes back. Both get
 * and post send the cookies held so far and hand the reply to take, which updates the cookies and
 * CSRF token for the next request, so the order of requests matters. The free functions create an
 * account through the command line and look up one number in a table.
 */
#include "PageClient.h"

#include <regex>

namespace server_tests {

std::string PageClient::Answer::header(const std::string& name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
}

PageClient::Answer PageClient::take(const httplib::Result& result) {
    Answer answer;
    if (!result) return answer;
    answer.status = result->status;
    answer.body = result->body;
    answer.headers = result->headers;
    const auto [from, to] = result->headers.equal_range("Set-Cookie");
    for (auto it = from; it != to; ++it) {
        const std::string& line = it->second;
        // For "sid=ab; Path=/" the value is "ab"; without a ";" the length is too large and substr
        // stops at the line's end.
        const auto equals = line.find('='), end = line.find(';');
        const std::string name = line.substr(0, equals);
        const std::string value = line.substr(equals + 1, end - equals - 1);
        if (value.empty())
            cookies_.erase(name);
        else
            cookies_[name] = value;
    }
    std::smatch token;
    static const std::regex csrf_field(R"re(name="csrf" value="([0-9a-f]+)")re");
    // Only a page carrying the field changes the token, so a post after a redirect still has the
    // earlier one.
    if (std::regex_search(answer.body, token, csrf_field)) csrf_ = token[1];
    return answer;
}

std::string PageClient::cookie(const std::string& name) const {
    const auto found = cookies_.find(name);
    return found == cookies_.end() ? std::string() : found->second;
}

namespace {

httplib::Headers cookie_headers(const std::map<std::string, std::string>& cookies) {
    std::string line;
    for (const auto& [name, value] : cookies) line += (line.empty() ? "" : "; ") + name + "=" + value;
    httplib::Headers headers;
    if (!line.empty()) headers.emplace("Cookie", line);
    return headers;
}

}  // namespace

PageClient::Answer PageClient::get(const std::string& path) {
    return take(client_->Get(path.c_str(), cookie_headers(cookies_)));
}

PageClient::Answer PageClient::post(const std::string& path, std::map<std::string, std::string> fields) {
    // A test sends a wrong token by naming "csrf" itself.
    if (!fields.contains("csrf")) fields["csrf"] = csrf_;
    httplib::Params params(fields.begin(), fields.end());
    return take(client_->Post(path.c_str(), cookie_headers(cookies_), params));
}

// The GET has to come first: its reply supplies the token and cookies that the POST sends.
PageClient::Answer PageClient::sign_in(const std::string& email, const std::string& password) {
    get("/page/sign-in");
    return post("/page/sign-in", {{"email", email}, {"password", password}});
}

std::string make_researcher(const TestDatabase& database, const std::string& study, const std::string& role,
                            const std::string& email, const std::string& sites, const std::string& password) {
    std::vector<std::string> arguments{"researcher", "create", "--study",    study,         "--role",
                                       role,         email,    "--database", database.url()};
    if (!sites.empty()) {
        arguments.push_back("--site");
        arguments.push_back(sites);
    }
    const CommandResult made = run_server_command(arguments, {"OYUNLAB_PASSWORD=" + password});
    if (made.exit_code != 0) throw std::runtime_error("researcher create failed: " + made.errors);
    return email;
}

long long page_count(const std::string& html, const std::string& row, const std::string& name) {
    // The closing ">" makes the attributes match whole: a site's row is not mistaken for its game
    // rows, which begin with the same data-site.
    const std::string row_start = "<tr " + row + ">";
    std::size_t at = html.find(row_start);
    while (at != std::string::npos) {
        const std::size_t end = html.find("</tr>", at);
        const std::string cells = html.substr(at, end - at);
        const std::string cell = "data-count=\"" + name + "\">";
        const std::size_t found = cells.find(cell);
        // stoll stops at the first character that is no digit, so "12</td>" gives 12.
        if (found != std::string::npos) return std::stoll(cells.substr(found + cell.size()));
        at = html.find(row_start, end);
    }
    return -1;
}

}  // namespace server_tests
