/*
 * Brings a typed e-mail address into the one form used for storing and looking up, and
 * account_address also refuses text that does not have the shape of an address.
 */
#include "server/page/AccountAddress.h"

#include <algorithm>

namespace server::page {

namespace {

// Takes an unsigned char because the bytes of UTF-8 letters are 0x80 and above; as a negative char
// they would pass for blanks.
bool blank(unsigned char c) {
    return c <= ' ' || c == 0x7f;
}

}  // namespace

std::string normalised_address(const std::string& typed) {
    std::size_t first = 0, last = typed.size();
    while (first < last && blank(static_cast<unsigned char>(typed[first]))) ++first;
    while (last > first && blank(static_cast<unsigned char>(typed[last - 1]))) --last;
    std::string address = typed.substr(first, last - first);
    // ASCII only: the bytes of other letters (UTF-8) are left as typed.
    std::transform(address.begin(), address.end(), address.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return address;
}

std::optional<std::string> account_address(const std::string& typed) {
    std::string address = normalised_address(typed);
    const std::size_t at = address.find('@');
    const bool one_at = at != std::string::npos && address.find('@', at + 1) == std::string::npos;
    const bool no_blank = std::none_of(address.begin(), address.end(),
                                       [](char c) { return blank(static_cast<unsigned char>(c)); });
    // With one "@" known, at == 0 refuses "@b" and at + 1 == size refuses "a@". The limit of 254
    // counts bytes after trimming, not letters.
    if (!one_at || at == 0 || at + 1 == address.size() || !no_blank || address.size() > 254)
        return std::nullopt;
    return address;
}

}  // namespace server::page
