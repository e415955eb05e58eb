#include "server/page/PageSession.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "server/Database.h"
#include "server/Secrets.h"
#include "server/page/AccountAddress.h"

namespace server::page {

namespace {

constexpr int kLongestWaitSeconds = 15 * 60;
// Failed sign-ins one client address may make, for any accounts, in a quarter of an hour.
constexpr int kAddressFailureCap = 30;
constexpr int kAddressWindowSeconds = 15 * 60;
constexpr const char* kSessionLength = "8 hours";

/// Checks a password against a stored hash; an unknown address is checked against a hash of
/// nothing, so it takes as long as a known one.
bool password_matches(const std::optional<std::string>& stored, const std::string& password) {
    static const std::string nothing = hash_password("");
    const std::string& hash = stored ? *stored : nothing;
    const bool matches = crypto_pwhash_str_verify(hash.c_str(), password.c_str(), password.size()) == 0;
    return stored && matches;
}

/// Seconds from now to `until` in a row found, at least 1; 0 when no row.
int seconds_left(const Result& found) {
    return found.rows() == 0 ? 0 : std::max(1, static_cast<int>(found.integer(0, 0)));
}

/// Counts one more failure of the client address, unless it is at its cap: then returns the
/// seconds until its quarter of an hour ends (0: counted).
int claim_address(Connection& connection, const std::string& address) {
    const std::string window = std::to_string(kAddressWindowSeconds);
    Result counted = connection.exec(
        "INSERT INTO sign_in_addresses AS a (address, failures, window_start) VALUES ($1, 1, now()) "
        "ON CONFLICT (address) DO UPDATE SET "
        "failures = CASE WHEN a.window_start <= now() - make_interval(secs => $2::integer) "
        "THEN 1 ELSE a.failures + 1 END, "
        "window_start = CASE WHEN a.window_start <= now() - make_interval(secs => $2::integer) "
        "THEN now() ELSE a.window_start END "
        "WHERE a.failures < $3::integer OR a.window_start <= now() - make_interval(secs => $2::integer) "
        "RETURNING 1",
        {address, window, std::to_string(kAddressFailureCap)});
    if (counted.rows() == 1) return 0;
    return seconds_left(connection.exec(
        "SELECT ceil(extract(epoch FROM window_start + make_interval(secs => $2::integer) - now()))::integer "
        "FROM sign_in_addresses WHERE address = $1",
        {address, window}));
}

/// Counts one more failure of the pair and starts its next wait, unless a wait runs: then
/// returns that wait as still running. Otherwise the wait it started.
SignInOutcome claim_pair(Connection& connection, const std::string& email, const std::string& address,
                         int base_wait_seconds) {
    const std::string day_ago = "f.wait_until < now() - interval '1 day'";
    Result claimed = connection.exec(
        "INSERT INTO sign_in_failures AS f (email, address, failures, wait_until) "
        "VALUES ($1, $2, 1, now() + make_interval(secs => $3::integer)) "
        "ON CONFLICT (email, address) DO UPDATE SET failures = CASE WHEN " +
            day_ago +
            " THEN 1 ELSE f.failures + 1 END, "
            "wait_until = now() + make_interval(secs => least($4::integer, $3::integer * power(2, least(CASE "
            "WHEN " +
            day_ago +
            " THEN 0 ELSE f.failures END, 30)))) "
            "WHERE f.wait_until <= now() RETURNING ceil(extract(epoch FROM wait_until - now()))::integer",
        {email, address, std::to_string(base_wait_seconds), std::to_string(kLongestWaitSeconds)});
    SignInOutcome outcome;
    outcome.wait_seconds = seconds_left(claimed);
    if (claimed.rows() == 1) return outcome;
    outcome.still_waiting = true;
    outcome.wait_seconds = seconds_left(
        connection.exec("SELECT ceil(extract(epoch FROM wait_until - now()))::integer FROM sign_in_failures "
                        "WHERE email = $1 AND address = $2",
                        {email, address}));
    return outcome;
}

/// Takes the pair's one guess of its waiting period and one of the client address's, both
/// counted as failures in one transaction before the password is checked: attempts made at
/// once wait on each other's rows, so they cannot all pass before any is counted. A refused
/// attempt counts for neither. A right password then takes its count back.
SignInOutcome claim_guess(Connection& connection, const std::string& email, const std::string& address,
                          int base_wait_seconds) {
    Transaction transaction(connection);
    SignInOutcome outcome;
    if (const int capped = claim_address(connection, address); capped > 0) {
        outcome.still_waiting = true;
        outcome.wait_seconds = capped;
        return outcome;
    }
    outcome = claim_pair(connection, email, address, base_wait_seconds);
    if (!outcome.still_waiting) transaction.commit();
    return outcome;
}

}  // namespace

std::string hash_password(const std::string& password) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot start");
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.c_str(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("not enough memory to hash the password");
    return hash;
}

SignInOutcome sign_in(Connection& connection, const std::string& typed_email, const std::string& password,
                      const std::string& address, int base_wait_seconds) {
    const std::string email = normalised_address(typed_email);
    SignInOutcome outcome = claim_guess(connection, email, address, base_wait_seconds);
    if (outcome.still_waiting) return outcome;
    Result found = connection.exec("SELECT id, password_hash FROM researchers WHERE email = $1", {email});
    const std::optional<std::string> stored =
        found.rows() == 1 ? std::optional<std::string>(found.text(0, 1)) : std::nullopt;
    if (!password_matches(stored, password)) return outcome;
    connection.exec("DELETE FROM sign_in_failures WHERE email = $1 AND address = $2", {email, address});
    connection.exec("UPDATE sign_in_addresses SET failures = greatest(failures - 1, 0) WHERE address = $1",
                    {address});
    connection.exec("DELETE FROM researcher_sessions WHERE expires_at < now()");
    const std::string session = new_token();
    connection.exec(
        "INSERT INTO researcher_sessions (token_hash, researcher_id, csrf, expires_at) "
        "VALUES ($1, $2::bigint, $3, now() + $4::interval)",
        {sha256_bytea(session), found.text(0, 0), new_token(), kSessionLength});
    outcome.session = session;
    return outcome;
}

std::optional<Researcher> session_researcher(Connection& connection, const std::string& session) {
    if (session.empty()) return std::nullopt;
    Result found = connection.exec(
        "SELECT r.id, r.study_id, r.email, s.csrf, r.role, r.language FROM researcher_sessions s "
        "JOIN researchers r ON r.id = s.researcher_id WHERE s.token_hash = $1 AND s.expires_at > now()",
        {sha256_bytea(session)});
    if (found.rows() != 1) return std::nullopt;
    Researcher researcher;
    researcher.id = found.integer(0, 0);
    researcher.study = found.text(0, 1);
    researcher.email = found.text(0, 2);
    researcher.csrf = found.text(0, 3);
    researcher.admin = found.text(0, 4) == "admin";
    researcher.language = found.text(0, 5) == "en" ? Language::english : Language::turkish;
    return researcher;
}

void sign_out(Connection& connection, const std::string& session) {
    connection.exec("DELETE FROM researcher_sessions WHERE token_hash = $1", {sha256_bytea(session)});
}

std::vector<std::string> viewer_sites(Connection& connection, const Researcher& researcher) {
    Result found = connection.exec(
        "SELECT rs.site_id FROM researcher_sites rs JOIN sites s ON s.id = rs.site_id WHERE rs.researcher_id "
        "= "
        "$1::bigint AND s.study_id = $2 ORDER BY 1",
        {std::to_string(researcher.id), researcher.study});
    std::vector<std::string> sites;
    for (int row = 0; row < found.rows(); ++row) sites.push_back(found.text(row, 0));
    return sites;
}

std::string visible_site_condition(const Researcher& researcher) {
    if (researcher.admin) return "s.study_id = $1 AND $2::bigint IS NOT NULL";
    return "s.study_id = $1 AND EXISTS (SELECT 1 FROM researcher_sites rs WHERE rs.researcher_id = "
           "$2::bigint "
           "AND rs.site_id = s.id)";
}

}  // namespace server::page
