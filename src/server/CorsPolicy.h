#pragma once

#include <set>
#include <string>

namespace httplib {
class Server;
}

namespace server {

/// Which web origins may call the device API from a page (the browser build of the game,
/// served from the study's site). Every other origin gets no CORS header at all, so its
/// page's browser refuses to hand it the reply, and its preflight is refused.
class CorsPolicy {
public:
    /// From `--allow-origin`: origins separated by commas ("https://tablets.example.org").
    /// Throws std::invalid_argument naming one that is not scheme://host[:port].
    static CorsPolicy parse(const std::string& origins);

    bool allows(const std::string& origin) const { return origins_.count(origin) > 0; }
    bool empty() const { return origins_.empty(); }

    /// Answers preflights (OPTIONS) of the device API and adds the allowing headers to its
    /// replies to requests from an allowed origin; the researchers' page gets none.
    void install(httplib::Server& http) const;

private:
    std::set<std::string> origins_;
};

}  // namespace server
