/*
 * Quotes a text for JSON, with a quick copy for plain ASCII and nlohmann's dump for whatever needs
 * escaping or UTF-8 checking.
 */
#include "platform/services/JsonText.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

bool plain_ascii(std::string_view text) {
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up are negative and would fail the comparisons
        // below.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\') return false;
    }
    return true;
}

}  // namespace

void append_json_text(std::string& out, std::string_view text) {
    if (plain_ascii(text)) {
        out += '"';
        out += text;
        out += '"';
        return;
    }
    out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
