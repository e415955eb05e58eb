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
constexpr const char* kSessionLength = "8 hours";

/// Checks a password against a stored hash; an unknown address is checked against a hash of
/// nothing, so it takes as long as a known one.
bool password_matches(const std::optional<std::string>& stored, const std::string& password) {
    static const std::string nothing = hash_password("");
    const std::string& hash = stored ? *stored : nothing;
    const bool matches = crypto_pwhash_str_verify(hash.c_str(), password.c_str(), password.size()) == 0;
    return stored && matches;
}

/// Whether this attempt may have its password checked, and the wait it then starts or has
/// still to sit out.
struct Guess {
    bool allowed = false;
    int wait_seconds = 0;
};

/// Takes the one guess of this address's waiting period, counted as a failure (and starting
/// the next wait) in one statement before the password is checked, so that attempts made at
/// once cannot all pass before any is counted; a right password then clears the count.
/// Otherwise says how long the address still waits.
Guess claim_guess(Connection& connection, const std::string& email, int base_wait_seconds) {
    for (;;) {
        Result claimed = connection.exec(
            "INSERT INTO sign_in_failures AS f (email, failures, wait_until) "
            "VALUES ($1, 1, now() + make_interval(secs => $2::integer)) "
            "ON CONFLICT (email) DO UPDATE SET "
            "failures = CASE WHEN f.wait_until < now() - interval '1 day' THEN 1 ELSE f.failures + 1 END, "
            "wait_until = now() + make_interval(secs => least($3::integer, $2::integer * power(2, least("
            "CASE WHEN f.wait_until < now() - interval '1 day' THEN 0 ELSE f.failures END, 30)))) "
            "WHERE f.wait_until <= now() "
            "RETURNING ceil(extract(epoch FROM wait_until - now()))::integer",
            {email, std::to_string(base_wait_seconds), std::to_string(kLongestWaitSeconds)});
        if (claimed.rows() == 1) return {true, std::max(1, static_cast<int>(claimed.integer(0, 0)))};
        Result waiting = connection.exec(
            "SELECT ceil(extract(epoch FROM wait_until - now()))::integer FROM sign_in_failures "
            "WHERE email = $1 AND wait_until > now()",
            {email});
        // The wait ended in between: claim again.
        if (waiting.rows() == 1) return {false, std::max(1, static_cast<int>(waiting.integer(0, 0)))};
    }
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
                      int base_wait_seconds) {
    const std::string email = normalised_address(typed_email);
    SignInOutcome outcome;
    const Guess guess = claim_guess(connection, email, base_wait_seconds);
    outcome.wait_seconds = guess.wait_seconds;
    if (!guess.allowed) {
        outcome.still_waiting = true;
        return outcome;
    }
    Result found = connection.exec("SELECT id, password_hash FROM researchers WHERE email = $1", {email});
    const std::optional<std::string> stored =
        found.rows() == 1 ? std::optional<std::string>(found.text(0, 1)) : std::nullopt;
    if (!password_matches(stored, password)) return outcome;
    connection.exec("DELETE FROM sign_in_failures WHERE email = $1", {email});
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
