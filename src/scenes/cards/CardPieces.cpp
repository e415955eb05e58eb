/*
 * Builds the shared scenery of the card screens: a backdrop canvas, a group of four pictures and a
 * question banner. The stack and its cards each carry a CardPlacement, and the stack stays at its
 * waiting position until something moves its transform. card_slot repeats the stack's spacing sum
 * in canvas units, so a change to one layout needs the same change in the other.
 */
#include "scenes/cards/CardPieces.h"

#include "games/cards/CardMotion.h"
#include "games/cards/CardPlacement.h"
#include "platform/audio/Sound.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Builders.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"

namespace scenes::cards {

using games::cards::CardPlacement;

engine::GameObject& card_canvas(engine::Scene& scene) {
    engine::GameObject& canvas = ui::canvas(scene);
    canvas.get<ui::Canvas>()->click_sound = &canvas.add<engine::Sound>("sounds/click.ogg");
    ui::panel(scene, canvas, "Background", ui::stretch(), {0.62f, 0.85f, 0.97f, 1}).raycast_target = false;
    // A soft meadow along the bottom, so the cards stand on something.
    ui::panel(scene, canvas, "Meadow", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 260}},
              {0.60f, 0.85f, 0.50f, 1})
        .raycast_target = false;
    return canvas;
}

engine::Vec2 card_slot(int index) {
    // Adds the shown stack's own offset, scaled from world to layout units, to the card's place
    // inside it: index 0 gives x = -525 plus that offset, index 3 gives 525 plus it.
    const engine::Vec3 shown = games::cards::motion::kShown;
    return engine::Vec2{(static_cast<float>(index) - 1.5f) * kCardSpacing, 0} +
           engine::Vec2{shown.x, shown.y} * CardPlacement::kUnitsPerWorld;
}

engine::GameObject& card_stack(engine::Scene& scene, engine::GameObject& canvas, const std::string& name,
                               const std::array<std::string, 4>& pictures,
                               std::array<engine::GameObject*, 4>& cards) {
    engine::GameObject& stack =
        ui::element(scene, canvas, name, ui::anchor_center({}, {4 * kCardSpacing, 420}));
    stack.add<CardPlacement>();
    stack.transform().local_position = kStackWaiting;
    for (int i = 0; i < 4; ++i) {
        // Subtracting 1.5 centres the four cards at -525, -175, 175 and 525, which leaves 50 units
        // between cards 300 wide.
        const engine::Vec2 slot{(static_cast<float>(i) - 1.5f) * kCardSpacing, 0};
        ui::Image& card =
            ui::image(scene, stack, "card" + std::to_string(i + 1), ui::anchor_center(slot, kCardSize),
                      "cards/pictures/" + pictures[static_cast<std::size_t>(i)] + ".png");
        card.raycast_target = false;
        card.drop_shadow = true;
        // The rest place equals the anchor set above, so the card and its placement agree from the
        // start.
        card.object().add<CardPlacement>().rest = slot;
        cards[static_cast<std::size_t>(i)] = &card.object();
    }
    return stack;
}

void question_banner(engine::Scene& scene, engine::GameObject& parent, const std::string& text) {
    const ui::Theme& t = ui::theme();
    // The corner radius of 70 is half the height of 140, which makes the ends fully round.
    ui::Image& banner =
        ui::panel(scene, parent, "Banner", ui::anchor_bottom({0, 40}, {1100, 140}), t.panel, 70);
    banner.drop_shadow = true;
    banner.raycast_target = false;
    ui::Text& line =
        ui::text(scene, banner.object(), "Question", ui::stretch({40, 0, 40, 0}), text, 64, t.purple);
    line.bold = true;
}

}  // namespace scenes::cards
