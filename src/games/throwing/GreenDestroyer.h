#pragma once

#include "games/throwing/TargetHit.h"

namespace games::throwing {

/// The green target: "Green" is a right hit; its bursts appear at the the contact point itself; the burst
/// stays.
class GreenDestroyer : public TargetHit {
public:
    const engine::Operations& operations() const override;

protected:
    Rules rules() const override;
};

}  // namespace games::throwing
