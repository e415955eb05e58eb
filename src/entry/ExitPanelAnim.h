#pragma once

#include <optional>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/tween/Tweens.h"

namespace entry {

/// Gives its panel a short springy swell each time the panel is shown. A swell cut short
/// by hiding the panel does not carry over: every swell starts from, and ends at, the size
/// the panel had before its first one.
class ExitPanelAnim : public engine::Component {
protected:
    void on_enable() override;

private:
    std::optional<engine::Vec3> rest_scale_;
    tween::Id swell_{};
};

}  // namespace entry
