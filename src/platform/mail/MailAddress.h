#pragma once

#include <string_view>

namespace engine {

/// Whether `text` is one plain e-mail address, "name@example.org": no display name, no
/// angle brackets, no second address, no spaces or link characters. The local part uses
/// letters, digits and "._%+-" (no dot at either end, no two dots together); the domain
/// is two or more labels of letters, digits and inner hyphens. At most 254 bytes.
bool is_plain_mail_address(std::string_view text);

}  // namespace engine
