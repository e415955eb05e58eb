/*
 * Creates a uniquely named folder with mkdtemp and removes the whole tree on destruction, ignoring
 * errors.
 */
#include "support/TempDir.h"

#include <stdlib.h>

#include <cassert>
#include <string>
#include <system_error>

namespace engine {

TempDir::TempDir(std::string_view prefix) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp fills in the X characters inside `pattern`, so `made` points into that string.
    const char* made = mkdtemp(pattern.data());
    assert(made && "mkdtemp failed: is the system temp folder writable?");
    path_ = made ? std::filesystem::path(made) : std::filesystem::path();
}

TempDir::~TempDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace engine
