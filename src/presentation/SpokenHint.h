#pragma once

#include "platform/engine/Component.h"

namespace engine {
class Sound;
}

namespace presentation {

/// Tells a child who cannot read yet what to do, in the chosen guide's voice: once when
/// the guide's greeting has ended, and again after a long pause without a touch. Silent
/// when no guide is chosen.
class SpokenHint : public engine::Component {
public:
    engine::Sound* girl = nullptr;  ///< the hint in the girl guide's voice
    engine::Sound* boy = nullptr;   ///< the hint in the boy guide's voice
    double first_after = 4.5;       ///< seconds from the scene's start, after the greeting
    double again_after = 15;        ///< seconds without a touch before it is said again

    /// The hint in the chosen guide's voice, or null.
    engine::Sound* voice() const;
    /// Stops the hint, for a voice that must not be spoken over.
    void quiet();

protected:
    void start() override;
    void update() override;

private:
    double due_ = 0;
    bool said_ = false;
};

}  // namespace presentation
