#pragma once

#include "games/throwing/TargetHit.h"

namespace games::throwing {

/// The blue target: "Blue" is a right hit; its bursts appear at the contact point minus (0.3, 0, 0.3); the
/// burst stays.
class BlueDestroyer : public TargetHit {
public:
    const engine::Operations& operations() const override;

protected:
    Rules rules() const override;
};

}  // namespace games::throwing
