/*
 * Makes random secrets and identifiers and hashes texts, with libsodium doing both. The functions
 * that draw or hash first pass through ensure_sodium, so callers need no set-up call.
 */
#include "server/Secrets.h"

#include <sodium.h>

#include <cctype>
#include <stdexcept>

namespace server {

namespace {

// No 0/O, 1/I/L, 2/Z, 5/S, 8/B: a code read aloud or typed from paper survives.
constexpr std::string_view kCodeLetters = "34679ACDEFGHJKMNPQRTUVWXY";

void ensure_sodium() {
    // sodium_init returns 1 when it has already run, so just a negative result is a failure and
    // repeated calls are harmless.
    if (sodium_init() < 0) throw std::runtime_error("the random number source cannot be used");
}

std::string hex(const unsigned char* bytes, std::size_t size) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < size; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    return text;
}

std::string random_letters(std::size_t count) {
    ensure_sodium();
    std::string text;
    // randombytes_uniform picks each of the 25 letters equally often; a remainder of a random byte
    // would favour the first ones.
    for (std::size_t i = 0; i < count; ++i)
        text += kCodeLetters[randombytes_uniform(static_cast<std::uint32_t>(kCodeLetters.size()))];
    return text;
}

}  // namespace

std::string new_token() {
    ensure_sodium();
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    return hex(bytes, sizeof bytes);
}

std::string new_enrol_code() {
    const std::string letters = random_letters(6);
    // The dash is for reading; normalised_code drops it again, so "k7m 3qx" and "K7M-3QX" both
    // become "K7M3QX".
    return letters.substr(0, 3) + "-" + letters.substr(3);
}

std::string normalised_code(std::string_view typed) {
    std::string code;
    for (char c : typed) {
        if (c == '-' || c == ' ') continue;
        // toupper is undefined for a negative char, hence the cast for bytes above 127.
        code += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return code;
}

std::string new_id(std::string_view prefix) {
    return std::string(prefix) + random_letters(10);
}

std::string sha256_bytea(std::string_view text) {
    ensure_sodium();
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return "\\x" + hex(digest, sizeof digest);
}

}  // namespace server
