/*
 * Paints a test picture into an RGBA buffer from the accumulated time alone: the constructor draws
 * the first picture and advance() adds to the time and repaints every pixel, so version() is
 * already 1 after construction.
 */
#include "platform/render/TestPattern.h"

#include <cmath>

namespace render {

namespace {
constexpr std::uint8_t kBars[][3] = {{255, 99, 99},  {255, 178, 64},  {255, 230, 80}, {110, 210, 110},
                                     {90, 170, 255}, {170, 120, 240}, {255, 130, 200}};
}

TestPattern::TestPattern(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<std::size_t>(width) * height * 4) {
    redraw();
}

void TestPattern::advance(float seconds) {
    time_ += seconds;
    redraw();
}

void TestPattern::redraw() {
    // The extra pixel keeps the divisor above zero for widths under 7 and lets seven bars span the
    // width: 160 gives 23, and 7 * 23 = 161.
    const int bar_width = width_ / 7 + 1;
    const int shift = static_cast<int>(time_ * 30.0f);
    const float ball_x = (0.5f + 0.4f * std::sin(time_ * 1.7f)) * width_;
    const float ball_y = (0.5f + 0.35f * std::cos(time_ * 2.3f)) * height_;
    const float ball_r = height_ * 0.16f;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * width_ + x) * 4];
            const auto& bar = kBars[((x + shift) / bar_width) % 7];
            const bool ball = std::hypot(x - ball_x, y - ball_y) < ball_r;
            p[0] = ball ? 255 : bar[0];
            p[1] = ball ? 255 : bar[1];
            p[2] = ball ? 255 : bar[2];
            p[3] = 255;
        }
    ++version_;
}

}  // namespace render
