#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/DurableFile.h"
#include "platform/services/UniqueFd.h"

namespace engine {

/// Why a name inside the folder could not be used.
struct FileProblem {
    enum class Kind {
        none,
        link,         ///< a symbolic link stands where the file or folder should be
        not_regular,  ///< something else than a file (a folder, a pipe) stands there
        failed,       ///< the system refused (see reason)
    };
    Kind kind = Kind::none;
    std::string name;    ///< the name in the folder where it went wrong ("exports", "Data.txt")
    std::string reason;  ///< the system's words, for failed

    explicit operator bool() const { return kind != Kind::none; }
    /// In English, for the log and the command line: "Data.txt is a symbolic link; …".
    std::string text() const;
};

/// What stands at a name, without following a link.
enum class EntryKind { missing, file, folder, link, other };

/// Files inside one folder (the data folder), reached from a descriptor of the folder with
/// openat, one name at a time, never through a symbolic link: a link where a file or a
/// folder should be is refused and left alone, so nothing is read, written or deleted
/// outside the folder. Names are relative ("Data.txt", "exports/a.csv").
class FolderAccess {
public:
    explicit FolderAccess(std::filesystem::path folder) : folder_(std::move(folder)) {}

    /// Replaces the file whole or not at all (see replace_file_at); an empty content
    /// truncates the file in place, which is whole either way and keeps a file that is
    /// open for appending (the log) the same file.
    bool write_whole(const std::filesystem::path& name, std::string_view content, FileProblem& problem) const;
    /// write_whole for a content made piece by piece (replace_file_at_in_pieces).
    bool write_in_pieces(const std::filesystem::path& name, const ContentProducer& produce,
                         FileProblem& problem) const;
    /// Appends in one write, creating the file when missing.
    bool append(const std::filesystem::path& name, std::string_view content, FileProblem& problem) const;
    std::optional<std::string> read(const std::filesystem::path& name, FileProblem& problem) const;
    /// Deletes a file; a missing one counts as deleted. A link or a folder is left.
    bool remove(const std::filesystem::path& name, FileProblem& problem) const;
    /// Makes the folder when missing; true when a real folder stands there.
    bool make_folder(const std::filesystem::path& name, FileProblem& problem) const;
    EntryKind kind_of(const std::filesystem::path& name) const;
    /// The names of the entries in a folder ("" for the folder itself), unsorted.
    std::vector<std::string> names_in(const std::filesystem::path& subfolder) const;

private:
    /// The folder that holds `name`, walked from the top without following a link.
    UniqueFd open_parent(const std::filesystem::path& name, FileProblem& problem) const;
    bool usable_file(int parent, const std::string& leaf, const std::filesystem::path& name,
                     FileProblem& problem) const;

    std::filesystem::path folder_;
};

}  // namespace engine
