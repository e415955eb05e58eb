#pragma once

#include <vector>

#include "platform/engine/Component.h"

namespace ui {
class RectTransform;
}

namespace reports {

/// Where a column of a row goes: its left edge and width, in layout units.
struct ColumnPlace {
    float x = 0;
    float width = 0;
};

/// A column as laid out for the narrowest window, and how wide it may grow.
struct SpreadColumn {
    ui::RectTransform* place = nullptr;  ///< pinned to its parent's top left
    float x = 0;
    float width = 0;
    float max_width = 0;
};

/// Lays the columns out over `room` layout units beyond what their narrowest layout fills:
/// each grows in proportion to what it may still grow, up to its max_width; what is left
/// when all are at their widest goes after each column as equal gaps. With no room they
/// stay as laid out.
std::vector<ColumnPlace> spread_columns(const std::vector<SpreadColumn>& columns, float room);

/// Spreads a row's columns over the width its window gives, so that a wide window shows
/// more of a long name instead of an empty gap. The row is `narrow_width` wide at the
/// narrowest; while it is at least `chart_min_width` wide the chart shown on its right
/// takes `chart_room` of it. Checked every frame, like ShowWhenWide, so a resized window
/// spreads them again.
class ColumnSpread : public engine::Component {
public:
    std::vector<SpreadColumn> columns;  ///< left to right
    float narrow_width = 0;
    float chart_min_width = 0;
    float chart_room = 0;

protected:
    void start() override { update(); }
    void update() override;

private:
    float spread_for_ = -1;  // the room of the last spread
};

}  // namespace reports
