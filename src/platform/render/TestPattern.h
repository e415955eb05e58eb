#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/PixelSource.h"

namespace render {

/// A moving picture for trying out raw images: colour bars that slide sideways and a
/// ball that bounces, redrawn by advance().
class TestPattern : public engine::PixelSource {
public:
    TestPattern(int width = 160, int height = 90);

    /// Moves the picture on by `seconds`.
    void advance(float seconds);

    int width() const override { return width_; }
    int height() const override { return height_; }
    const std::uint8_t* rgba() const override { return pixels_.data(); }
    std::uint64_t version() const override { return version_; }

private:
    void redraw();

    int width_, height_;
    float time_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::uint64_t version_ = 0;
};

}  // namespace render
