#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

/// What a file being replaced is called while it is written: "<name>.partial" beside it.
/// One left behind was cut off by a crash; the file it was for is as it was before.
inline constexpr std::string_view kPartialSuffix = ".partial";

/// Writes a file whole or not at all, and on disk before returning: the content goes to
/// "<name>.partial" beside it, is synced, renamed over the name, and the folder is synced.
/// A path that exists and is not a regular file (a terminal, a pipe, /dev/full) is
/// written to directly instead, never replaced. Returns false with the reason in `error`;
/// a partial file left by a failure is removed.
bool write_file_durably(const std::filesystem::path& path, std::string_view content, std::string& error);

/// The same for `name` (one name, no folder) in the folder open as `folder_fd`. The
/// partial file is made new (a regular one left from before is replaced, a link there is
/// never followed), and the rename replaces the name itself, never what a link there
/// points to.
bool replace_file_at(int folder_fd, const std::string& name, std::string_view content, std::string& error);

}  // namespace engine
