#include "scenes/DataScreenReflow.h"

#include <array>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Builders.h"
#include "platform/ui/LayoutBySize.h"

namespace scenes {

namespace {

// The short column: the paging row, the position line, then the actions 4 units apart.
constexpr float kPositionHeight = 22;
constexpr float kGap = 4;
constexpr std::array<const char*, 5> kActions = {"ClickedMain", "SendEmail", "Anket", "OpenExportPanel",
                                                 "OpenErasePanel"};

float actions_top(const DataScreenMeasures& m) {
    return m.touch + 2 + kPositionHeight + kGap;
}
float status_top(const DataScreenMeasures& m) {
    return actions_top(m) + static_cast<float>(kActions.size()) * (m.touch + kGap) + 2;
}

ui::Rect top_left(float x, float y, float w, float h) {
    return ui::anchor_top_left({x, -y}, {w, h});
}

}  // namespace

float data_screen_short_below(const DataScreenMeasures& m) {
    // The usual column: paging (two buttons and the position between them), a gap, five
    // actions 6 apart and a status of at least a touch's height, under the title band.
    const float column = 88 + m.touch + 12 + 5 * (m.touch + 6) + 4 + m.touch;
    return m.margin + m.title_height + m.margin + column + m.margin;
}

void reflow_data_screen_when_short(engine::Scene& scene, engine::GameObject& canvas,
                                   const DataScreenMeasures& m) {
    auto& layout = canvas.add<ui::LayoutBySize>();
    layout.short_below = data_screen_short_below(m);
    const auto add = [&](const char* name, const ui::Rect& short_rect) {
        if (engine::GameObject* element = scene.find(name)) layout.add(*element, short_rect);
    };
    add("TitleBand", {{0, 1}, {1, 1}, {0, 1}, {m.margin, -m.margin},
                      {-(3 * m.margin + m.side_width), m.title_height}});
    add("Actions", {{1, 0}, {1, 1}, {1, 0.5f}, {-m.margin, 0}, {m.side_width, -2 * m.margin}});
    const float half = (m.side_width - kGap) / 2;
    add("ScrollUp", top_left(0, 0, half, m.touch));
    add("ScrollDown", top_left(half + kGap, 0, half, m.touch));
    add("ListPosition", top_left(0, m.touch + 2, m.side_width, kPositionHeight));
    for (std::size_t i = 0; i < kActions.size(); ++i)
        add(kActions[i], top_left(0, actions_top(m) + static_cast<float>(i) * (m.touch + kGap), m.side_width,
                                  m.touch));
    const float status = status_top(m);
    add("StatusArea", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -status / 2}, {0, -status}});
}

}  // namespace scenes
