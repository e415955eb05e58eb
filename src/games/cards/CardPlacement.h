#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace games::cards {

/// Lets world motions move a UI card or stack: its place on the canvas is `rest` plus its
/// Transform's local x and y in world units, `kUnitsPerWorld` layout units each. So the
/// stacks' world targets, the spin (the Transform's z angle) and the shake all show on the
/// canvas as they are given.
class CardPlacement : public engine::Component {
public:
    static constexpr float kUnitsPerWorld = 60;
    engine::Vec2 rest;

protected:
    void update() override;
};

}  // namespace games::cards
