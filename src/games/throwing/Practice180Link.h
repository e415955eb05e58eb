#pragma once

#include "platform/engine/Component.h"

namespace games::throwing {

class throw360;

/// The way into the practice scene "180" and back. From the Throwing game it leaves the
/// game as its router button does (left mark, time, touches, finished flag), since the
/// play ends there, then opens "180"; from "180" it goes back to the router menu, as the
/// router button would have.
class Practice180Link : public engine::Component {
public:
    throw360* t360 = nullptr;  ///< the game being left; null in "180"

    void OpenPractice();
    void LeavePractice();

    const engine::Operations& operations() const override;
};

}  // namespace games::throwing
