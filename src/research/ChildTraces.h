#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class Log;
}

namespace research {

/// Removes a child's traces from the data folder's files beside the store: the texts
/// that identify the child (its names, information texts and participant ID, raw or
/// URL-escaped as in a mail link) leave every line that holds one in the opened-link
/// record, the log files and the data screen's exports, and the mailing copy becomes a copy
/// of the (rewritten) report file. Files are
/// rewritten in place, so a log open for appending goes on into the same file. Returns
/// false when a file could not be rewritten (logged, naming the file, not the texts).
bool scrub_child_traces(const std::filesystem::path& folder, const std::vector<std::string>& traces,
                        engine::Log& log);

}  // namespace research
