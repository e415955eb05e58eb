/*
 * Draws, checks and repairs participant IDs, with the group constants fixing their shape for all
 * three tasks. Hand-typed text is first reduced to its canonical form, then grouped again and
 * checked, so a repaired ID passes the same test as a new one.
 */
#include "research/ParticipantId.h"

#include <cstdint>
#include <random>

namespace research {

namespace {

// Crockford's base 32: no I, L, O or U, so an ID read aloud or copied by hand survives.
constexpr std::string_view kDigits = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kGroups = 3;
constexpr int kGroupLength = 4;

}  // namespace

std::string new_participant_id() {
    std::random_device entropy;
    // Each call of the entropy source gives 32 bits, so two fill the word.
    const std::uint64_t bits = (std::uint64_t{entropy()} << 32) ^ entropy();
    std::string id = "P";
    for (int i = 0; i < kGroups * kGroupLength; ++i) {
        if (i % kGroupLength == 0) id += '-';
        // Five bits pick one of 32 digits. The last shift is 55, so the top four bits go unused.
        id += kDigits[(bits >> (5 * i)) & 31];
    }
    return id;
}

bool is_participant_id(std::string_view text) {
    // 1 + 3 * 5 = 16 characters, with hyphens at positions 1, 6 and 11.
    constexpr std::size_t kLength = 1 + kGroups * (kGroupLength + 1);
    if (text.size() != kLength || text[0] != 'P') return false;
    for (std::size_t i = 1; i < kLength; ++i) {
        const bool dash = (i - 1) % (kGroupLength + 1) == 0;
        if (dash ? text[i] != '-' : kDigits.find(text[i]) == std::string_view::npos) return false;
    }
    return true;
}

std::string canonical_participant_id(std::string_view text) {
    std::string canonical;
    for (char c : text) {
        if (c == '-' || c == ' ') continue;
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c == 'O') c = '0';
        if (c == 'I' || c == 'L') c = '1';
        canonical += c;
    }
    return canonical;
}

std::optional<std::string> written_participant_id(std::string_view text) {
    const std::string canonical = canonical_participant_id(text);
    if (canonical.size() != 1 + kGroups * kGroupLength) return std::nullopt;
    std::string id(1, canonical[0]);
    for (std::size_t i = 1; i < canonical.size(); ++i) {
        if ((i - 1) % kGroupLength == 0) id += '-';
        id += canonical[i];
    }
    // Canonical text can still hold a wrong first letter or a character outside the alphabet, such
    // as U; this check refuses it.
    if (!is_participant_id(id)) return std::nullopt;
    return id;
}

}  // namespace research
