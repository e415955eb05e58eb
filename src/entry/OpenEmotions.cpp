/*
 * Offers the Cards, Shapes and Throwing games through GameMenu, which hides the finished ones and
 * ends the visit when none is left. Clicks fade first and load by a delayed call.
 */
#include "entry/OpenEmotions.h"

#include "platform/engine/Engine.h"
#include "records/Keys.h"

namespace entry {

const engine::Operations& OpenEmotions::operations() const {
    static const auto table = engine::Operations::of<OpenEmotions>(
        "OpenEmotions", {{"RouterCards_", &OpenEmotions::RouterCards_},
                         {"RouterMatch_", &OpenEmotions::RouterMatch_},
                         {"Router360_", &OpenEmotions::Router360_},
                         {"RouterCards", &OpenEmotions::RouterCards},
                         {"RouterMatch", &OpenEmotions::RouterMatch},
                         {"Router360", &OpenEmotions::Router360},
                         {"GoNewPlayerr", &OpenEmotions::GoNewPlayerr},
                         {"ExitButtonClick", &OpenEmotions::ExitButtonClick},
                         {"ExitButtonClose", &OpenEmotions::ExitButtonClose},
                         {"ExitApp", &OpenEmotions::ExitApp}});
    return table;
}

// The flag of the Emotions game is not listed, as this menu has no button for it. With CardBitti
// and Bitti360 stored, only `shapes` stays.
std::array<GameMenu::Door, 3> OpenEmotions::doors() const {
    return {Door{cards, records::key::CardBitti}, Door{shapes, records::key::ShapesBitti},
            Door{three60, records::key::Bitti360}};
}

void OpenEmotions::RouterCards_() {
    fade_then("RouterCards");
}
// "Match" is the scene of the Shapes game, so this pairs with the `shapes` button and ShapesBitti.
void OpenEmotions::RouterMatch_() {
    fade_then("RouterMatch");
}
void OpenEmotions::Router360_() {
    fade_then("Router360");
}

void OpenEmotions::RouterCards() {
    engine::current().load_scene("Cards 1");
}
void OpenEmotions::RouterMatch() {
    engine::current().load_scene("Match");
}
void OpenEmotions::Router360() {
    engine::current().load_scene("360");
}

// Clears all four flags, including the Emotions one that doors() leaves out.
void OpenEmotions::GoNewPlayerr() {
    finish_visit();
}

}  // namespace entry
