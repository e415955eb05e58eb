#pragma once

#include <filesystem>

namespace engine {
class Log;
}

namespace app {

struct Options;

/// Exit codes of the game and of every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;       ///< the job was not done (data not read or not saved)
inline constexpr int kExitUsage = 2;        ///< a wrong command line
inline constexpr int kExitFolderInUse = 3;  ///< another oyunlab holds the data folder

/// Runs a command (prefs dump or import, export, withdraw) on the data folder. Commands
/// that only read open the store read-only and never create, move or change it; commands
/// that write take the folder's lock first and refuse while a game holds it. Log lines go
/// to standard error (standard output carries the data). Returns the exit code.
int run_command(const Options& options, const std::filesystem::path& data_folder);

/// --step-erasures: before each step of an erasure its name goes to the console
/// ("erasure step 0: withdraw Data.txt", numbered from 0) and the step waits for a line on standard input (at
/// its end, for nothing), so that a test can stop the program at any one of them.
void step_erasures(engine::Log& log);

}  // namespace app
