/*
 * Reads, writes, copies and deletes files by names relative to one data folder. Every operation on
 * a name first goes through resolve(), which turns it into a full path or refuses it, and touches
 * the disk only when a path comes back. File system calls use the error_code forms, so their
 * failures become return values instead of exceptions.
 */
#include "platform/services/Files.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/services/Log.h"

namespace engine {

// The body must use data_folder_, since the parameter has been moved from. A folder that cannot be
// created is only logged; construction still succeeds.
Files::Files(std::filesystem::path data_folder, Log& log) : data_folder_(std::move(data_folder)), log_(log) {
    std::error_code error;
    std::filesystem::create_directories(data_folder_, error);
    if (error)
        log_.line("files: cannot create the data folder " + data_folder_.string() + ": " + error.message());
}

std::optional<std::filesystem::path> Files::resolve(std::string_view name) const {
    std::string_view relative = name;
    while (!relative.empty() && relative.front() == '/') relative.remove_prefix(1);
    const std::filesystem::path path(relative);
    // Joining an absolute path with `/` would drop data_folder_ altogether, so such a path is
    // refused, as is a name that is empty or only slashes.
    bool escapes = relative.empty() || path.is_absolute();
    // Whole components are compared: "a/../b" is refused even though it would stay inside, while
    // "..a" is an ordinary name.
    for (const auto& piece : path)
        if (piece == "..") escapes = true;
    if (escapes) {
        log_.line("files: refused the file name \"" + std::string(name) +
                  "\": it must stay in the data folder");
        return std::nullopt;
    }
    return data_folder_ / path;
}

static bool write_file(const std::filesystem::path& path, std::string_view content, std::ios::openmode mode,
                       Log& log) {
    std::ofstream out(path, mode | std::ios::binary);
    if (out) out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // Flushing before the last check brings out errors such as a full disk, which the destructor
    // would swallow. Missing parent folders are not created, so "a/b.txt" fails until "a" exists.
    if (out) out.flush();
    if (!out) {
        log.line("files: could not write " + path.string());
        return false;
    }
    return true;
}

bool Files::write_text(std::string_view name, std::string_view content) {
    auto path = resolve(name);
    return path && write_file(*path, content, std::ios::trunc, log_);
}

bool Files::append_text(std::string_view name, std::string_view content) {
    auto path = resolve(name);
    return path && write_file(*path, content, std::ios::app, log_);
}

std::optional<std::string> Files::read_text(std::string_view name) const {
    auto path = resolve(name);
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream content;
    // An empty file gives an empty text, not nullopt: inserting an empty buffer sets only the
    // failbit of `content`, and str() does not look at it.
    content << in.rdbuf();
    return content.str();
}

bool Files::copy(std::string_view from, std::string_view to) {
    auto source = resolve(from), target = resolve(to);
    if (!source || !target) return false;
    std::error_code error;
    std::filesystem::copy_file(*source, *target, std::filesystem::copy_options::overwrite_existing, error);
    if (error)
        log_.line("files: could not copy " + source->string() + " to " + target->string() + ": " +
                  error.message());
    return !error;
}

bool Files::remove(std::string_view name) {
    auto path = resolve(name);
    if (!path) return false;
    std::error_code error;
    // A file that does not exist is no error for remove(): the result is false and nothing is
    // logged.
    const bool removed = std::filesystem::remove(*path, error);
    if (error) log_.line("files: could not delete " + path->string() + ": " + error.message());
    return removed;
}

bool Files::exists(std::string_view name) const {
    auto path = resolve(name);
    std::error_code error;
    return path && std::filesystem::exists(*path, error);
}

std::filesystem::path default_data_folder() {
    // A variable that is set but empty counts as unset. Only the path is built here; the Files
    // constructor creates the folder.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "oyunlab";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "oyunlab";
    return std::filesystem::path("oyunlab-data");
}

}  // namespace engine
