#pragma once

#include "platform/engine/Component.h"

namespace entry {

/// Sends the next Cards game back to its first question set when its scene starts.
class CardPlaySet : public engine::Component {
protected:
    void start() override;
};

}  // namespace entry
