#pragma once

#include "platform/engine/Component.h"

namespace entry {

/// Fits the view of a camera to narrow screens: below an aspect ratio of 1.65 (a 4:3
/// tablet, say) the camera on this object shows an orthographic half height of 7.67.
class CamMod : public engine::Component {
public:
    static constexpr float kNarrowAspect = 1.65f;
    static constexpr float kNarrowOrthographicSize = 7.67f;

protected:
    void awake() override;
};

}  // namespace entry
