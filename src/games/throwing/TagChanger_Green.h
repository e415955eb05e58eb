#pragma once

#include "platform/engine/Component.h"

namespace games::throwing {

class throw360;

/// Gives its throwable the tag "Green" once a throw is under way, so that the targets can
/// judge its colour; until then it keeps the tag "Object" of the waiting throwable.
class TagChanger_Green : public engine::Component {
public:
    throw360* gj = nullptr;  ///< found when enabled, on the object tagged "Thrower"

protected:
    void on_enable() override;
    void update() override;
};

}  // namespace games::throwing
