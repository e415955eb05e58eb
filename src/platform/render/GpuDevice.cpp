/*
 * Looks for GPU device nodes by file name alone, opening none of them.
 */
#include "platform/render/GpuDevice.h"

#include <string>
#include <system_error>

namespace render {

namespace {

bool any_entry_starting_with(const std::filesystem::path& folder, std::string_view prefix) {
    std::error_code error;
    // Given an error_code, the iterator of a missing or unreadable folder is empty instead of
    // throwing, so the answer is then false.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().filename().string().starts_with(prefix)) return true;
    return false;
}

}  // namespace

bool has_gpu_device(const std::filesystem::path& devices) {
    const auto dri = devices / "dri";
    return any_entry_starting_with(dri, "card") || any_entry_starting_with(dri, "renderD") ||
           any_entry_starting_with(devices, "nvidia");
}

}  // namespace render
