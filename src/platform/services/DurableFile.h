#pragma once

#include <filesystem>
#include <functional>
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

/// Opens "<name>.partial" (`partial`) new in the folder open as `folder_fd` for writing:
/// one of ours left by a crash is replaced; anything else there (a link, a folder) is left
/// alone and refuses the writing. Returns the descriptor, or -1 with the reason in `error`.
int create_partial(int folder_fd, const std::string& partial, std::string& error);

/// What a file written in pieces is given: a writer of the next piece, false once one
/// failed. The producer returns false when it cannot finish the content.
using PieceWriter = std::function<bool(std::string_view piece)>;
using ContentProducer = std::function<bool(const PieceWriter& write)>;

/// replace_file_at for a content made piece by piece, so that it is never held whole: the
/// pieces go to the partial file, which is put in place only when the producer finished.
bool replace_file_at_in_pieces(int folder_fd, const std::string& name, const ContentProducer& produce,
                               std::string& error);

}  // namespace engine
