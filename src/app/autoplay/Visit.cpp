/*
 * Drives the running application through its menus with text commands given to PlayContext::step,
 * whose bool result mostly decides whether the visit goes on. run_visit registers a child when it
 * starts on "Entry"; play_through_menus then picks a visible button with next_game, hands control
 * to that game's player from players() and waits for a menu to come back. Choices are read afresh
 * from the current scene and its shown buttons, so the menus themselves decide which games remain.
 */
#include "app/autoplay/Visit.h"

#include <array>

#include "platform/engine/Engine.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"

namespace app::autoplay {

namespace {

/// A game, the button that opens it in the menus after registration and on "Entry 1",
/// and the button that opens it in the router menus.
struct GameDoor {
    const char* scene;
    const char* entry_button;
    const char* router_button;
};

// Table order is playing order: the first row with a player and a visible button wins. With all
// four on offer in a menu, "Emotions" is opened first.
constexpr std::array<GameDoor, 4> kGames{{{"Emotions", "ClickEmotions", "RouterEmotions_"},
                                          {"Cards 1", "arrowClick", "RouterCards_"},
                                          {"Match", "MatchClick", "RouterMatch_"},
                                          {"360", "Click360", "Router360_"}}};

bool shown(PlayContext& context, const char* name) {
    return context.runner.find_shown(name) != nullptr;
}

bool register_child(PlayContext& context, const VisitPlan& plan) {
    // Both panels are optional: one that is not shown is passed over, while one that is shown must
    // be answered or registration fails.
    if (shown(context, "policyPanel") &&
        !(context.step("click PolicyAccepted") && context.step("answer-gate")))
        return false;
    context.step("wait 1");
    if (shown(context, "GuidePanel") && !context.step("click GirlClicked")) return false;
    context.step("wait 2");
    return context.step("type inputField " + plan.child_name) &&
           context.step("type inputFieldInfo " + plan.child_info) &&
           context.step("select dSex " + std::to_string(plan.sex_position)) &&
           context.step("select dAge " + std::to_string(plan.age_position)) &&
           context.step("click oynaTiklandi") && context.step("until-scene 5 Entry 2");
}

/// The next game this menu offers that autoplay can play, or null.
const GameDoor* next_game(PlayContext& context, const char*& button) {
    for (const GameDoor& game : kGames) {
        if (!players().count(game.scene)) continue;
        for (const char* name : {game.entry_button, game.router_button})
            if (shown(context, name)) {
                // Written only together with a non-null result, so the caller must test the game
                // before using the button.
                button = name;
                return &game;
            }
    }
    return nullptr;
}

bool in_menu(PlayContext& context) {
    const std::string& scene = context.scene();
    return scene == "Entry 1" || scene == "Entry 2" || scene.rfind("Router", 0) == 0;
}

/// Plays games through the menus until the visit ends on "Entry 1".
bool play_through_menus(PlayContext& context) {
    // At most one round per table row, so a menu that keeps offering a finished game cannot hold
    // the loop forever.
    for (int played = 0; played < static_cast<int>(kGames.size()); ++played) {
        const char* button = nullptr;
        const GameDoor* game = next_game(context, button);
        if (!game) {
            context.log.line("autoplay: no game left here that autoplay can play (" + context.scene() + ")");
            // Running out of games is a failure only if none was played; a true result therefore
            // does not prove that the scene is "Entry 1".
            return played > 0;
        }
        context.step("wait 1.6");  // a child looks at the menu before choosing
        context.log.line(std::string("autoplay: playing ") + game->scene);
        if (!context.step(std::string("click ") + button) ||
            !context.step(std::string("until-scene 5 ") + game->scene))
            return false;
        // The lookup cannot miss, since next_game passes over games without an entry in players().
        if (!players().find(game->scene)->second(context)) return false;
        if (!context.wait_until([&] { return in_menu(context); }, 15)) {
            context.log.line(std::string("autoplay: ") + game->scene + " did not lead back to a menu");
            return false;
        }
        context.step("wait 0.5");
        if (context.scene() == "Entry 1") return true;
    }
    // Reached when the last round came back to a menu other than "Entry 1"; a router menu with no
    // button left still needs a moment to load it.
    return context.wait_until([&] { return context.scene() == "Entry 1"; }, 3);
}

bool open_data_screen(PlayContext& context, const std::string& code) {
    return context.step("click AnketPanelOpen") && context.step("click SifrePanelOpen") &&
           context.step("answer-gate") &&
           context.step("type inputSifre " + code) && context.step("until-scene 5 DataScene") &&
           context.step("wait 2");
}

}  // namespace

int run_visit(PlayContext& context, const VisitPlan& plan) {
    context.step("wait 0.5");
    if (context.scene() == "Entry" && !register_child(context, plan)) return 1;
    if (!play_through_menus(context)) return 1;
    if (plan.second_visit) {
        context.log.line("autoplay: a second visit of the same child");
        if (!play_through_menus(context)) return 1;
    }
    if (!plan.supervisor_code.empty()) {
        if (!open_data_screen(context, plan.supervisor_code)) return 1;
        context.log.line("autoplay: the report file is " +
                         (context.engine.files().data_folder() / "Data.txt").string());
    }
    context.step("quit");
    return 0;
}

}  // namespace app::autoplay
