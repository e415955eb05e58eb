#pragma once

#include <iosfwd>

namespace app {

/// `oyunlab hash-code`: reads one supervisor code from standard input (a line; on a
/// terminal it is asked for without echo, so that it is neither shown nor left in the
/// shell's history) and prints its salted argon2id hash, the form supervisor_codes takes.
/// Returns the exit code.
int hash_code_command(std::istream& in, std::ostream& out, std::ostream& errors);

}  // namespace app
