#pragma once

#include "platform/engine/Component.h"

namespace records {
class Manager360;
}

namespace games::throwing {

class throw360;

/// Gives its throwable the tag "Blue" once a throw is under way, so that the targets can
/// judge its colour; until then it keeps the tag "Object" of the waiting throwable.
class TagChanger_Blue : public engine::Component {
public:
    throw360* gj = nullptr;               ///< found when enabled, on the object tagged "Thrower"
    records::Manager360* m360 = nullptr;  ///< found when enabled; nothing reads it

protected:
    void on_enable() override;
    void update() override;
};

}  // namespace games::throwing
