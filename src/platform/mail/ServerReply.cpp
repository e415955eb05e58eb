/*
 * Builds a mail server's reply out of bytes that may arrive split anywhere. take() collects one
 * line at a time and hands each to finish_line(), which joins continued lines in gathering_ and
 * publishes code and text only at the reply's final line.
 */
#include "platform/mail/ServerReply.h"

namespace engine {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

/// Control characters and bytes a terminal or the screen would show as garbage become
/// spaces; UTF-8 letters stay.
std::string printable(std::string_view text) {
    std::string out;
    for (char c : text) out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? ' ' : c;
    const auto first = out.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return out.substr(first, out.find_last_not_of(' ') - first + 1);
}

void append_bounded(std::string& to, std::string_view piece) {
    if (to.size() >= ServerReply::kMaxText) return;
    to.append(piece.substr(0, ServerReply::kMaxText - to.size()));
}

}  // namespace

// Dropped bytes count too, so bytes_in_lines_ matches what arrived. A line keeps 304 bytes at
// most: code, separator and 300 of text.
void ServerReply::take(std::string_view bytes) {
    for (char c : bytes) {
        ++line_bytes_;
        if (c == '\n') {
            bytes_in_lines_ += line_bytes_;
            line_bytes_ = 0;
            finish_line();
            continue;
        }
        if (c != '\r' && line_.size() < kMaxText + 4) line_ += c;
    }
}

// A line without three leading digits is skipped, leaving a reply in progress untouched.
// "553-5.7.1 Sender" then "553 rejected" gives code 553 and refusal "553 5.7.1 Sender rejected".
void ServerReply::finish_line() {
    std::string line;
    line.swap(line_);
    if (line.size() < 3 || !is_digit(line[0]) || !is_digit(line[1]) || !is_digit(line[2])) return;
    const bool last = line.size() == 3 || line[3] == ' ';
    std::string_view words = line.size() > 4 ? std::string_view(line).substr(4) : std::string_view();
    if (!gathering_.empty() && !words.empty()) append_bounded(gathering_, " ");
    append_bounded(gathering_, words);
    if (!last) return;
    code_ = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    text_ = printable(gathering_);
    gathering_.clear();
    if (code_ >= 400 && code_ < 600) refusal_ = std::to_string(code_) + (text_.empty() ? "" : " " + text_);
}

}  // namespace engine
