#pragma once

#include <filesystem>
#include <string>

namespace testing_support {

/// A small tmpfs mounted for one test, unmounted when it ends (also on failure). Mounting
/// needs root: a test checks mounted() and skips without it.
class SmallDisk {
public:
    SmallDisk(const std::filesystem::path& where, const std::string& size);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }

private:
    std::filesystem::path where_;
    bool mounted_ = false;
};

}  // namespace testing_support
