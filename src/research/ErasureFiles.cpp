/*
 * Works out which files of the data folder an erasure has to visit, and in what order, and offers
 * the steps to read, replace, empty or remove one. erasure_files draws up the list from the name
 * tests and kind_of and changes nothing on disk itself. The three steps that change a file return
 * nothing on success and the reason on failure; read_regular is the other way round, where nothing
 * means failure.
 */
#include "research/ErasureFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/services/DurableFile.h"
#include "platform/services/UrlOpener.h"
#include "research/ExportFiles.h"

namespace research {

namespace {

constexpr std::string_view kDamagedMark = ".damaged-";
constexpr std::string_view kPartial = engine::kPartialSuffix;
constexpr std::string_view kLogFile = "oyunlab.log";
constexpr std::string_view kStoreCopyEnd = ".sqlite3";
// The first bytes of every SQLite database file.
constexpr std::string_view kSqliteHeader{"SQLite format 3\0", 16};

bool is_companion(const std::string& name) {
    return name.ends_with("-wal") || name.ends_with("-shm") || name.ends_with("-journal");
}

// Directory order is unspecified, so the names are sorted to give the same list on each run. A
// folder that cannot be opened gives an empty list.
std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

FileKind kind_of(const std::filesystem::path& path) {
    std::error_code error;
    // symlink_status looks at the link itself; status would report the kind of its target, and
    // FileKind::link would never come up.
    const auto status = std::filesystem::symlink_status(path, error);
    if (error || status.type() == std::filesystem::file_type::not_found) return FileKind::absent;
    if (status.type() == std::filesystem::file_type::symlink) return FileKind::link;
    if (status.type() == std::filesystem::file_type::directory) return FileKind::folder;
    return status.type() == std::filesystem::file_type::regular ? FileKind::regular : FileKind::other;
}

std::optional<std::string> read_regular(const std::filesystem::path& path) {
    // O_NOFOLLOW makes the open fail when the last part of the path is a link. An empty file still
    // gives an empty text, which callers must tell apart from nothing.
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        // A signal may interrupt the read before any byte arrives; that is no failure, so it is
        // tried again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            close(fd);
            return std::nullopt;
        }
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return content;
}

std::optional<std::string> replace_regular(const std::filesystem::path& path, const std::string& content) {
    // Checked before writing, because a rename onto the path would put a regular file where a link
    // stood.
    if (kind_of(path) != FileKind::regular) return std::string("it is not a regular file");
    std::string error;
    if (engine::write_file_durably(path, content, error)) return std::nullopt;
    return error;
}

std::optional<std::string> empty_regular(const std::filesystem::path& path) {
    // Opening already cuts the file to zero bytes, and the file itself stays, so a process that
    // has it open keeps the same one. Without O_CREAT an absent file is an error and is not
    // created.
    const int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::string(std::strerror(errno));
    const bool synced = fsync(fd) == 0;
    close(fd);
    if (!synced) return std::string(std::strerror(errno));
    return std::nullopt;
}

// An absent name counts as success, and a link is removed without touching its target. A folder
// that still holds something gives an error.
std::optional<std::string> remove_name(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::remove(path, error);
    if (error) return error.message();
    return std::nullopt;
}

bool is_log_file(const std::string& name) {
    if (name == kLogFile) return true;
    if (!name.starts_with(std::string(kLogFile) + ".")) return false;
    // Only digits may follow the dot: "oyunlab.log.2" is a log, "oyunlab.log.old" and
    // "oyunlab.log." are not.
    const std::string rest = name.substr(kLogFile.size() + 1);
    return !rest.empty() &&
           std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_own_partial(const std::string& name) {
    if (!name.ends_with(kPartial)) return false;
    // The name is judged by the file it was meant to become: without its suffix it must be a file
    // listed here, so another program's partial file is not claimed.
    const std::string target = name.substr(0, name.size() - kPartial.size());
    const std::string exports = std::string(export_files::kFolder) + "/";
    if (target.starts_with(exports))
        return export_files::is_written_name(target.substr(exports.size())) ||
               target.ends_with(kStoreCopyEnd);
    return target == "Data.txt" || target == "DataCopied.txt" || target == "prefs.sqlite3" ||
           target == engine::kOpenedLinksFile || is_log_file(target) ||
           target.find(kDamagedMark) != std::string::npos;
}

// "prefs.sqlite3.damaged-1" is a copy, "prefs.sqlite3.damaged-1-wal" only its companion.
bool is_damaged_copy(const std::string& name) {
    return name.find(kDamagedMark) != std::string::npos && !is_companion(name) && !name.ends_with(kPartial);
}

bool is_store_copy(const std::filesystem::path& file) {
    // Asked before opening, since opening a named pipe for reading would wait for a writer.
    if (kind_of(file) != FileKind::regular) return false;
    const int fd = open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    char header[16] = {};
    const ssize_t got = read(fd, header, sizeof header);
    close(fd);
    // A file shorter than 16 bytes fails on the count, and the comparison includes the zero byte
    // that ends the header.
    return got == static_cast<ssize_t>(sizeof header) &&
           std::string_view(header, sizeof header) == kSqliteHeader;
}

// The order of the list is part of the result, so callers should work through it from front to
// back. With erase_all the companions of damaged copies are listed by name too.
std::vector<std::string> erasure_files(const std::filesystem::path& folder, bool erase_all) {
    std::vector<std::string> files;
    // Damaged copies first: a withdrawal learns from them more texts that name the child.
    for (const std::string& name : names_in(folder))
        if (is_damaged_copy(name) || (erase_all && name.find(kDamagedMark) != std::string::npos))
            files.push_back(name);
    for (const char* name : {"Data.txt", "DataCopied.txt"}) files.emplace_back(name);
    files.emplace_back(engine::kOpenedLinksFile);
    // Names with the damaged mark belong to the first pass; leaving them out here keeps them from
    // being listed twice.
    for (const std::string& name : names_in(folder))
        if (is_log_file(name) || (is_own_partial(name) && name.find(kDamagedMark) == std::string::npos))
            files.push_back(name);
    const std::string exports(export_files::kFolder);
    const FileKind exports_kind = kind_of(folder / exports);
    if (exports_kind == FileKind::link || exports_kind == FileKind::other) {
        files.push_back(exports);  // named, never walked
    } else if (exports_kind == FileKind::folder) {
        // Its files and links (a link is named, never followed); a folder in it is not ours.
        // Workbooks last: one is built again from its export's CSV files, cleaned before it.
        std::vector<std::string> names = names_in(folder / exports);
        // Stable, so the sorted order holds within both groups: a.csv, a.xlsx, b.csv becomes
        // a.csv, b.csv, a.xlsx.
        std::stable_partition(names.begin(), names.end(),
                              [](const std::string& name) { return !name.ends_with(".xlsx"); });
        for (const std::string& name : names)
            if (kind_of(folder / exports / name) != FileKind::folder) files.push_back(exports + "/" + name);
    }
    // Only what is there now: a file that is absent has nothing to clean. The report file
    // of a withdrawal is written anew from the store all the same.
    std::erase_if(files, [&](const std::string& name) {
        // An absent Data.txt stays in the list only for a withdrawal; when everything is erased it
        // is dropped like the others.
        return kind_of(folder / name) == FileKind::absent && (erase_all || name != "Data.txt");
    });
    files.erase(std::unique(files.begin(), files.end()), files.end());
    return files;
}

}  // namespace research
