/*
 * Builds a board of 35 pictures in five rows of seven, each a button with a hidden star on its
 * corner. Every press goes to one CallStar under an operation name made from the picture's number,
 * and CallStar also holds the stars in the same order.
 */
#include <string>

#include "games/cards/CallStar.h"
#include "games/cards/CardScreens.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Builders.h"
#include "platform/ui/Button.h"
#include "platform/ui/HoldToConfirm.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "scenes/cards/CardPieces.h"

namespace scenes {

namespace {

// Item n shows kTiles[n - 1], so item 8 is the fish. The size is fixed: removing a name would
// leave a null at the end, which the path below cannot be built from.
const char* const kTiles[35] = {
    "apple",       "banana",  "grapes",    "strawberry", "orange",     "cherry",      "cat",
    "fish",        "bird",    "butterfly", "ladybug",    "rabbit",     "sun",         "flower",
    "tree",        "house",   "car",       "circle",     "square",     "triangle",    "rectangle",
    "star",        "heart",   "ball_red",  "ball_blue",  "ball_green", "ball_yellow", "ball_orange",
    "ball_purple", "count_1", "count_2",   "count_3",    "count_4",    "count_5",     "pear",
};

// Gives "Q27Plus" for 27 but "Q28lus" for 28; keep that spelling, as the button is bound by this
// exact text.
std::string operation_of(int item) {
    return item == 28 ? "Q28lus" : "Q" + std::to_string(item) + "Plus";
}

}  // namespace

/// The star board: touch a picture three times and its star appears.
void build_CardsStars(engine::Scene& scene) {
    const ui::Theme& t = ui::theme();
    engine::GameObject& canvas = cards::card_canvas(scene);
    auto& board = scene.create("CallStar").add<games::cards::CallStar>();
    ui::text(scene, canvas, "Title", ui::anchor_top({170, -45}, {1250, 100}),
             "Her resme üç kez dokun, yıldızı kazan!", 56, t.purple)
        .bold = true;
    const engine::Vec2 tile{126, 168};
    for (int item = 1; item <= 35; ++item) {
        const int column = (item - 1) % 7, row = (item - 1) / 7;
        // Item 8 has column 0 and row 1, which gives x = -600 and y = 118; the picture's centre is
        // then 60 lower, at 58.
        const engine::Vec2 at{(static_cast<float>(column) - 3) * 200, 300 - static_cast<float>(row) * 182};
        ui::Image& picture =
            ui::image(scene, canvas, operation_of(item), ui::anchor_center({at.x, at.y - 60}, tile),
                      std::string("cards/pictures/") + kTiles[item - 1] + ".png");
        ui::button_on(picture.object()).on_click(board, operation_of(item));
        ui::Text& star = ui::text(scene, picture.object(), "Star", ui::anchor_top_right({18, 22}, {80, 80}),
                                  "★", 76, t.yellow);
        star.shadow = true;
        star.object().set_active(false);
        // Pushed in item order, so Star[0] belongs to item 1.
        board.Star.push_back(&star.object());
    }
    auto& screens = scene.create("CardScreens").add<games::cards::CardScreens>();
    ui::hold_button(scene, canvas, "OpenCards1", ui::anchor_top_left({30, -30}, {330, 130}), "Kart Oyunu",
               t.orange)
        .on_confirm(screens, "OpenCards1");
}

}  // namespace scenes
