/*
 * Builds session keys and finds the record whose touch key would clash with another's.
 */
#include "records/Keys.h"

namespace records {

std::string session_key(std::string_view prefix, int session) {
    std::string key(prefix);
    key += std::to_string(session);
    return key;
}

int throwing_record_sharing_cards_touch_key(int n) {
    const std::string digits = std::to_string(n);
    constexpr std::string_view kThrowingInfix = "360";
    // The length test asks for at least one digit after "360", so 360 itself gives 0 and front()
    // below has a character to read.
    if (n <= 0 || digits.size() <= kThrowingInfix.size() || !digits.starts_with(kThrowingInfix)) return 0;
    const std::string rest = digits.substr(kThrowingInfix.size());
    if (rest.front() == '0') return 0;
    return std::stoi(rest);
}

}  // namespace records
