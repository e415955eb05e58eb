#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace research {

/// What an erasure finds at a name the program gave a file of its own.
enum class FileKind { absent, regular, folder, link, other };

/// Looked at without following a symbolic link.
FileKind kind_of(const std::filesystem::path& path);

/// The bytes of a regular file, opened without following a link; nothing when it is not
/// one or cannot be read.
std::optional<std::string> read_regular(const std::filesystem::path& path);

/// Replaces a regular file whole (temporary file, sync, rename), or says why not.
std::optional<std::string> replace_regular(const std::filesystem::path& path, const std::string& content);

/// Empties a regular file in place, so that a writer appending to it goes on in it.
std::optional<std::string> empty_regular(const std::filesystem::path& path);

/// Removes the name (a link is never followed); nothing when it is gone.
std::optional<std::string> remove_name(const std::filesystem::path& path);

/// The files of the data folder an erasure cleans, by name inside the folder, as found now:
/// the report file and its mailing copy, the opened-link record, the log and its rotated
/// copies, the damaged store copies (for erase all with their companions), the exports
/// (or the exports folder itself when it is not a real folder) and the temporary files
/// the program's writers leave beside a target (".partial").
std::vector<std::string> erasure_files(const std::filesystem::path& folder, bool erase_all);

/// A temporary file of one of the program's own writers: "<name>.partial" of a file the
/// program writes (the report file, its mailing copy, the opened-link record, the log, a
/// damaged store copy, a restored store, an export or a store backup in the exports folder),
/// never any other ".partial".
bool is_own_partial(const std::string& name);

/// "oyunlab.log" or one of its rotated copies ("oyunlab.log.1").
bool is_log_file(const std::string& name);
/// A damaged store copy moved aside ("prefs.sqlite3.damaged-…"), not one of its companions.
bool is_damaged_copy(const std::string& name);

/// Whether the file is an SQLite database (a backup of the store put into exports/, by the
/// data screen's "Yedekle" or `oyunlab backup --out`): a withdrawal erases the child from it
/// as from the store, not as from a text.
bool is_store_copy(const std::filesystem::path& file);

}  // namespace research
