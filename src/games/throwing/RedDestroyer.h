#pragma once

#include "games/throwing/TargetHit.h"

namespace games::throwing {

/// The red target: "Red" is a right hit; its bursts appear at the contact point plus (0.1, 0, 0.1); the burst
/// goes after 2 s.
class RedDestroyer : public TargetHit {
public:
    const engine::Operations& operations() const override;

protected:
    Rules rules() const override;
};

}  // namespace games::throwing
