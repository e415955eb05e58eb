/*
 * Finds commands that a single later opaque box covers whole; two covers that hide a command only
 * together do not count.
 */
#include "platform/render/Occlusion.h"

namespace render {

bool overlaps(const PixelBox& a, const PixelBox& b) {
    // Boxes are half-open, so columns [0, 10) and [10, 20) touch without sharing a pixel.
    return !a.empty() && !b.empty() && a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

std::vector<bool> hidden_by_later_covers(const std::vector<CommandArea>& areas, long min_cover_pixels) {
    std::vector<bool> hidden(areas.size(), false);
    std::vector<std::size_t> covers;  // indices of the large covers, in drawing order
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const PixelBox& c = areas[i].cover;
        if (!c.empty() && long(c.width()) * c.height() >= min_cover_pixels) covers.push_back(i);
    }
    // Both i and the cover indices ascend, so this only moves forward, past covers that are
    // command i itself or drawn before it.
    std::size_t first_later = 0;
    for (std::size_t i = 0; i < areas.size(); ++i) {
        while (first_later < covers.size() && covers[first_later] <= i) ++first_later;
        const PixelBox& extent = areas[i].extent;
        for (std::size_t k = first_later; k < covers.size() && !hidden[i]; ++k)
            hidden[i] = !extent.empty() && areas[covers[k]].cover.contains(extent);
    }
    return hidden;
}

}  // namespace render
