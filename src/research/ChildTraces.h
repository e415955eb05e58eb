#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace research {

class ChildMarks;

/// Removes a withdrawn child from one file of the data folder beside the store, named
/// inside the folder: the rows of an export (CSV, or JSON as `oyunlab export` writes it)
/// one of whose fields or values is, whole, one of the child's values, the
/// links one of whose parameters is, the log lines one of whose fields is; a leftover
/// temporary file (".partial") is removed; the mailing copy becomes a copy of the report
/// file, which the caller rewrote from the store. Everything else of the file stays byte
/// for byte. A file is replaced whole (temporary file, sync, rename), never through a
/// symbolic link. Nothing when the file is clean (or absent), else why it is not.
std::optional<std::string> clean_child_traces(const std::filesystem::path& folder, const std::string& name,
                                              const ChildMarks& marks);

}  // namespace research
