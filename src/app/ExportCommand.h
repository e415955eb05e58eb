#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {
class Log;
class PrefsStore;
}  // namespace engine

namespace app {

/// `oyunlab export --format csv|json [--out FILE]`: every session record, to FILE or to
/// standard output. A file is written whole or not at all (written beside it, then
/// renamed). Returns the exit code.
int export_records(const engine::PrefsStore& store, const std::string& format,
                   const std::optional<std::filesystem::path>& out, engine::Log& log);

}  // namespace app
