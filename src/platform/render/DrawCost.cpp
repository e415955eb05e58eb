#include "platform/render/DrawCost.h"

#include <algorithm>
#include <cmath>

namespace render {

DrawCosts DrawCosts::software() {
    // 1920x1080 on one core: a plain fill 0.22 ms, a translucent one 3.7 ms, a tinted
    // texture about 8 ms per screenful; the layer copy 0.7 ms.
    return {.opaque_fill = 0.1, .blended_fill = 1.8, .texture = 4, .layer_copy = 0.35, .per_command = 5000};
}

DrawCosts DrawCosts::gpu_driver() {
    // Mesa's llvmpipe, CPU of all its threads, per 1920x1080 screenful: a plain fill about
    // 3 ms, a translucent one 5 ms, a blended texture 10 ms, the layer copy 8 ms.
    return {.opaque_fill = 1.5, .blended_fill = 2.5, .texture = 5, .layer_copy = 4, .per_command = 5000};
}

PixelBox intersection(const PixelBox& a, const PixelBox& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

double area_of(const PixelBox& box) {
    return box.empty() ? 0 : double(box.width()) * box.height();
}

namespace {

// The summed area of a run's triangles (overlaps counted again), at most its box's.
double triangles_area(const DrawList& list, const DrawCommand& c, double box_area) {
    double sum = 0;
    for (std::uint32_t i = c.first; i + 2 < c.first + c.count; i += 3) {
        const Vertex &a = list.vertices[i], &b = list.vertices[i + 1], &d = list.vertices[i + 2];
        sum += std::abs((b.x - a.x) * (d.y - a.y) - (d.x - a.x) * (b.y - a.y)) / 2;
    }
    return std::min(sum, box_area);
}

bool opaque_untextured(const DrawList& list, const DrawCommand& c) {
    if (!c.file.empty()) return false;
    for (std::uint32_t i = c.first; i < c.first + c.count; ++i)
        if (list.vertices[i].a != 255) return false;
    return true;
}

}  // namespace

double command_cost(const DrawCommand& c, const CommandArea& area, const DrawList& list,
                    const PixelBox& screen, const DrawCosts& costs) {
    const double shown = area_of(intersection(area.extent, screen));
    if (shown == 0) return 0;
    double pixels_cost = 0;
    switch (c.kind) {
        case DrawCommand::Kind::Triangles:
            pixels_cost = triangles_area(list, c, shown) *
                          (opaque_untextured(list, c) ? costs.opaque_fill : costs.texture);
            break;
        case DrawCommand::Kind::Text:
            pixels_cost = shown * costs.texture;
            break;
        case DrawCommand::Kind::Image: {
            const bool plain = c.source == ImageSource::Solid || c.source == ImageSource::Rounded;
            if (!plain) {
                pixels_cost = shown * costs.texture * (c.shadow_px > 0 ? 2 : 1);
            } else {
                // The opaque middle is a plain fill; the corners, edges and shadow blend.
                const double covered = area_of(intersection(area.cover, screen));
                pixels_cost = covered * costs.opaque_fill +
                              (shown - covered) * (covered > 0 ? costs.texture : costs.blended_fill);
            }
            break;
        }
    }
    return pixels_cost + costs.per_command;
}

}  // namespace render
