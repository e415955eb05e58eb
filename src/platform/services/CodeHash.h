#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Supervisor codes kept as salted argon2id hashes (libsodium's crypto_pwhash_str form,
/// "$argon2id$v=19$m=…,t=…,p=…$salt$hash"), so that a settings file that others can read
/// does not give the code away.
namespace code_hash {

/// The prefix every stored hash starts with; a setting that starts with "$argon2" is
/// meant as a hash and must be a whole one.
inline constexpr std::string_view kPrefix = "$argon2id$";

/// Whether `stored` is meant as a hash (rather than a code in plain text).
bool looks_like_hash(std::string_view stored);
/// Empty when `stored` is a whole argon2id hash that this program will verify; otherwise
/// why not (never quoting the text itself).
std::string problem(const std::string& stored);
/// A new hash of `code` with a fresh random salt; nullopt when libsodium cannot make one
/// (it could not start, or there is not enough memory).
std::optional<std::string> make(std::string_view code);
/// Whether `code` is the one `stored` holds: verified against the hash when `stored` is
/// one, compared byte for byte otherwise.
bool matches(std::string_view code, const std::string& stored);

}  // namespace code_hash

}  // namespace engine
