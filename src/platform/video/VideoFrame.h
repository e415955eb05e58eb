#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/PixelSource.h"

namespace engine {

/// The picture a video shows: RGBA pixels that the video overwrites with each new frame.
class VideoFrame final : public PixelSource {
public:
    int width() const override { return width_; }
    int height() const override { return height_; }
    const std::uint8_t* rgba() const override { return pixels_.empty() ? nullptr : pixels_.data(); }
    std::uint64_t version() const override { return version_; }

    /// Room for a width x height picture, to be filled before calling changed().
    std::uint8_t* pixels_for(int width, int height) {
        width_ = width;
        height_ = height;
        pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        return pixels_.data();
    }
    /// Tells the drawing code that the pixels are new.
    void changed() { ++version_; }

private:
    std::vector<std::uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    std::uint64_t version_ = 0;
};

}  // namespace engine
