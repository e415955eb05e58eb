/*
 * Builds the four router menus, each offering the three games other than the one it is named
 * after. Every builder creates its menu component, lets build_router lay out the common screen,
 * and stores the returned buttons in the menu's fields. The link between door and field is purely
 * positional, so the door list and the indexes below it must change together.
 */
#include <string_view>
#include <vector>

#include "entry/Open360.h"
#include "entry/OpenCards.h"
#include "entry/OpenEmotions.h"
#include "entry/OpenShapes.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/store/PrefsStore.h"
#include "records/Keys.h"
#include "scenes/SceneCatalog.h"
#include "scenes/kit/MenuKit.h"

namespace scenes {

namespace {

using kit::Game;

/// A game button of a router menu with the finished flag its menu checks.
struct RouterDoor {
    kit::MenuDoor door;
    std::string_view flag;
};

/// The shared screen of the four router menus; returns the three buttons in order.
template <class Menu>
std::vector<engine::GameObject*> build_router(engine::Scene& scene, Menu& menu,
                                              const RouterDoor (&doors)[3]) {
    engine::GameObject& canvas = kit::screen_canvas(scene);
    kit::title_band(scene, canvas, "Aferin! Sıradaki oyunu seç.", ui::theme().orange);
    kit::greeting(scene, canvas, "Hangisini oynamak istersin?");
    std::vector<kit::MenuDoor> row;
    // The menu hides finished games; the row is centred on those that stay.
    std::vector<bool> stays;
    for (const RouterDoor& d : doors) {
        // Every door goes into the row, finished or not, so row and stays keep the same length and
        // order.
        row.push_back(d.door);
        // Only the presence of the key counts, so a flag stored with any value, even zero, marks
        // the game as finished. It is read once, while the scene is built.
        stays.push_back(!engine::prefs().has_key(d.flag));
    }
    // The callers read entries 0 to 2 whatever the flags say, so the result needs one entry per
    // door, including hidden ones.
    std::vector<engine::GameObject*> buttons = kit::game_row(scene, canvas, row, menu, stays);
    kit::exit_button(scene, canvas, menu);
    menu.Eexit = &kit::exit_confirmation(scene, canvas, menu);
    menu.transition = &kit::scene_transition(scene);
    return buttons;
}

constexpr RouterDoor kCards{{"RouterCards_", Game::Cards}, records::key::CardBitti};
constexpr RouterDoor kShapes{{"RouterMatch_", Game::Shapes}, records::key::ShapesBitti};
constexpr RouterDoor kThrowing{{"Router360_", Game::Throwing}, records::key::Bitti360};
constexpr RouterDoor kEmotions{{"RouterEmotions_", Game::Emotions}, records::key::EmotionsBitti};

}  // namespace

void build_RouterShapes(engine::Scene& scene) {
    // The menu types are crossed: the shapes router uses OpenCards and the cards router uses
    // OpenShapes.
    auto& menu = scene.create("OpenCards").add<entry::OpenCards>();
    auto buttons = build_router(scene, menu, {kCards, kThrowing, kEmotions});
    menu.cards = buttons[0];
    menu.three60 = buttons[1];
    menu.emotions = buttons[2];
}

void build_RouterCards(engine::Scene& scene) {
    auto& menu = scene.create("OpenShapes").add<entry::OpenShapes>();
    auto buttons = build_router(scene, menu, {kShapes, kThrowing, kEmotions});
    menu.shapes = buttons[0];
    menu.three60 = buttons[1];
    menu.emotions = buttons[2];
}

void build_Router360(engine::Scene& scene) {
    auto& menu = scene.create("Open360").add<entry::Open360>();
    // Without the throwing door the order is cards, shapes, emotions, so index 1 is shapes here
    // but throwing in the two builders above.
    auto buttons = build_router(scene, menu, {kCards, kShapes, kEmotions});
    menu.cards = buttons[0];
    menu.shapes = buttons[1];
    menu.emotions = buttons[2];
}

void build_RouterEmotions(engine::Scene& scene) {
    auto& menu = scene.create("OpenEmotions").add<entry::OpenEmotions>();
    auto buttons = build_router(scene, menu, {kCards, kShapes, kThrowing});
    menu.cards = buttons[0];
    menu.shapes = buttons[1];
    menu.three60 = buttons[2];
}

}  // namespace scenes
