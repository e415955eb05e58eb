#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// Writes a file whole or not at all, and on disk before returning: the content goes to
/// "<name>.partial" beside it, is synced, renamed over the name, and the folder is synced.
/// A path that exists and is not a regular file (a terminal, a pipe, /dev/full) is
/// written to directly instead, never replaced. Returns false with the reason in `error`;
/// a partial file left by a failure is removed.
bool write_file_durably(const std::filesystem::path& path, std::string_view content, std::string& error);

}  // namespace engine
