#pragma once

#include <string>
#include <string_view>

namespace engine {

/// The mail server's last reply, gathered from the lines it sends (continuation lines
/// "553-…" up to the final "553 …"), so that a refusal can be shown with the server's own
/// words. Bounded: an endless or huge reply keeps only its first `kMaxText` bytes.
class ServerReply {
public:
    static constexpr std::size_t kMaxText = 300;

    /// Takes what the server sent, in any pieces; lines end with LF (CR is dropped).
    void take(std::string_view bytes);

    /// The three-digit code of the last complete reply; 0 before any.
    int code() const { return code_; }
    /// Its text without the code, lines joined by a space, trimmed, printable characters only.
    const std::string& text() const { return text_; }
    /// The last refusing reply (4xx or 5xx), code and text ("553 5.7.1 Sender rejected");
    /// empty when none came. Kept past the replies that follow it (the reply to QUIT).
    const std::string& refusal() const { return refusal_; }
    /// Bytes of the complete lines taken, line ends included.
    std::size_t bytes_in_lines() const { return bytes_in_lines_; }
    /// Whether the server was in the middle of a reply (a line or a continued reply not
    /// ended): when the exchange fails then, the reply was unreadable rather than missing.
    bool mid_reply() const { return !line_.empty() || !gathering_.empty(); }

private:
    void finish_line();

    std::string line_;
    std::string gathering_;
    int code_ = 0;
    std::string text_;
    std::string refusal_;
    std::size_t bytes_in_lines_ = 0;
    std::size_t line_bytes_ = 0;
};

}  // namespace engine
