#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

/// The folder that holds the game's assets: $OYUNLAB_ASSETS when set, else "assets" beside
/// the executable or one or two folders above it, else "assets" in the working folder.
const std::filesystem::path& assets_folder();

/// Full path of an asset given relative to the assets folder ("sounds/wrong.ogg").
std::filesystem::path asset_path(std::string_view relative);

}  // namespace engine
