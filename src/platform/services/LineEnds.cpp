/*
 * Turns bare line feeds into CRLF in one pass: "a\nb\r\n" becomes "a\r\nb\r\n".
 */
#include "platform/services/LineEnds.h"

namespace engine {

std::string with_crlf_line_ends(std::string_view text) {
    std::string out;
    // Room for one added byte in sixteen; more just reallocates.
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

}  // namespace engine
