/*
 * Reads one line, takes off its line ending and writes the hash to out; the prompt, the refusals
 * and the closing advice go to errors, so that redirected output holds the hash alone.
 */
#include "app/HashCodeCommand.h"

#include <termios.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include "app/CommandRunner.h"
#include "platform/services/CodeHash.h"

namespace app {

namespace {

/// Turns the terminal's echo off while it lives, when standard input is a terminal.
class QuietTerminal {
public:
    QuietTerminal() {
        // With a pipe or a file as input quiet_ stays false: no prompt is shown and the destructor
        // changes nothing.
        if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_) != 0) return;
        termios quiet = saved_;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    ~QuietTerminal() {
        if (quiet_) tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
    }
    // A copy would put the saved settings back a second time, whenever it was destroyed.
    QuietTerminal(const QuietTerminal&) = delete;
    QuietTerminal& operator=(const QuietTerminal&) = delete;
    bool quiet() const { return quiet_; }

private:
    termios saved_{};
    bool quiet_ = false;
};

}  // namespace

int hash_code_command(std::istream& in, std::ostream& out, std::ostream& errors) {
    std::string code;
    {
        // The block ends with the reading, so the echo is back before the slow hashing and on
        // every return below.
        QuietTerminal terminal;
        if (terminal.quiet()) errors << "Supervisor code (not shown): " << std::flush;
        std::getline(in, code);
        // The Enter key was not echoed either, so the line break is written here.
        if (terminal.quiet()) errors << "\n";
    }
    // A line ended on Windows keeps its carriage return; it is no part of the code.
    if (!code.empty() && code.back() == '\r') code.pop_back();
    if (code.empty()) {
        errors << "oyunlab: hash-code needs the code on standard input, one line "
                  "(for example: printf '%s\\n' 'Kelime' | oyunlab hash-code); no hash was made\n";
        return kExitFailed;
    }
    const auto hash = engine::code_hash::make(code);
    if (!hash) {
        errors << "oyunlab: libsodium could not make the hash (it could not start or ran out of memory); "
                  "no hash was made\n";
        return kExitFailed;
    }
    out << *hash << "\n";
    // Output may sit in a buffer until now; the flush brings out a failed write, such as a full
    // disk.
    if (!out.flush()) return kExitFailed;
    errors
        << "oyunlab: put this hash into supervisor_codes in oyunlab.toml, in quotes, in place of the code; "
           "every accepted form of a code (\"Kelime\", \"kelime\") needs a hash of its own\n";
    return kExitOk;
}

}  // namespace app
