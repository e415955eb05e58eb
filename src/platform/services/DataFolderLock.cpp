#include "platform/services/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

std::string holder_of(int fd) {
    char text[32] = {};
    const ssize_t got = pread(fd, text, sizeof text - 1, 0);
    std::string pid = got > 0 ? std::string(text, static_cast<std::size_t>(got)) : std::string();
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) pid.pop_back();
    return pid;
}

void write_own_pid(int fd) {
    const std::string pid = std::to_string(getpid()) + "\n";
    // Only a hint for the message of a second process: failing to write it changes nothing.
    if (ftruncate(fd, 0) == 0 && pwrite(fd, pid.data(), pid.size(), 0) < 0) return;
}

}  // namespace

std::filesystem::path lock_file(const std::filesystem::path& data_folder) {
    return data_folder / "oyunlab.lock";
}

DataFolderLock DataFolderLock::acquire(const std::filesystem::path& data_folder) {
    const std::string path = lock_file(data_folder).string();
    bool writable = true;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        // A lock file we may not write to can still be locked, and still tells who holds it.
        writable = false;
        fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return {Status::not_writable, -1, std::strerror(errno)};
    }
    if (fd < 0) return {Status::failed, -1, std::strerror(errno)};
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        std::string problem = error == EWOULDBLOCK ? holder_of(fd) : std::strerror(error);
        close(fd);
        return {error == EWOULDBLOCK ? Status::in_use : Status::failed, -1, std::move(problem)};
    }
    if (writable) write_own_pid(fd);
    return {Status::held, fd, {}};
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : status_(other.status_), fd_(other.fd_), problem_(std::move(other.problem_)) {
    other.fd_ = -1;
}

DataFolderLock::~DataFolderLock() {
    // Closing the descriptor releases the lock; the file stays for the next process.
    if (fd_ >= 0) close(fd_);
}

}  // namespace engine
