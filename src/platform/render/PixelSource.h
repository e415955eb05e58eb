#pragma once

#include <cstdint>

namespace engine {

/// Pixels that may change over time, such as a playing video's current frame: RGBA with
/// 8 bits a channel, rows top to bottom, no padding. The drawing code uploads them again
/// whenever version() changes.
class PixelSource {
public:
    virtual ~PixelSource() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    /// width() * height() * 4 bytes, or null while there is nothing to show yet.
    virtual const std::uint8_t* rgba() const = 0;
    virtual std::uint64_t version() const = 0;
};

}  // namespace engine
