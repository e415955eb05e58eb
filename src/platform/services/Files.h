#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class Log;

/// Files in the application's persistent data folder. Names are relative to that folder
/// ("/Data.txt" and "Data.txt" are the same file); a name that would leave the folder
/// ("..", an absolute path after the leading slash) is refused. Texts are written as given
/// (callers use UTF-8 without BOM and LF line ends). Each failure is logged with the file
/// and the reason, and reported by the return value.
class Files {
public:
    Files(std::filesystem::path data_folder, Log& log);

    const std::filesystem::path& data_folder() const { return data_folder_; }
    /// Full path of a name, or nullopt (logged) when the name is refused.
    std::optional<std::filesystem::path> resolve(std::string_view name) const;

    /// Replaces the file's content (truncates first).
    bool write_text(std::string_view name, std::string_view content);
    bool append_text(std::string_view name, std::string_view content);
    std::optional<std::string> read_text(std::string_view name) const;
    bool copy(std::string_view from, std::string_view to);
    bool remove(std::string_view name);
    bool exists(std::string_view name) const;

private:
    std::filesystem::path data_folder_;
    Log& log_;
};

/// The default data folder: $XDG_DATA_HOME/oyunlab, else ~/.local/share/oyunlab, else
/// "./oyunlab-data". Created when missing.
std::filesystem::path default_data_folder();

}  // namespace engine
