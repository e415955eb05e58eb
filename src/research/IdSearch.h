#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace research {

/// The regular files under the folder (every depth, never through a symbolic link), by
/// path inside it, that still hold the participant ID in any form: as stored, URL-escaped
/// (which leaves an ID as it is) or copied by hand (lower case, hyphens dropped or moved,
/// O for 0, I or L for 1, with or without "P-"). A word of letters, digits and hyphens is
/// compared whole, so a longer ID that merely contains this one is no match. The store's
/// own files (`prefs.sqlite3` and its companions) are left out: they hold the job itself
/// until it finishes.
std::vector<std::string> files_holding_participant(const std::filesystem::path& folder,
                                                   const std::string& participant);

}  // namespace research
