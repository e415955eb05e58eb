/*
 * Shares a row's spare width among its columns. The component measures its row each frame, and
 * when the spare width has changed it has spread_columns work out new places and copies them to
 * the rectangles.
 */
#include "reports/ColumnSpread.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace reports {

std::vector<ColumnPlace> spread_columns(const std::vector<SpreadColumn>& columns, float room) {
    room = std::max(0.0f, room);
    float growth = 0;  // what all columns together may still grow
    for (const SpreadColumn& c : columns) growth += std::max(0.0f, c.max_width - c.width);
    // With room 100 and columns that can grow 50 and 150, share is 0.5 and they grow 25 and 75.
    // With room 300 both grow fully and the remaining 100 becomes a gap of 50 after each.
    const float share = growth > 0 ? std::min(1.0f, room / growth) : 0;
    const float left_over = std::max(0.0f, room - growth);
    const float gap = columns.empty() ? 0 : left_over / static_cast<float>(columns.size());

    std::vector<ColumnPlace> places;
    float shift = 0;  // how far the columns to the left have pushed this one
    for (const SpreadColumn& c : columns) {
        const float width = c.width + share * std::max(0.0f, c.max_width - c.width);
        places.push_back({c.x + shift, width});
        shift += width - c.width + gap;
    }
    return places;
}

void ColumnSpread::update() {
    const auto* rect = object().get<ui::RectTransform>();
    if (!rect) return;
    const float width = rect->size().x;
    const float room = width - narrow_width - (width >= chart_min_width ? chart_room : 0);
    // Only a changed width moves anything: most frames cost one measurement.
    if (std::abs(room - spread_for_) < 0.01f) return;
    spread_for_ = room;
    const std::vector<ColumnPlace> places = spread_columns(columns, room);
    // The stored x and width stay those of the narrowest layout, so repeated resizing does not add
    // up. A column without a rectangle still takes its share.
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (!columns[i].place) continue;
        columns[i].place->anchored_position.x = places[i].x;
        columns[i].place->size_delta.x = places[i].width;
    }
}

}  // namespace reports
