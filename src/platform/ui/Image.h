#pragma once

#include <string>

#include "platform/engine/Math.h"
#include "platform/ui/Element.h"

namespace ui {

/// A coloured rectangle, optionally with rounded corners or a PNG sprite tinted by the
/// colour. Panels are images that block touches (raycast_target on, the default). On an
/// object with a button it shows the button's state: darker while held, faded while not
/// interactable.
class Image : public Element {
public:
    explicit Image(engine::Color color = {}) : color(color) {}

    engine::Color color;
    std::string sprite;        ///< PNG under assets/; empty: plain colour
    float corner_radius = 0;   ///< layout units; 0: square corners
    bool drop_shadow = false;  ///< a soft darker copy below, for buttons and cards

    void draw(DrawContext& context, const Placement& placement) override;
};

}  // namespace ui
