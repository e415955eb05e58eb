/*
 * Offers the Cards, Throwing and Emotions games on top of the shared GameMenu behaviour. A button
 * operation ending in "_" only fades and schedules; the operation of the same name without "_"
 * then loads the scene.
 */
#include "entry/OpenCards.h"

#include "platform/engine/Engine.h"
#include "records/Keys.h"

namespace entry {

const engine::Operations& OpenCards::operations() const {
    static const auto table =
        engine::Operations::of<OpenCards>("OpenCards", {{"RouterCards_", &OpenCards::RouterCards_},
                                                        {"Router360_", &OpenCards::Router360_},
                                                        {"RouterEmotions_", &OpenCards::RouterEmotions_},
                                                        {"RouterCards", &OpenCards::RouterCards},
                                                        {"Router360", &OpenCards::Router360},
                                                        {"RouterEmotions", &OpenCards::RouterEmotions},
                                                        {"GoNewPlayerr", &OpenCards::GoNewPlayerr},
                                                        {"ExitButtonClick", &OpenCards::ExitButtonClick},
                                                        {"ExitButtonClose", &OpenCards::ExitButtonClose},
                                                        {"ExitApp", &OpenCards::ExitApp}});
    return table;
}

// Each button must stand beside the flag of its own game, or finishing one game would hide
// another's button. With only Bitti360 stored, `cards` and `emotions` remain.
std::array<GameMenu::Door, 3> OpenCards::doors() const {
    return {Door{cards, records::key::CardBitti}, Door{three60, records::key::Bitti360},
            Door{emotions, records::key::EmotionsBitti}};
}

void OpenCards::RouterCards_() {
    fade_then("RouterCards");
}
// Passing "Router360_" here instead would schedule this method again and never reach the load.
void OpenCards::Router360_() {
    fade_then("Router360");
}
void OpenCards::RouterEmotions_() {
    fade_then("RouterEmotions");
}

void OpenCards::RouterCards() {
    engine::current().load_scene("Cards 1");
}
void OpenCards::Router360() {
    engine::current().load_scene("360");
}
void OpenCards::RouterEmotions() {
    engine::current().load_scene("Emotions");
}

// Reached from the operations table or from GameMenu::start once no button is active; the flags
// are cleared before "Entry 1" is loaded.
void OpenCards::GoNewPlayerr() {
    finish_visit();
}

}  // namespace entry
