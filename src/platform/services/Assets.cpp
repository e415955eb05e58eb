/*
 * Looks the assets folder up once, on the first request, and keeps that answer for the process;
 * asset_path() joins onto it.
 */
#include "platform/services/Assets.h"

#include <cstdlib>
#include <system_error>

namespace engine {

namespace {

std::filesystem::path find_assets_folder() {
    if (const char* configured = std::getenv("OYUNLAB_ASSETS"); configured && *configured) return configured;
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        auto folder = executable.parent_path();
        // With the executable in /opt/game/build/bin this tries bin/assets, build/assets and
        // game/assets, in that order, and the first existing folder wins.
        for (int up = 0; up < 3 && !folder.empty(); ++up, folder = folder.parent_path())
            if (std::filesystem::is_directory(folder / "assets", error)) return folder / "assets";
    }
    return std::filesystem::current_path(error) / "assets";
}

}  // namespace

const std::filesystem::path& assets_folder() {
    static const std::filesystem::path folder = find_assets_folder();
    return folder;
}

std::filesystem::path asset_path(std::string_view relative) {
    return assets_folder() / relative;
}

}  // namespace engine
