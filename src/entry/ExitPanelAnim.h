#pragma once

#include "platform/engine/Component.h"

namespace entry {

/// Gives its panel a short springy swell each time the panel is shown.
class ExitPanelAnim : public engine::Component {
protected:
    void on_enable() override;
};

}  // namespace entry
