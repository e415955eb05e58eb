#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

/// A new, uniquely named folder under the system temp folder; removed with all its
/// contents when the object goes away.
class TempDir {
public:
    explicit TempDir(std::string_view prefix = "oyunlab-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    /// A path inside the folder; the file itself is not created.
    std::filesystem::path file(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace engine
