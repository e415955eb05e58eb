#pragma once

#include <functional>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/FolderAccess.h"

namespace engine {

class Log;

/// Files in the application's persistent data folder. Names are relative to that folder
/// ("/Data.txt" and "Data.txt" are the same file); a name that would leave the folder
/// ("..", an absolute path after the leading slash) is refused. Texts are written as given
/// (callers use UTF-8 without BOM and LF line ends). Each failure is logged with the file
/// and the reason, and reported by the return value (last_problem() says which).
/// Every file is reached without following a symbolic link (FolderAccess): a link where a
/// file or a folder of the program's should be is logged and left alone.
class Files {
public:
    Files(std::filesystem::path data_folder, Log& log);

    const std::filesystem::path& data_folder() const { return data_folder_; }
    /// Full path of a name, or nullopt (logged) when the name is refused.
    std::optional<std::filesystem::path> resolve(std::string_view name) const;

    /// Replaces the file's content whole or not at all: a crash leaves the old content or
    /// the new one, never a part.
    bool write_text(std::string_view name, std::string_view content);
    bool append_text(std::string_view name, std::string_view content);
    /// write_text for a text made piece by piece, never held whole (a report of every record).
    bool write_text_in_pieces(std::string_view name, const ContentProducer& produce);
    std::optional<std::string> read_text(std::string_view name) const;
    /// Replaces `to` whole with the content of `from`.
    bool copy(std::string_view from, std::string_view to);
    /// Deletes a file; a missing one counts as deleted, a link is left alone (false).
    bool remove(std::string_view name);
    /// Anything stands at the name, a link included.
    bool exists(std::string_view name) const;
    /// Makes a folder of the data folder when missing; false (logged) when something else
    /// than a real folder stands there.
    bool make_folder(std::string_view name);
    EntryKind kind_of(std::string_view name) const;
    /// Why the last failing call failed (Kind::none after a success).
    const FileProblem& last_problem() const { return last_problem_; }

    /// Deletes the partial files ("<name>.partial") that a write cut off by a crash left in
    /// the data folder and in each of `subfolders`, logging each; returns their names. Only
    /// those `ours` names (by path inside the folder): another ".partial" is not the program's.
    std::vector<std::string> remove_leftover_partials(const std::vector<std::string>& subfolders,
                                                      const std::function<bool(const std::string&)>& ours);

private:
    std::optional<std::filesystem::path> relative(std::string_view name) const;
    bool failed(const FileProblem& problem) const;

    std::filesystem::path data_folder_;
    FolderAccess access_;
    Log& log_;
    mutable FileProblem last_problem_;
};

/// The default data folder: $XDG_DATA_HOME/oyunlab, else ~/.local/share/oyunlab, else
/// "./oyunlab-data". Created when missing.
std::filesystem::path default_data_folder();

}  // namespace engine
