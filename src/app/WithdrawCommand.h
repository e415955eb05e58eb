#pragma once

#include <string>

namespace engine {
class Log;
class PrefsStore;
}  // namespace engine

namespace app {

/// `oyunlab withdraw --participant ID`: erases one child's data, from the store, the
/// folder's other files and the damaged store copies (also when only a copy still holds the
/// child), as one job that a crash or a blocked file leaves for the next start or command
/// (reports/ErasureJobs); an erasure left unfinished earlier is finished first. Returns
/// the exit code: 0 only when nothing of the child is left; 1 when the ID names no record,
/// the erasing failed, or a file still holds the child (it is named in the log).
int withdraw(engine::PrefsStore& store, const std::string& participant, engine::Log& log);

}  // namespace app
