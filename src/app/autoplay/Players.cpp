/*
 * Links each game's scene name to the function that plays it, in one table built on the first
 * call.
 */
#include "app/autoplay/Players.h"

namespace app::autoplay {

const std::map<std::string, GamePlayer, std::less<>>& players() {
    static const std::map<std::string, GamePlayer, std::less<>> all = {
        {"Cards 1", play_cards},
        {"Emotions", play_emotions},
        {"360", play_throwing},
        {"Match", play_shapes},
    };
    return all;
}

}  // namespace app::autoplay
