/*
 * Takes the token out of an Authorization header and finds its device by the token's hash. An
 * empty result from bearer_token is refused by authorise without a query.
 */
#include "server/DeviceAuth.h"

#include "server/Database.h"
#include "server/RequestErrors.h"
#include "server/Secrets.h"

namespace server {

std::string bearer_token(const std::string& header) {
    constexpr std::string_view kScheme = "Bearer ";
    if (!header.starts_with(kScheme)) return {};
    std::string token = header.substr(kScheme.size());
    while (!token.empty() && token.back() == ' ') token.pop_back();
    return token;
}

// Call it inside an open Transaction: outside one, the FOR UPDATE lock is gone as soon as the
// statement ends.
AuthorisedDevice authorise(Connection& connection, const std::string& token) {
    if (token.empty()) throw Unauthorized("unknown_token");
    Result found = connection.exec(
        "SELECT id, site_id, revoked_at IS NOT NULL FROM devices WHERE token_hash = $1 FOR UPDATE",
        {sha256_bytea(token)});
    if (found.rows() == 0) throw Unauthorized("unknown_token");
    if (found.text(0, 2) == "t") throw Unauthorized("revoked");
    return {found.text(0, 0), found.text(0, 1)};
}

}  // namespace server
