#include "platform/services/CodeHash.h"

#include <sodium.h>

#include <cstdio>

namespace engine::code_hash {

namespace {

// A hash asking for more than this would stall the game (or, in a browser, run it out of
// memory) at every code typed: libsodium's "moderate" limits are the most it may ask.
constexpr unsigned long long kMostOps = crypto_pwhash_OPSLIMIT_MODERATE;
constexpr unsigned long long kMostMemoryKiB = crypto_pwhash_MEMLIMIT_MODERATE / 1024;

bool sodium_ready() {
    static const bool ready = sodium_init() >= 0;
    return ready;
}

}  // namespace

bool looks_like_hash(std::string_view stored) {
    return stored.starts_with("$argon2");
}

std::string problem(const std::string& stored) {
    if (!stored.starts_with(kPrefix)) return "it is not an argon2id hash (it must start with $argon2id$)";
    if (!sodium_ready()) return "libsodium could not start";
    // -1: the text is not a whole hash (cut short, a wrong field, a wrong length).
    if (crypto_pwhash_str_needs_rehash(stored.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                       crypto_pwhash_MEMLIMIT_INTERACTIVE) < 0)
        return "it is not a whole argon2id hash (made by `oyunlab hash-code`)";
    unsigned long long memory = 0, ops = 0, lanes = 0;
    if (std::sscanf(stored.c_str(), "$argon2id$v=19$m=%llu,t=%llu,p=%llu$", &memory, &ops, &lanes) != 3)
        return "its parameters cannot be read";
    if (memory > kMostMemoryKiB || ops > kMostOps || lanes != 1)
        return "it asks for more work than a code check may take (at most m=" +
               std::to_string(kMostMemoryKiB) + ", t=" + std::to_string(kMostOps) + ", p=1)";
    return {};
}

std::optional<std::string> make(std::string_view code) {
    if (!sodium_ready()) return std::nullopt;
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, code.data(), code.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return std::nullopt;
    return std::string(hash);
}

bool matches(std::string_view code, const std::string& stored) {
    if (!looks_like_hash(stored)) return code == stored;
    if (!problem(stored).empty()) return false;
    return crypto_pwhash_str_verify(stored.c_str(), code.data(), code.size()) == 0;
}

}  // namespace engine::code_hash
