#pragma once

#include <string>

namespace server {

/// How `oyunlab-server serve` runs.
struct ServeOptions {
    std::string database_url;
    std::string host = "127.0.0.1";
    int port = 8428;          ///< 0: any free port (the line "listening on" names it)
    std::string certificate;  ///< with key: speak TLS itself
    std::string key;
    int threads = 8;
    int sign_in_wait_seconds = 1;  ///< the researchers' page: the first wait after a failed sign-in
    /// Web origins whose pages may call the API (the browser build's site); none: no page may.
    std::string allowed_origins;
    /// Reverse proxies (nginx) whose X-Forwarded-For and X-Forwarded-Proto are believed for
    /// the page's sign-in waits and its plain-HTTP warning; none: the peer is the client.
    std::string trusted_proxies;
};

/// Serves the device API until SIGTERM or SIGINT. Migrates the schema first. Returns the
/// exit code; says on standard error why it could not start.
int serve(const ServeOptions& options);

}  // namespace server
