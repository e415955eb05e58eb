/*
 * Moves between the Cards screens by loading the scene that belongs to each button operation. The
 * three doors out of the question game first report their way out through leave_play, so the
 * record is made before the load is requested; OpenCards1 leads into the question game and reports
 * nothing.
 */
#include "games/cards/CardScreens.h"

#include "games/cards/cardsManager1.h"
#include "platform/engine/Engine.h"
#include "records/WayOut.h"

namespace games::cards {

const engine::Operations& CardScreens::operations() const {
    static const auto table =
        engine::Operations::of<CardScreens>("CardScreens", {{"OpenCards1", &CardScreens::OpenCards1},
                                                            {"OpenCardShow", &CardScreens::OpenCardShow},
                                                            {"OpenFactCards", &CardScreens::OpenFactCards},
                                                            {"OpenStarBoard", &CardScreens::OpenStarBoard}});
    return table;
}

void CardScreens::OpenCards1() {
    engine::current().load_scene(kGame);
}
void CardScreens::OpenCardShow() {
    leave_play(records::way_out::CardShow);
    engine::current().load_scene(kShow);
}
void CardScreens::OpenFactCards() {
    leave_play(records::way_out::FactCards);
    engine::current().load_scene(kFacts);
}
void CardScreens::OpenStarBoard() {
    leave_play(records::way_out::StarBoard);
    engine::current().load_scene(kStars);
}

// Where no question game is being left, `game` is null and the call does nothing.
void CardScreens::leave_play(std::string_view way) {
    if (game) game->LeavePlay(way);
}

}  // namespace games::cards
