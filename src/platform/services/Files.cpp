/*
 * Gives the program named access to one data folder. A call turns its name into a checked relative
 * path, hands that to FolderAccess, and passes a failure to one helper that logs and remembers it.
 * The remembered problem is shared state: reads and writes clear it first, and it is mutable
 * because const reads set it too. A refused name is logged by the name check itself and never
 * reaches FolderAccess.
 */
#include "platform/services/Files.h"

#include <cstdlib>
#include <system_error>

#include "platform/services/DurableFile.h"
#include "platform/services/Log.h"

namespace engine {

// The folder is declared before the access object and so is initialized first; access_ is built
// from the member because the parameter has already been moved from.
Files::Files(std::filesystem::path data_folder, Log& log)
    : data_folder_(std::move(data_folder)), access_(data_folder_), log_(log) {
    std::error_code error;
    std::filesystem::create_directories(data_folder_, error);
    // A failure here is only logged and the object is still constructed, so callers learn of it
    // from later calls.
    if (error)
        log_.line("files: cannot create the data folder " + data_folder_.string() + ": " + error.message());
}

// Strips every leading slash before checking: "//Data.txt" becomes "Data.txt", while "/" alone
// becomes empty and is refused.
std::optional<std::filesystem::path> Files::relative(std::string_view name) const {
    std::string_view relative = name;
    while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
    const std::filesystem::path path(relative);
    bool escapes = relative.empty() || path.is_absolute();
    // Compares whole path pieces, so "a..b" passes but "reports/../x" is refused, even though it
    // would end inside the folder.
    for (const auto& piece : path)
        if (piece == "..") escapes = true;
    if (escapes) {
        log_.line("files: refused the file name \"" + std::string(name) +
                  "\": it must stay in the data folder");
        return std::nullopt;
    }
    return path;
}

std::optional<std::filesystem::path> Files::resolve(std::string_view name) const {
    auto path = relative(name);
    if (!path) return std::nullopt;
    return data_folder_ / *path;
}

// Returns false in every case, so that callers can write "done || failed(problem)": the log line
// is made only when the operation failed, and the whole expression is then false.
bool Files::failed(const FileProblem& problem) const {
    last_problem_ = problem;
    log_.line("files: " + problem.text() + " (in the data folder " + data_folder_.string() + ")");
    return false;
}

bool Files::write_text(std::string_view name, std::string_view content) {
    last_problem_ = {};
    auto path = relative(name);
    if (!path) return false;
    FileProblem problem;
    return access_.write_whole(*path, content, problem) || failed(problem);
}

bool Files::write_text_in_pieces(std::string_view name, const ContentProducer& produce) {
    last_problem_ = {};
    auto path = relative(name);
    if (!path) return false;
    FileProblem problem;
    return access_.write_in_pieces(*path, produce, problem) || failed(problem);
}

bool Files::append_text(std::string_view name, std::string_view content) {
    last_problem_ = {};
    auto path = relative(name);
    if (!path) return false;
    FileProblem problem;
    return access_.append(*path, content, problem) || failed(problem);
}

std::optional<std::string> Files::read_text(std::string_view name) const {
    last_problem_ = {};
    auto path = relative(name);
    if (!path) return std::nullopt;
    FileProblem problem;
    auto content = access_.read(*path, problem);
    // A missing file is an answer, not a failure worth a line.
    if (!content && problem.kind != FileProblem::Kind::failed) failed(problem);
    // Also keeps the kind that was not logged above, so that copy can still find it and report it.
    if (!content) last_problem_ = problem;
    return content;
}

bool Files::copy(std::string_view from, std::string_view to) {
    const auto content = read_text(from);
    if (!content) {
        // read_text leaves this one kind unlogged, but a copy without its source is a failure, so
        // it is logged here. The other kinds already have their line, and testing for this one
        // avoids a second.
        if (last_problem_.kind == FileProblem::Kind::failed) failed(last_problem_);
        return false;
    }
    // The source has been read completely by now, so a failed read never touches the target.
    return write_text(to, *content);
}

bool Files::remove(std::string_view name) {
    last_problem_ = {};
    auto path = relative(name);
    if (!path) return false;
    FileProblem problem;
    return access_.remove(*path, problem) || failed(problem);
}

bool Files::exists(std::string_view name) const {
    return kind_of(name) != EntryKind::missing;
}

EntryKind Files::kind_of(std::string_view name) const {
    auto path = relative(name);
    // A refused name counts as missing, so exists answers false for it; the refusal is still
    // logged.
    return path ? access_.kind_of(*path) : EntryKind::missing;
}

bool Files::make_folder(std::string_view name) {
    last_problem_ = {};
    auto path = relative(name);
    if (!path) return false;
    FileProblem problem;
    return access_.make_folder(*path, problem) || failed(problem);
}

std::vector<std::string> Files::remove_leftover_partials(const std::vector<std::string>& subfolders,
                                                        const std::function<bool(const std::string&)>& ours) {
    std::vector<std::string> removed;
    // The empty name stands for the data folder itself, which is searched before the subfolders.
    std::vector<std::string> folders{""};
    folders.insert(folders.end(), subfolders.begin(), subfolders.end());
    for (const std::string& folder : folders) {
        // A subfolder that is missing, or is something other than a folder, is passed over without
        // a log line.
        if (!folder.empty() && access_.kind_of(folder) != EntryKind::folder) continue;
        for (const std::string& entry : access_.names_in(folder)) {
            if (!entry.ends_with(kPartialSuffix)) continue;
            // Joining to the empty folder adds no slash, so the callback sees "a.partial" at the
            // top and "reports/a.partial" in a subfolder.
            const std::filesystem::path name = std::filesystem::path(folder) / entry;
            if (!ours(name.string())) continue;
            FileProblem problem;
            // One file that cannot be deleted does not stop the rest; it is logged and left out of
            // the returned names.
            if (!access_.remove(name, problem)) {
                failed(problem);
                continue;
            }
            log_.line("files: removed " + name.string() +
                      ", left by a write that a crash cut off; the file it was for is as it was before");
            removed.push_back(name.string());
        }
    }
    return removed;
}

// Only works out the path; the folder is made when a Files object is constructed on it. A variable
// set to empty text counts as unset. With XDG_DATA_HOME unset and HOME as "/home/me" the result is
// "/home/me/.local/share/oyunlab".
std::filesystem::path default_data_folder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "oyunlab";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "oyunlab";
    // This last choice is relative, so it depends on the folder the program is started in.
    return std::filesystem::path("oyunlab-data");
}

}  // namespace engine
