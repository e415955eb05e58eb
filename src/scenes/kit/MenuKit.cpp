/*
 * Assembles the screens of the menus from the shared ui builders and theme. A menu starts from a
 * canvas, puts a title band, a greeting and a row of game buttons on it, then adds hidden modals
 * and lastly the fade, which has a canvas of its own. Buttons are bound to their target component
 * by operation name, so an object's name and the operation it calls are often the same string. The
 * builders return references or pointers to objects that live in the scene.
 */
#include "scenes/kit/MenuKit.h"

#include <algorithm>

#include "entry/ExitPanelAnim.h"
#include "platform/audio/Sound.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/AdultGate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/HoldToConfirm.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "records/Keys.h"
#include "records/RecordSchema.h"

namespace scenes::kit {

engine::GameObject& screen_canvas(engine::Scene& scene) {
    engine::GameObject& canvas = ui::canvas(scene);
    canvas.get<ui::Canvas>()->click_sound = &canvas.add<engine::Sound>("sounds/click.ogg");
    ui::panel(scene, canvas, "Background", ui::stretch(), ui::theme().background).raycast_target = false;
    return canvas;
}

ui::Text& title_band(engine::Scene& scene, engine::GameObject& canvas, std::string title,
                     engine::Color color) {
    // Anchored to both top corners: the size of -48 leaves 24 units free at each side, and the
    // band runs from 24 to 164 below the top edge. The greeting, at 190, starts just under it.
    ui::Image& band = ui::panel(scene, canvas, "TitleBand", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -24}, {-48, 140}},
                                color, ui::theme().radius);
    band.drop_shadow = true;
    // The 300 units kept free at each end stop a long title from running under the exit button,
    // which covers 44 to 264 units from the right edge.
    ui::Text& label = ui::text(scene, band.object(), "Title", ui::stretch({300, 0, 300, 0}), std::move(title),
                               ui::theme().title_size, ui::theme().on_colour);
    label.bold = true;
    label.shadow = true;
    return label;
}

ui::Text& greeting(engine::Scene& scene, engine::GameObject& canvas, std::string after_name) {
    // The name is stored per session, so the current session number is read first and made part of
    // the key. An empty name drops out together with its space, giving "Merhaba! " instead of
    // "Merhaba  ! ".
    const int session = engine::prefs().get_int(records::key::Session);
    const std::string name =
        engine::prefs().get_string(records::session_key(records::keys::player_name, session));
    const std::string hello = name.empty() ? "Merhaba! " : "Merhaba " + name + "! ";
    ui::Text& line = ui::text(scene, canvas, "Greeting", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -190}, {-200, 90}},
                              hello + after_name, ui::theme().title_size * 0.8f, ui::theme().text);
    line.bold = true;
    return line;
}

GameLook look_of(Game game) {
    const ui::Theme& t = ui::theme();
    switch (game) {
        case Game::Shapes:
            return {"Şekiller", "images/icon_shapes.png", t.orange};
        case Game::Cards:
            return {"Kartlar", "images/icon_cards.png", t.purple};
        case Game::Throwing:
            return {"Fırlatma", "images/icon_throw.png", t.green};
        case Game::Emotions:
            return {"Duygular", "images/icon_emotions.png", t.pink};
    }
    // Reached only by a value that is none of the enumerators; it gives an empty word and an empty
    // picture path. A new game needs its own case above.
    return {"", "", t.orange};
}

engine::GameObject& game_button(engine::Scene& scene, engine::GameObject& parent, std::string name,
                                const ui::Rect& rect, Game game, engine::Component& target) {
    const GameLook look = look_of(game);
    // Copied before name is moved into the panel below; after the move its content could no longer
    // be relied on for binding the click.
    const std::string operation = name;
    ui::Image& face = ui::panel(scene, parent, std::move(name), rect, look.color, ui::theme().radius * 1.4f);
    face.drop_shadow = true;
    ui::button_on(face.object()).on_click(target, operation);
    // A white disc behind the picture keeps it clear on every colour.
    ui::Image& disc = ui::panel(scene, face.object(), "IconBack", ui::anchor_top({0, -40}, {330, 330}),
                                {1, 1, 1, 0.92f}, 165);
    // The disc and the picture let touches through, so that a press on them reaches the button on
    // the face.
    disc.raycast_target = false;
    ui::image(scene, disc.object(), "Icon", ui::anchor_center({}, {270, 270}), look.icon).raycast_target =
        false;
    ui::Text& word =
        ui::text(scene, face.object(), "Text", ui::anchor_bottom({0, 28}, {rect.size.x - 20, 100}), look.word,
                 ui::theme().button_size * 1.15f, ui::theme().on_colour);
    word.bold = true;
    word.shadow = true;
    return face.object();
}

// Centres the row on the canvas by taking half its width to the left and stepping one button and
// one gap per index. With four buttons the row is 4 * 400 + 3 * 56 = 1768 wide, so their centres
// lie at -684, -228, 228 and 684; a single button lies at 0.
ui::Rect game_slot(int index, int count) {
    constexpr float kWidth = 400, kHeight = 520, kGap = 56;
    const float row = count * kWidth + (count - 1) * kGap;
    const float x = -row / 2 + kWidth / 2 + index * (kWidth + kGap);
    return ui::anchor_center({x, -70}, {kWidth, kHeight});
}

// The card is a child of the shade, so switching the shade off hides both, and showing the modal
// means activating the shade and not the returned card. modal_panel() relies on this parent link.
ui::Image& modal(engine::Scene& scene, engine::GameObject& canvas, std::string name, engine::Vec2 size) {
    ui::Image& shade = ui::panel(scene, canvas, std::move(name), ui::stretch(), ui::theme().shade);
    ui::Image& card = ui::panel(scene, shade.object(), "Card", ui::anchor_center({}, size), ui::theme().panel,
                                ui::theme().radius);
    card.drop_shadow = true;
    shade.object().set_active(false);
    return card;
}

engine::GameObject& modal_panel(ui::Image& card) {
    return card.object().transform().parent()->object();
}

ui::Text& card_heading(engine::Scene& scene, ui::Image& card, std::string content) {
    // The card's size_delta is its full width only because modal() anchors it at the centre; on a
    // stretched card it would be the difference from the parent's width. A 900 wide card gives a
    // heading of 820.
    const float width = card.object().get<ui::RectTransform>()->size_delta.x - 80;
    ui::Text& label = ui::text(scene, card.object(), "Heading", ui::anchor_top({0, -40}, {width, 100}),
                               std::move(content), ui::theme().title_size * 0.9f, ui::theme().purple);
    label.bold = true;
    return label;
}

ui::Text& card_text(engine::Scene& scene, ui::Image& card, std::string content, float top, float height) {
    const float width = card.object().get<ui::RectTransform>()->size_delta.x - 120;
    ui::Text& label = ui::text(scene, card.object(), "Text", ui::anchor_top({0, top}, {width, height}),
                               std::move(content), ui::theme().body_size);
    label.wrap = true;
    return label;
}

// Works in two passes, since the row's width must be known before the first button is placed. A
// door without an entry in visible counts as shown. With visible {true, false, true} two are
// shown: the first and third get slots 0 and 1, at -228 and 228, and the second lies on slot 0.
// Every button is made and returned, and none is hidden here, so the caller has to deactivate the
// others.
std::vector<engine::GameObject*> game_row(engine::Scene& scene, engine::GameObject& canvas,
                                          const std::vector<MenuDoor>& doors, engine::Component& target,
                                          const std::vector<bool>& visible) {
    int shown = 0;
    for (std::size_t i = 0; i < doors.size(); ++i) shown += (i >= visible.size() || visible[i]) ? 1 : 0;
    std::vector<engine::GameObject*> buttons;
    int slot = 0;
    for (std::size_t i = 0; i < doors.size(); ++i) {
        const bool stays = i >= visible.size() || visible[i];
        // At least one slot is assumed, because a count of 0 would give the row a negative width
        // when every door is hidden.
        const ui::Rect rect = game_slot(stays ? slot++ : 0, std::max(shown, 1));
        buttons.push_back(&game_button(scene, canvas, doors[i].operation, rect, doors[i].game, target));
    }
    return buttons;
}

// The click is bound to what the adult gate's guard returns for the owner's operation, not to the
// owner directly.
void exit_button(engine::Scene& scene, engine::GameObject& canvas, engine::Component& owner) {
    ui::button(scene, canvas, "ExitButtonClick", ui::anchor_top_right({-44, -34}, {220, 120}), "Çıkış",
               ui::theme().red)
        .on_click(ui::adult_gate(scene).guard(owner, "ExitButtonClick"));
}

// Only lays the buttons out; the caller binds their clicks. Two buttons 420 wide, centred 240 to
// each side, leave a gap of 60 and fill 900 units together, so a narrower card would not hold
// them.
YesNo yes_no(engine::Scene& scene, ui::Image& card, std::string yes_name, std::string yes_label,
             std::string no_name, std::string no_label, float bottom) {
    const ui::Theme& t = ui::theme();
    const engine::Vec2 size{420, 135};
    YesNo answers;
    answers.yes = &ui::button(scene, card.object(), std::move(yes_name),
                              ui::anchor_bottom({-240, bottom}, size), std::move(yes_label), t.red);
    answers.no = &ui::button(scene, card.object(), std::move(no_name), ui::anchor_bottom({240, bottom}, size),
                             std::move(no_label), t.green);
    return answers;
}

// Keeps the places, sizes and colours of yes_no(), so a change to the layout there belongs here
// too.
HoldYesNo hold_yes_no(engine::Scene& scene, ui::Image& card, std::string yes_name, std::string yes_label,
                      std::string no_name, std::string no_label, float bottom) {
    const ui::Theme& t = ui::theme();
    const engine::Vec2 size{420, 135};
    HoldYesNo answers;
    answers.yes = &ui::hold_button(scene, card.object(), std::move(yes_name),
                                   ui::anchor_bottom({-240, bottom}, size), std::move(yes_label), t.red);
    answers.no = &ui::button(scene, card.object(), std::move(no_name), ui::anchor_bottom({240, bottom}, size),
                             std::move(no_label), t.green);
    return answers;
}

// Without a quitter both answers go to the owner. The panel comes back hidden, as modal() left it,
// and the animation sits on the shade, so that it takes the card along.
engine::GameObject& exit_confirmation(engine::Scene& scene, engine::GameObject& canvas,
                                      engine::Component& owner, engine::Component* quitter) {
    const ui::Theme& t = ui::theme();
    ui::Image& card = modal(scene, canvas, "Eexit", {900, 460});
    engine::GameObject& panel = card.object().transform().parent()->object();
    // The whole confirmation swells a little each time it is shown.
    panel.add<entry::ExitPanelAnim>();
    ui::Text& question = ui::text(scene, card.object(), "Question", ui::anchor_top({0, -60}, {800, 110}),
                                  "Oyundan çıkmak istiyor musun?", t.title_size * 0.8f, t.text);
    question.bold = true;
    const YesNo answers = yes_no(scene, card, "ExitApp", "Evet, çık", "ExitButtonClose", "Hayır, oyna");
    answers.yes->on_click(quitter ? *quitter : owner, "ExitApp");
    answers.no->on_click(owner, "ExitButtonClose");
    return panel;
}

// The overlay has its own canvas with a high sort order and takes no touches. The returned
// function refers to the overlay in the scene and must not be called once that scene's objects are
// gone. At progress 0 the overlay is switched off; at 0.5 it is active and half black.
FadeView fade_overlay(engine::Scene& scene) {
    engine::GameObject& canvas = ui::canvas(scene, "FadeCanvas");
    canvas.get<ui::Canvas>()->sort_order = 1000;
    ui::Image& overlay = ui::panel(scene, canvas, "FadeOverlay", ui::stretch(), {0, 0, 0, 0});
    overlay.raycast_target = false;
    overlay.object().set_active(false);
    return [&overlay](float progress) {
        overlay.object().set_active(progress > 0);
        overlay.color.a = progress;
    };
}

// The animator only supplies the progress; the function from fade_overlay() turns it into the
// overlay's alpha.
engine::Animator& scene_transition(engine::Scene& scene) {
    auto& animator = scene.create("transition").add<engine::Animator>();
    animator.add_clip({"FadeOutScenes", kSceneFadeSeconds, fade_overlay(scene), ""});
    return animator;
}

}  // namespace scenes::kit
