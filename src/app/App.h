#pragma once

namespace app {

/// The whole application: parses the command line and runs the game or a command.
/// Returns the process exit code.
int run(int argc, char** argv);

}  // namespace app
