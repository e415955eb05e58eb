/*
 * Checks an address by splitting it at its single '@' and testing both halves byte by byte against
 * fixed character sets.
 */
#include "platform/mail/MailAddress.h"

namespace engine {

namespace {

// Plain ASCII ranges, so the C locale has no say and bytes of UTF-8 letters are refused.
bool is_letter_or_digit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool plain_local_part(std::string_view local) {
    if (local.empty() || local.size() > 64 || local.front() == '.' || local.back() == '.') return false;
    if (local.find("..") != std::string_view::npos) return false;
    for (char c : local)
        if (!is_letter_or_digit(c) && c != '.' && c != '_' && c != '%' && c != '+' && c != '-') return false;
    return true;
}

bool plain_label(std::string_view label) {
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
    for (char c : label)
        if (!is_letter_or_digit(c) && c != '-') return false;
    return true;
}

// For the last label dot is npos, and substr clamps the huge length to the rest. "a.org" checks
// "a", then "org"; "a.org." ends in an empty label and fails.
bool plain_domain(std::string_view domain) {
    if (domain.find('.') == std::string_view::npos) return false;
    for (std::size_t start = 0;;) {
        const std::size_t dot = domain.find('.', start);
        if (!plain_label(domain.substr(start, dot - start))) return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

}  // namespace

bool is_plain_mail_address(std::string_view text) {
    if (text.size() > 254) return false;
    // An '@' at either end leaves an empty half, which the helpers refuse.
    const std::size_t at = text.find('@');
    if (at == std::string_view::npos || text.find('@', at + 1) != std::string_view::npos) return false;
    return plain_local_part(text.substr(0, at)) && plain_domain(text.substr(at + 1));
}

}  // namespace engine
