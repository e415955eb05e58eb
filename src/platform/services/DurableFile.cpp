/*
 * Replaces a file by writing a sibling and renaming it over the target, so a reader finds either
 * the old content or the new. The order is fixed: write, sync, close, rename, then sync the
 * folder, because a rename ahead of the sync could leave the name on incomplete data after a power
 * cut. Each helper returns false on failure and leaves the reason in `error`.
 */
#include "platform/services/DurableFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {

bool write_all(int fd, std::string_view content, std::string& error) {
    while (!content.empty()) {
        const ssize_t wrote = write(fd, content.data(), content.size());
        if (wrote < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno, so it is reported as EIO; trying again could loop
        // forever.
        if (wrote <= 0) {
            error = std::strerror(wrote < 0 ? errno : EIO);
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return true;
}

/// Writes, syncs and closes `fd`, whatever happens. Devices and pipes that cannot sync say
/// so with EINVAL or EROFS: nothing is lost then, so `device` lets those pass.
bool write_sync_close(int fd, std::string_view content, bool device, std::string& error) {
    bool written = write_all(fd, content, error);
    if (written && fsync(fd) != 0 && !(device && (errno == EINVAL || errno == EROFS))) {
        error = std::strerror(errno);
        written = false;
    }
    // The descriptor is closed even after a failure, but the error of close() is kept only when
    // nothing failed before it, so the first reason survives.
    if (close(fd) != 0 && written) {
        error = std::strerror(errno);
        written = false;
    }
    return written;
}

bool write_in_place(const std::filesystem::path& path, std::string_view content, std::string& error) {
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    return write_sync_close(fd, content, true, error);
}

bool sync_folder(const std::filesystem::path& folder, std::string& error) {
    // A bare name such as "a.txt" has an empty parent path, which stands for the current folder.
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || fsync(fd) != 0) {
        error = std::string("could not sync the folder: ") + std::strerror(errno);
        if (fd >= 0) close(fd);
        return false;
    }
    close(fd);
    return true;
}

}  // namespace

bool write_file_durably(const std::filesystem::path& path, std::string_view content, std::string& error) {
    std::error_code status_error;
    const auto status = std::filesystem::status(path, status_error);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return write_in_place(path, content, error);

    std::filesystem::path partial = path;
    partial += ".partial";
    const int fd = open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    bool written = write_sync_close(fd, content, false, error);
    if (written && std::rename(partial.c_str(), path.c_str()) != 0) {
        error = std::strerror(errno);
        written = false;
    }
    if (!written) {
        unlink(partial.c_str());
        return false;
    }
    // The new content already carries the name here, so false from this step means only that the
    // folder could not be synced.
    return sync_folder(path.parent_path(), error);
}

}  // namespace engine
