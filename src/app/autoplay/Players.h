#pragma once

#include "app/autoplay/PlayContext.h"

namespace app::autoplay {

// One player per game, each in its own file. Add a game's player here and in players().

}  // namespace app::autoplay
