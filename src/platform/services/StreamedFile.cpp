/*
 * Writes content through a file descriptor, either into a partial file that takes the real name
 * only at the end, or straight into a target that is not a regular file. A folder descriptor of -1
 * marks the direct case, and finish() and the destructor branch on it. The first error stays in
 * error_, stops later pieces and makes finish() fail, after which the destructor removes the
 * partial file.
 */
#include "platform/services/StreamedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/services/DurableFile.h"

namespace engine {

StreamedFile::StreamedFile(int fd, std::filesystem::path path, int folder_fd, std::string partial)
    : fd_(fd), path_(std::move(path)), folder_fd_(folder_fd), partial_(std::move(partial)) {}

std::unique_ptr<StreamedFile> StreamedFile::begin(const std::filesystem::path& path, std::string& error) {
    std::error_code status_error;
    const auto status = std::filesystem::status(path, status_error);
    // status() follows symbolic links, so a link to a device counts as the device. A path that
    // does not exist goes on to the partial file.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) {
            error = std::strerror(errno);
            return nullptr;
        }
        return std::unique_ptr<StreamedFile>(new StreamedFile(fd, path, -1, {}));
    }
    const std::filesystem::path folder = path.parent_path();
    // A bare name such as "a.csv" has an empty parent path, so "." stands in for it.
    const int folder_fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd < 0) {
        error = std::strerror(errno);
        return nullptr;
    }
    std::string partial = path.filename().string() + std::string(kPartialSuffix);
    const int fd = create_partial(folder_fd, partial, error);
    if (fd < 0) {
        close(folder_fd);
        return nullptr;
    }
    return std::unique_ptr<StreamedFile>(new StreamedFile(fd, path, folder_fd, std::move(partial)));
}

std::unique_ptr<StreamedFile> StreamedFile::standard_output() {
    return std::unique_ptr<StreamedFile>(new StreamedFile(STDOUT_FILENO, {}, -1, {}));
}

StreamedFile::~StreamedFile() {
    if (fd_ >= 0 && fd_ != STDOUT_FILENO) close(fd_);
    if (folder_fd_ >= 0) {
        if (!finished_) unlinkat(folder_fd_, partial_.c_str(), 0);
        close(folder_fd_);
    }
}

std::filesystem::path StreamedFile::draft_path() const {
    return folder_fd_ >= 0 ? path_.parent_path() / partial_ : path_;
}

bool StreamedFile::write(std::string_view piece) {
    while (error_.empty() && !piece.empty()) {
        // One call may take only part of the piece: 4 of 10 bytes written leaves 6 for the next
        // round.
        const ssize_t wrote = ::write(fd_, piece.data(), piece.size());
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) {
            error_ = std::strerror(wrote < 0 ? errno : EIO);
            break;
        }
        piece.remove_prefix(static_cast<std::size_t>(wrote));
    }
    return error_.empty();
}

bool StreamedFile::finish() {
    if (!error_.empty()) return false;
    const bool in_place = folder_fd_ < 0;
    // Devices and pipes that cannot sync say so with EINVAL or EROFS: nothing is lost then.
    if (fsync(fd_) != 0 && !(in_place && (errno == EINVAL || errno == EROFS))) error_ = std::strerror(errno);
    if (fd_ != STDOUT_FILENO && close(fd_) != 0 && error_.empty()) error_ = std::strerror(errno);
    // Cleared even when close failed, so the destructor does not close a number that may by then
    // belong to another file.
    fd_ = -1;
    if (!error_.empty() || in_place) return error_.empty();
    // Reached only after the sync and close succeeded, so the name never points at content that is
    // not yet on disk.
    if (renameat(folder_fd_, partial_.c_str(), folder_fd_, path_.filename().c_str()) != 0) {
        error_ = std::strerror(errno);
        return false;
    }
    // The partial name is gone from here on, so the destructor must not unlink it, even if the
    // folder sync fails.
    finished_ = true;
    if (fsync(folder_fd_) != 0) {
        error_ = std::string("could not sync the folder: ") + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace engine
