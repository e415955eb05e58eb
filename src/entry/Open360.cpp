/*
 * Supplies GameMenu with three game buttons and their finished flags, and loads the chosen game.
 * Each button runs an operation ending in "_", which starts the fade and schedules its namesake
 * without "_" to load the scene.
 */
#include "entry/Open360.h"

#include "platform/engine/Engine.h"
#include "records/Keys.h"

namespace entry {

const engine::Operations& Open360::operations() const {
    static const auto table =
        engine::Operations::of<Open360>("Open360", {{"RouterCards_", &Open360::RouterCards_},
                                                    {"RouterMatch_", &Open360::RouterMatch_},
                                                    {"RouterEmotions_", &Open360::RouterEmotions_},
                                                    {"RouterCards", &Open360::RouterCards},
                                                    {"RouterMatch", &Open360::RouterMatch},
                                                    {"RouterEmotions", &Open360::RouterEmotions},
                                                    {"GoNewPlayerr", &Open360::GoNewPlayerr},
                                                    {"ExitButtonClick", &Open360::ExitButtonClick},
                                                    {"ExitButtonClose", &Open360::ExitButtonClose},
                                                    {"ExitApp", &Open360::ExitApp}});
    return table;
}

// GameMenu hides a button when its flag exists. With CardBitti and ShapesBitti stored, only
// `emotions` stays; with all three stored, start ends the visit through GoNewPlayerr.
std::array<GameMenu::Door, 3> Open360::doors() const {
    return {Door{cards, records::key::CardBitti}, Door{shapes, records::key::ShapesBitti},
            Door{emotions, records::key::EmotionsBitti}};
}

// The string must equal the table name of the loading operation, as the delayed call is made by
// name.
void Open360::RouterCards_() {
    fade_then("RouterCards");
}
void Open360::RouterMatch_() {
    fade_then("RouterMatch");
}
void Open360::RouterEmotions_() {
    fade_then("RouterEmotions");
}

// Runs after kLoadDelay, 1.05 seconds from the click, whether or not the fade has ended.
void Open360::RouterCards() {
    engine::current().load_scene("Cards 1");
}
void Open360::RouterMatch() {
    engine::current().load_scene("Match");
}
void Open360::RouterEmotions() {
    engine::current().load_scene("Emotions");
}

void Open360::GoNewPlayerr() {
    finish_visit();
}

}  // namespace entry
