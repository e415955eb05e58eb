#pragma once

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {
class Sound;
}

namespace ui {

/// The root of a UI: its children are laid out in a rectangle that fills the screen,
/// measured in layout units. The reference resolution is scaled by the smaller of the two
/// screen/reference ratios, so the reference area always fits: on a wider or taller
/// screen the canvas gains layout units on that side (anchored elements follow the edges).
/// A canvas with a max_scale stops growing there: a still bigger screen gains layout units
/// on both sides instead, so a list shows more rows rather than bigger ones.
class Canvas : public engine::Component {
public:
    engine::Vec2 reference_resolution{1920, 1080};
    float max_scale = 0;                   ///< pixels per layout unit never above this; 0: no limit
    /// Pixels per layout unit never below this (0: no limit): a screen smaller than the
    /// reference then has fewer layout units, and the layout must reflow into them
    /// instead of shrinking its letters.
    float min_scale = 0;
    int sort_order = 0;                    ///< canvases with a higher order are drawn on top
    engine::Sound* click_sound = nullptr;  ///< played by the buttons under this canvas

    /// Pixels per layout unit on a screen of this size.
    float scale_factor(engine::Vec2 screen) const;
    /// The canvas size in layout units on a screen of this size.
    engine::Vec2 size_in_units(engine::Vec2 screen) const;

    /// Every canvas whose object has not left, in creation order.
    static const std::vector<Canvas*>& all();
    /// The canvas above an object (its own or the nearest parent's), or null.
    static Canvas* of(const engine::GameObject& object);

protected:
    void awake() override;
    void on_destroy() override;
};

}  // namespace ui
