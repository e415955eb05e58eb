#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

/// A file written piece by piece, yet whole or not at all and on disk once finished, as
/// write_file_durably writes one: the pieces go to "<name>.partial" beside it, which
/// finish() syncs, renames over the name, and whose folder it syncs. Until then the name
/// keeps what it held, and a writer dropped unfinished (a failure, a full disk) removes
/// its partial file, so no half file is ever left under the name. A path that exists and
/// is not a regular file (a terminal, a pipe, /dev/full) is written to directly, never
/// replaced; standard output is written as it comes.
class StreamedFile {
public:
    /// Null, with the reason in `error`, when the partial file cannot be made.
    static std::unique_ptr<StreamedFile> begin(const std::filesystem::path& path, std::string& error);
    static std::unique_ptr<StreamedFile> standard_output();
    ~StreamedFile();
    StreamedFile(const StreamedFile&) = delete;
    StreamedFile& operator=(const StreamedFile&) = delete;

    /// False, with the reason in error(), once a piece could not be written; later pieces
    /// are dropped.
    bool write(std::string_view piece);
    /// Puts the file in place; false with the reason when it could not (the partial file
    /// is then removed).
    bool finish();
    const std::string& error() const { return error_; }

    /// Where another writer that takes a file name (a workbook library) writes the content
    /// instead of write(): the partial file, or the path itself when written directly.
    std::filesystem::path draft_path() const;

private:
    StreamedFile(int fd, std::filesystem::path path, int folder_fd, std::string partial);

    int fd_;
    std::filesystem::path path_;
    int folder_fd_;        ///< -1: written directly (standard output, a device)
    std::string partial_;  ///< the partial file's name in the folder
    bool finished_ = false;
    std::string error_;
};

}  // namespace engine
