#include "games/cards/CardScreens.h"

#include "platform/engine/Engine.h"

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
    engine::current().load_scene(kShow);
}
void CardScreens::OpenFactCards() {
    engine::current().load_scene(kFacts);
}
void CardScreens::OpenStarBoard() {
    engine::current().load_scene(kStars);
}

}  // namespace games::cards
