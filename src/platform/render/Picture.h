#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/engine/Math.h"

namespace render {

/// A picture in memory: RGBA, 8 bits a channel, rows top to bottom.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;

    /// The colour at a pixel (channels in [0, 1]); transparent black outside.
    engine::Color at(int x, int y) const;
};

/// Reads a PNG file; nullopt when it cannot be read.
std::optional<Picture> load_picture(const std::filesystem::path& file);

}  // namespace render
