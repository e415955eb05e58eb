/*
 * Builds a show of three card groups driven by one component. The table of phases gives each group
 * its pictures, its question and the operation that its right card calls; the last group has no
 * right card and offers two buttons for leaving instead. Cards are made first, then the touch
 * areas on them, then the question panels, and the component gets pointers to groups, cards and
 * panels.
 */
#include <array>
#include <string>

#include "games/cards/CardScreens.h"
#include "games/cards/cards.h"
#include "platform/audio/Sound.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Builders.h"
#include "platform/ui/Button.h"
#include "platform/ui/HoldToConfirm.h"
#include "platform/ui/Image.h"
#include "platform/ui/Theme.h"
#include "scenes/cards/CardPieces.h"

namespace scenes {

namespace {

using CardShow = games::cards::cards;

// One group of the show. right is a zero-based index into pictures, and operation may be null only
// when right is -1, because add_choices uses it as a name and as a handler.
struct ShowPhase {
    std::array<std::string, 4> pictures;
    const char* question;
    int right;              ///< the card that ends the phase, or -1 (the last phase)
    const char* operation;  ///< what the right card calls
};

// In the first phase index 1 is the apple that "Elma hangisi?" asks for; in the second, index 3 is
// the cat.
const ShowPhase kPhases[3] = {
    {{"banana", "apple", "grapes", "strawberry"}, "Elma hangisi?", 1, "FirstClick"},
    {{"fish", "bird", "rabbit", "cat"}, "Kedi hangisi?", 3, "SecondClick"},
    {{"circle", "star", "heart", "triangle"}, "Ne güzel şekiller!", -1, nullptr},
};

engine::GameObject& add_panel(engine::Scene& scene, engine::GameObject& canvas, CardShow& show, int phase) {
    const ShowPhase& p = kPhases[phase];
    engine::GameObject& panel =
        ui::element(scene, canvas, "panel" + std::to_string(phase + 1), ui::stretch());
    scenes::cards::question_banner(scene, panel, p.question);
    // No card ends the last phase, so its panel has to carry the ways out.
    if (p.right < 0) {
        const ui::Theme& t = ui::theme();
        ui::hold_button(scene, panel, "GoEntry", ui::anchor_bottom_left({40, 40}, {330, 130}), "Ana Sayfa",
                   t.purple)
            .on_confirm(show, "GoEntry");
        ui::hold_button(scene, panel, "Reload", ui::anchor_bottom_right({-40, 40}, {330, 130}), "Kart Oyunu",
                   t.orange)
            .on_confirm(show, "Reload");
    }
    panel.set_active(false);
    return panel;
}

/// The touch areas of a phase ride on its cards, so they are where the cards are.
void add_choices(engine::Scene& scene, CardShow& show, const ShowPhase& p,
                 const std::array<engine::GameObject*, 4>& cards) {
    // Without this return each card of the last phase would get WrongClick, since no index equals
    // -1.
    if (p.right < 0) return;
    for (int i = 0; i < 4; ++i) {
        const bool right = i == p.right;
        // An invisible child stretched over the card, so it needs no position of its own and moves
        // with the card.
        engine::GameObject& choice =
            ui::panel(scene, *cards[static_cast<std::size_t>(i)], right ? p.operation : "WrongClick",
                      ui::stretch(), {1, 1, 1, 0})
                .object();
        ui::button_on(choice).on_click(show, right ? p.operation : "WrongClick");
    }
}

}  // namespace

/// The card show: three groups of four cards, one after the other.
void build_CardsShow(engine::Scene& scene) {
    engine::GameObject& canvas = scenes::cards::card_canvas(scene);
    auto& show = scene.create("cards").add<CardShow>();
    // spun[phase][i] is card i of a group, filled by card_stack in the loop below; the assignments
    // and add_choices further down rely on that.
    std::array<std::array<engine::GameObject*, 4>, 3> spun{};
    std::array<engine::GameObject*, 3> groups{};
    for (int phase = 0; phase < 3; ++phase)
        groups[phase] = &scenes::cards::card_stack(scene, canvas, "grup" + std::to_string(phase + 1),
                                                   kPhases[phase].pictures, spun[phase]);
    show.grup1 = groups[0];
    show.grup2 = groups[1];
    show.grup3 = groups[2];
    // The member names count from one and the arrays from zero: altObje2_4 is spun[1][3], the cat.
    show.altObje1_1 = spun[0][0], show.altObje1_2 = spun[0][1], show.altObje1_3 = spun[0][2],
    show.altObje1_4 = spun[0][3];
    show.altObje2_1 = spun[1][0], show.altObje2_2 = spun[1][1], show.altObje2_3 = spun[1][2],
    show.altObje2_4 = spun[1][3];
    show.altObje3_1 = spun[2][0], show.altObje3_2 = spun[2][1], show.altObje3_3 = spun[2][2],
    show.altObje3_4 = spun[2][3];
    show.vapur = &scene.create("vapur").add<engine::Sound>("voices/cards/show_1.ogg");
    show.mo = &scene.create("mo").add<engine::Sound>("voices/cards/show_2.ogg");
    show.flut = &scene.create("flut").add<engine::Sound>("voices/cards/show_3.ogg");
    for (int phase = 0; phase < 3; ++phase) add_choices(scene, show, kPhases[phase], spun[phase]);
    show.panel1 = &add_panel(scene, canvas, show, 0);
    show.panel2 = &add_panel(scene, canvas, show, 1);
    show.panel3 = &add_panel(scene, canvas, show, 2);
}

}  // namespace scenes
