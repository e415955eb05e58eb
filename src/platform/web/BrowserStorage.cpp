/*
 * Keeps a folder in page memory in step with the browser's storage, starting a save only when the
 * folder's fingerprint differs from the last one recorded. mount_data_folder() comes first: it
 * loads the stored files and records the fingerprint that later calls compare with.
 */
#include "platform/web/BrowserStorage.h"

#include <emscripten.h>

#include <cstdint>
#include <system_error>

namespace web {

namespace {

// Mounts IDBFS and loads it; resolves with 1 on success, 0 on failure.
EM_ASYNC_JS(int, mount_and_load, (const char* folder_utf8), {
    const folder = UTF8ToString(folder_utf8);
    return await Module.oyunlabStorage.mount(folder);
});

/// A fingerprint of every file's size and change time in the folder.
std::uint64_t folder_fingerprint(const std::filesystem::path& folder) {
    std::uint64_t fingerprint = 1469598103934665603ull;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const auto size = entry.file_size(error);
        const auto time = entry.last_write_time(error).time_since_epoch().count();
        // The name is mixed in as well, so a rename counts as a change even when size and time
        // stay the same.
        for (std::uint64_t part : {std::uint64_t(size), std::uint64_t(time),
                                   std::uint64_t(std::hash<std::string>{}(entry.path().filename().string()))})
            fingerprint = (fingerprint ^ part) * 1099511628211ull;
    }
    return fingerprint;
}

std::uint64_t g_saved_fingerprint = 0;

}  // namespace

bool mount_data_folder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const bool mounted = mount_and_load(folder.c_str()) == 1;
    // Taken after the load, so the files just loaded do not count as changes.
    g_saved_fingerprint = folder_fingerprint(folder);
    return mounted;
}

void save_data_folder_if_changed(const std::filesystem::path& folder) {
    const std::uint64_t fingerprint = folder_fingerprint(folder);
    if (fingerprint == g_saved_fingerprint) return;
    // Recorded as the save starts, not when it ends: a file changed in the meantime gives a
    // different fingerprint at the next call.
    g_saved_fingerprint = fingerprint;
    EM_ASM({ Module.oyunlabStorage.save(); });
}

}  // namespace web
