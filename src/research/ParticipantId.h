#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace research {

/// A new pseudonymous participant ID: "P-" and 12 characters of Crockford's base 32 in
/// three groups ("P-7K2M-9XQ4-RT3A"), 60 random bits from the system's entropy source, so
/// IDs of different devices of one study do not collide in practice. Carries nothing of
/// the child.
std::string new_participant_id();

/// True when `text` has the form of such an ID.
bool is_participant_id(std::string_view text);

/// The form two IDs are compared in, so that one copied by hand still matches: upper
/// case, hyphens dropped, and Crockford's look-alikes read as digits (O as 0, I and L
/// as 1). "p-7k2m9xq4rt3a" and "P-7K2M-9XQ4-RT3A" compare equal.
std::string canonical_participant_id(std::string_view text);

/// The ID as the program writes it ("P-7K2M-9XQ4-RT3A") when `text` is a hand-copied form
/// of one (as canonical_participant_id reads it); nothing for any other text, such as a
/// name typed by mistake, which must never reach the log.
std::optional<std::string> written_participant_id(std::string_view text);

}  // namespace research
