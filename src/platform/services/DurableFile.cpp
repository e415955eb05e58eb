/*
 * Puts new content under a name by writing a partial file, syncing it and renaming it into place.
 * write_file_durably first chooses between that path and a direct write. Both replace functions
 * meet in replace_file_at_in_pieces, where the whole-content form passes a producer of a single
 * piece. The order of partial file, sync, rename and folder sync is what keeps a half-written file
 * from showing under the name. Each step reports through its return value and leaves the reason in
 * the caller's string.
 */
#include "platform/services/DurableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/services/UniqueFd.h"

namespace engine {

namespace {

// Empty content succeeds without a write, which write_sync_close relies on when it is called just
// to sync and close.
bool write_all(int fd, std::string_view content, std::string& error) {
    while (!content.empty()) {
        const ssize_t wrote = write(fd, content.data(), content.size());
        // A signal came before any byte was taken, so the same bytes are offered again.
        if (wrote < 0 && errno == EINTR) continue;
        // A return of zero sets no errno, so EIO stands in for it; looping on zero might never
        // end.
        if (wrote <= 0) {
            error = std::strerror(wrote < 0 ? errno : EIO);
            return false;
        }
        // A write may take fewer bytes than offered: if 4 of 10 are taken, the next round offers
        // the other 6.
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
    // The close stands first in the condition so that it runs even after a failure; its own error
    // counts only when no earlier one was recorded.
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

}  // namespace

int create_partial(int folder_fd, const std::string& partial, std::string& error) {
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = openat(folder_fd, partial.c_str(), kFlags, 0644);
    struct stat there {};
    // The second open keeps O_EXCL, so an entry that appears between the unlink and the open is
    // refused, not reused.
    if (fd < 0 && errno == EEXIST && fstatat(folder_fd, partial.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(there.st_mode) && unlinkat(folder_fd, partial.c_str(), 0) == 0)
        fd = openat(folder_fd, partial.c_str(), kFlags, 0644);
    if (fd < 0)
        error = errno == EEXIST ? partial + " is in the way and is not a file of ours" : std::strerror(errno);
    return fd;
}

bool replace_file_at(int folder_fd, const std::string& name, std::string_view content, std::string& error) {
    return replace_file_at_in_pieces(
        folder_fd, name, [content](const PieceWriter& write) { return write(content); }, error);
}

bool replace_file_at_in_pieces(int folder_fd, const std::string& name, const ContentProducer& produce,
                               std::string& error) {
    const std::string partial = name + std::string(kPartialSuffix);
    const int fd = create_partial(folder_fd, partial, error);
    if (fd < 0) return false;
    // Kept apart from the producer's own result: a producer that ignores a failed piece and
    // returns true still cannot get its file renamed. After one failure later pieces are skipped,
    // so the first reason survives.
    bool pieces_written = true;
    const bool produced = produce([&](std::string_view piece) {
        pieces_written = pieces_written && write_all(fd, piece, error);
        return pieces_written;
    });
    if (pieces_written && !produced) error = "the content could not be made whole";
    std::string sync_error;
    // Runs on failure too, since it closes the descriptor; its reason goes to a separate string so
    // that it cannot replace an earlier one.
    const bool synced = write_sync_close(fd, {}, false, sync_error);
    bool written = produced && pieces_written && synced;
    if (produced && pieces_written && !synced) error = sync_error;
    // Renaming before the sync could leave the name pointing at content that a crash then loses.
    if (written && renameat(folder_fd, partial.c_str(), folder_fd, name.c_str()) != 0) {
        error = std::strerror(errno);
        written = false;
    }
    if (!written) {
        unlinkat(folder_fd, partial.c_str(), 0);
        return false;
    }
    // The rename is a change to the folder, which syncing the file does not cover.
    if (fsync(folder_fd) != 0) {
        error = std::string("could not sync the folder: ") + std::strerror(errno);
        return false;
    }
    return true;
}

bool write_file_durably(const std::filesystem::path& path, std::string_view content, std::string& error) {
    std::error_code status_error;
    const auto status = std::filesystem::status(path, status_error);
    // A missing path falls through to the replacement below, which creates it.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return write_in_place(path, content, error);

    const std::filesystem::path folder = path.parent_path();
    // A bare name such as "notes.txt" has an empty parent, which stands for the working folder.
    const UniqueFd folder_fd(open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder_fd.valid()) {
        error = std::strerror(errno);
        return false;
    }
    return replace_file_at(folder_fd.get(), path.filename().string(), content, error);
}

}  // namespace engine
