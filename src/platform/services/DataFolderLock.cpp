#include "platform/services/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/services/FolderAccess.h"

namespace engine {
namespace {

constexpr const char* kNote = "oyunlab.lock";

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

/// The process holding a flock on this folder, as the system lists it (Linux): the
/// holder is named even when its note in the folder was deleted.
std::string holder_listed_by_the_system(int folder_fd) {
    struct stat folder {};
    if (fstat(folder_fd, &folder) != 0) return {};
    char id[64];
    std::snprintf(id, sizeof id, "%02x:%02x:%llu", major(folder.st_dev), minor(folder.st_dev),
                  static_cast<unsigned long long>(folder.st_ino));
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, pid, file;
        fields >> number >> kind >> mode >> access >> pid >> file;
        if (kind == "FLOCK" && file == id && pid != "-1" && pid != "0") return pid;
    }
    return {};
}

std::string holder_of(const std::filesystem::path& data_folder, int folder_fd) {
    std::string pid = holder_listed_by_the_system(folder_fd);
    if (!pid.empty()) return pid;
    FileProblem ignored;
    return trimmed(FolderAccess(data_folder).read(kNote, ignored).value_or(""));
}

void write_own_pid(int folder_fd) {
    // Only a note for the message of a second process: failing to write it changes nothing.
    // Always the same length, in one write at the start, so a note is never half old: a
    // rename here would also be one more step a crash could cut.
    char note[24];
    std::snprintf(note, sizeof note, "%-15d\n", static_cast<int>(getpid()));
    const int fd = openat(folder_fd, kNote, O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return;
    if (pwrite(fd, note, std::strlen(note), 0) < 0) {
        // Nothing to do: the holder is still found through the system's list of locks.
    }
    close(fd);
}

}  // namespace

std::filesystem::path lock_file(const std::filesystem::path& data_folder) {
    return data_folder / kNote;
}

DataFolderLock DataFolderLock::acquire(const std::filesystem::path& data_folder) {
    const std::string path = data_folder.empty() ? "." : data_folder.string();
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {Status::failed, -1, std::strerror(errno)};
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        std::string problem = error == EWOULDBLOCK ? holder_of(data_folder, fd) : std::strerror(error);
        close(fd);
        return {error == EWOULDBLOCK ? Status::in_use : Status::failed, -1, std::move(problem)};
    }
    write_own_pid(fd);
    return {Status::held, fd, {}};
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : status_(other.status_), fd_(other.fd_), problem_(std::move(other.problem_)) {
    other.fd_ = -1;
}

DataFolderLock::~DataFolderLock() {
    // Closing the descriptor releases the lock; the note stays for the next process.
    if (fd_ >= 0) close(fd_);
}

}  // namespace engine
