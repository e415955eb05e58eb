#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/page/Html.h"

namespace server {
class Connection;
}

namespace server::page {

/// A signed-in researcher, as the session cookie names them.
struct Researcher {
    std::int64_t id = 0;
    std::string study, email, csrf;
    bool admin = false;  ///< else a site viewer
    Language language = Language::turkish;
};

/// What a sign-in came to: a new session's cookie value, or the wait before the next try.
struct SignInOutcome {
    std::optional<std::string> session;  ///< set: signed in
    int wait_seconds = 0;                ///< how long this pair (or address) must wait now
    bool still_waiting = false;          ///< refused without checking: an earlier wait runs
};

/// Checks an e-mail address and password typed from the client `address`. A wrong one (or
/// an unknown e-mail address) starts a wait for that pair that doubles with each failure
/// from `base_wait_seconds`, up to a quarter of an hour (the count starts again a day after
/// the last wait ended); a try during the wait is refused unchecked. The same account from
/// another address does not wait; an address with too many failures for any accounts waits
/// until its quarter of an hour ends. Success ends the pair's wait.
SignInOutcome sign_in(Connection& connection, const std::string& email, const std::string& password,
                      const std::string& address, int base_wait_seconds);

/// The researcher of a session cookie's value, when it is live.
std::optional<Researcher> session_researcher(Connection& connection, const std::string& session);

void sign_out(Connection& connection, const std::string& session);

/// An argon2id hash of a password (libsodium's interactive limits) as libsodium writes it.
std::string hash_password(const std::string& password);

/// A site viewer's sites (never empty for a viewer: an account without sites sees none).
std::vector<std::string> viewer_sites(Connection& connection, const Researcher& researcher);

/// The researcher's sites, as SQL on sites `s`: $1 the study, $2 the researcher's ID.
std::string visible_site_condition(const Researcher& researcher);

}  // namespace server::page
