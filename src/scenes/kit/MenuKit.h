#pragma once

#include <string>
#include <vector>

#include "platform/ui/Builders.h"
#include "scenes/SceneChangers.h"

namespace engine {
class Animator;
class Component;
class GameObject;
class Scene;
}  // namespace engine
namespace ui {
class HoldToConfirm;
class Image;
class Text;
}  // namespace ui

/// The shared look of the entry screen and the menus: a sky background, a title band,
/// big game buttons with a picture and a word, modal cards, the exit button with its
/// bouncing confirmation and the full-screen fade.
namespace scenes::kit {

/// The scene's canvas with the click sound and the sky background.
engine::GameObject& screen_canvas(engine::Scene& scene);

/// A coloured band across the top with a big title.
ui::Text& title_band(engine::Scene& scene, engine::GameObject& canvas, std::string title,
                     engine::Color color);

/// A line under the title greeting the child of the newest record by name ("Merhaba
/// Ayşe!"), or a plain greeting when the record has no name.
ui::Text& greeting(engine::Scene& scene, engine::GameObject& canvas,
                   std::string after_name = "Bir oyun seç.");

/// The games as the menus show them.
enum class Game { Shapes, Cards, Throwing, Emotions };
struct GameLook {
    const char* word;  ///< "Şekiller", "Kartlar", "Fırlatma", "Duygular"
    const char* icon;  ///< picture under assets/
    engine::Color color;
};
GameLook look_of(Game game);

/// A big game button named `name` (the operation it calls) bound to `target`.
engine::GameObject& game_button(engine::Scene& scene, engine::GameObject& parent, std::string name,
                                const ui::Rect& rect, Game game, engine::Component& target);
/// Places `count` big game buttons in a centred row: the rectangle of button `index`.
ui::Rect game_slot(int index, int count);

/// A dimmed full-screen panel named `name` holding a cream card of `size`; hidden at start.
/// Returns the card.
ui::Image& modal(engine::Scene& scene, engine::GameObject& canvas, std::string name, engine::Vec2 size);

/// The dimmed panel that holds a card made by modal().
engine::GameObject& modal_panel(ui::Image& card);
/// A bold heading across the top of a card.
ui::Text& card_heading(engine::Scene& scene, ui::Image& card, std::string content);
/// A wrapped paragraph in a card, below its heading.
ui::Text& card_text(engine::Scene& scene, ui::Image& card, std::string content, float top = -150,
                    float height = 200);

/// The two answers of a question card, the same in every dialog: yes (the answer that
/// acts or leaves) on the left in red, no (the answer that stays) on the right in green,
/// so a child who presses the big green button by chance stays where it was.
struct YesNo {
    ui::Button* yes = nullptr;
    ui::Button* no = nullptr;
};
YesNo yes_no(engine::Scene& scene, ui::Image& card, std::string yes_name, std::string yes_label,
             std::string no_name, std::string no_label, float bottom = 60);

/// The same two answers where yes leaves a game or a child's place: yes acts only when held
/// for a second (ui::HoldToConfirm), so no stray touch takes it.
struct HoldYesNo {
    ui::HoldToConfirm* yes = nullptr;
    ui::Button* no = nullptr;
};
HoldYesNo hold_yes_no(engine::Scene& scene, ui::Image& card, std::string yes_name, std::string yes_label,
                      std::string no_name, std::string no_label, float bottom = 60);

/// A game button of a menu: the operation it calls and the game it shows.
struct MenuDoor {
    const char* operation;
    Game game;
};
/// The menu's big game buttons in a centred row, bound to `target`; returns their objects
/// in the order given. Only the `shown` first slots are laid out evenly: pass the number of
/// buttons that will stay visible so the row stays centred (the others share its slots).
std::vector<engine::GameObject*> game_row(engine::Scene& scene, engine::GameObject& canvas,
                                          const std::vector<MenuDoor>& doors, engine::Component& target,
                                          const std::vector<bool>& visible = {});

/// The exit button (top right, "ExitButtonClick") bound to `owner`.
void exit_button(engine::Scene& scene, engine::GameObject& canvas, engine::Component& owner);
/// The exit confirmation "Eexit" (hidden, bounces each time it shows) with its yes and
/// no buttons bound to `owner`, or its yes button ("ExitApp") to `quitter` when given.
/// Make it after the other panels so it lies on top.
engine::GameObject& exit_confirmation(engine::Scene& scene, engine::GameObject& canvas,
                                      engine::Component& owner, engine::Component* quitter = nullptr);

/// A black overlay above every canvas whose alpha follows a fade's progress.
FadeView fade_overlay(engine::Scene& scene);
/// Seconds the menus' "FadeOutScenes" takes (the load follows at 1.05 s regardless).
inline constexpr float kSceneFadeSeconds = 1.0f;
/// The menus' fade animator with its one trigger "FadeOutScenes".
engine::Animator& scene_transition(engine::Scene& scene);

}  // namespace scenes::kit
