#include "records/Keys.h"

namespace records {

std::string session_key(std::string_view prefix, int session) {
    std::string key(prefix);
    key += std::to_string(session);
    return key;
}

}  // namespace records
