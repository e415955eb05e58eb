#pragma once

#include "app/autoplay/PlayContext.h"

namespace app::autoplay {

// One player per game, each in its own file. Add a game's player here and in players().

/// The Cards game: answers its thirteen questions, now and then wrong first (CardsPlayer.cpp).
bool play_cards(PlayContext& context);

/// The Emotions game: touches faces, mostly the right one (EmotionsPlayer.cpp).
bool play_emotions(PlayContext& context);

/// The Throwing game: throws when the arrow points at the ball's colour, now and then
/// at another (ThrowingPlayer.cpp).
bool play_throwing(PlayContext& context);

/// The Shapes game: tilts each shape into its own hole (ShapesPlayer.cpp).
bool play_shapes(PlayContext& context);

}  // namespace app::autoplay
