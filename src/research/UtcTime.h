#pragma once

#include <string>

#include "platform/services/Clock.h"

namespace research {

/// A reading of the clock as UTC in ISO 8601 to the second: "2026-03-05T14:22:09Z".
std::string utc_text(const engine::DateTime& when);

}  // namespace research
