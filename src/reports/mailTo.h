#pragma once

#include "platform/engine/Component.h"

namespace reports {

/// A scene component of the mail link screen that does nothing at all: its scene needs
/// it to be there, and it reacts to no hook.
class mailTo : public engine::Component {};

}  // namespace reports
