// The escaping of mail links: the output holds only unreserved characters, "+" and %XX
// with upper-case hex, decodes back to the input byte for byte, and a mail link built
// from any report text passes the link checks (no space, no control character).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/services/UrlOpener.h"
#include "reports/MailSender.h"

namespace {

void require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}

bool unreserved(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

int upper_hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Form decoding: "+" is a space, %XX a byte; nothing when the text is not well formed.
std::optional<std::string> decode(std::string_view escaped, bool plus_is_space) {
    std::string bytes;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        if (unreserved(c)) {
            bytes += c;
        } else if (c == '+' && plus_is_space) {
            bytes += ' ';
        } else if (c == '%' && i + 2 < escaped.size()) {
            const int high = upper_hex(escaped[i + 1]), low = upper_hex(escaped[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            bytes += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            return std::nullopt;
        }
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const std::string form = engine::url_escape(text);
    require(decode(form, true) == std::string(text), "url_escape decodes back to its input");

    const std::string link_text = reports::MailSender::MyEscapeURL(text);
    require(link_text.find('+') == std::string::npos, "a mail link spells spaces as %20");
    require(decode(link_text, false) == std::string(text), "MyEscapeURL decodes back to its input");

    reports::MailSender sender;
    sender.AllAppended = std::string(text);
    const std::string link = sender.link("rapor@example.org");
    for (unsigned char c : link)
        require(c > 0x20 && c < 0x7F, "the mail link is printable ASCII without spaces");
    return 0;
}
