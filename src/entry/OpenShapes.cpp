/*
 * Offers the Shapes, Throwing and Emotions games, with hiding, fading and visit ending left to
 * GameMenu. A click runs the "_" operation, and 1.05 seconds later its namesake loads the scene.
 */
#include "entry/OpenShapes.h"

#include "platform/engine/Engine.h"
#include "records/Keys.h"

namespace entry {

const engine::Operations& OpenShapes::operations() const {
    // The ending operation is registered as "GoNewPlayer" with one "r", while the three sibling
    // menus use "GoNewPlayerr"; scene wiring has to follow each spelling.
    static const auto table =
        engine::Operations::of<OpenShapes>("OpenShapes", {{"RouterMatch_", &OpenShapes::RouterMatch_},
                                                          {"Router360_", &OpenShapes::Router360_},
                                                          {"RouterEmotions_", &OpenShapes::RouterEmotions_},
                                                          {"RouterMatch", &OpenShapes::RouterMatch},
                                                          {"Router360", &OpenShapes::Router360},
                                                          {"RouterEmotions", &OpenShapes::RouterEmotions},
                                                          {"GoNewPlayer", &OpenShapes::GoNewPlayer},
                                                          {"ExitButtonClick", &OpenShapes::ExitButtonClick},
                                                          {"ExitButtonClose", &OpenShapes::ExitButtonClose},
                                                          {"ExitApp", &OpenShapes::ExitApp}});
    return table;
}

// CardBitti has no entry, so it neither hides a button nor affects when the visit ends. The visit
// ends at start once ShapesBitti, Bitti360 and EmotionsBitti all exist.
std::array<GameMenu::Door, 3> OpenShapes::doors() const {
    return {Door{shapes, records::key::ShapesBitti}, Door{three60, records::key::Bitti360},
            Door{emotions, records::key::EmotionsBitti}};
}

// Renaming a loading operation means changing this string and the table entry together, since the
// compiler checks neither.
void OpenShapes::RouterMatch_() {
    fade_then("RouterMatch");
}
void OpenShapes::Router360_() {
    fade_then("Router360");
}
void OpenShapes::RouterEmotions_() {
    fade_then("RouterEmotions");
}

void OpenShapes::RouterMatch() {
    engine::current().load_scene("Match");
}
void OpenShapes::Router360() {
    engine::current().load_scene("360");
}
void OpenShapes::RouterEmotions() {
    engine::current().load_scene("Emotions");
}

void OpenShapes::GoNewPlayer() {
    finish_visit();
}

}  // namespace entry
