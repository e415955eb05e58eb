#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class Log;
}

namespace research {

/// Removes a child's traces from the data folder's files beside the store: the damaged
/// store copies lose the child's records (DamagedCopies); the texts that identify the child
/// (its names, information texts and participant ID, raw or URL-escaped as in a mail link,
/// and as the damaged copies knew it) leave every line that holds one in the opened-link
/// record, the log files and the data screen's exports; and the mailing copy becomes a copy
/// of the (rewritten) report file. Files are rewritten in place, so a log open for appending
/// goes on into the same file. Returns the names of the files that still hold the child
/// (each logged, naming the file, not the texts); empty when none does.
std::vector<std::string> scrub_child_traces(const std::filesystem::path& folder,
                                            const std::string& participant,
                                            const std::vector<std::string>& traces, engine::Log& log);

}  // namespace research
