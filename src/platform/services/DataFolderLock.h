#pragma once

#include <filesystem>
#include <string>

namespace engine {

/// One writer per data folder: an exclusive advisory lock (flock) on the data folder
/// itself, opened as a folder, held until this object is destroyed or the process ends
/// (the system drops it even after SIGKILL). No file in the folder carries the lock, so
/// deleting one cannot free the folder under a running game. The holder writes its
/// process ID into "oyunlab.lock" only as a note for the message of a second process;
/// that process asks the system first (/proc/locks), so the holder is named even when the
/// note was deleted. The game and every command that writes take the lock.
class DataFolderLock {
public:
    enum class Status {
        held,    ///< this process holds the folder
        in_use,  ///< another process holds it
        failed,  ///< any other failure (see problem())
    };

    /// Tries once, without waiting.
    static DataFolderLock acquire(const std::filesystem::path& data_folder);

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&&) = delete;
    DataFolderLock(const DataFolderLock&) = delete;
    ~DataFolderLock();

    Status status() const { return status_; }
    bool held() const { return status_ == Status::held; }
    /// For in_use: the holder's process ID (empty when unknown); otherwise the system's
    /// reason.
    const std::string& problem() const { return problem_; }

private:
    DataFolderLock(Status status, int fd, std::string problem)
        : status_(status), fd_(fd), problem_(std::move(problem)) {}

    Status status_;
    int fd_ = -1;
    std::string problem_;
};

/// The note naming the holder of a data folder.
std::filesystem::path lock_file(const std::filesystem::path& data_folder);

}  // namespace engine
