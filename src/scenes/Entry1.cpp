/*
 * Builds the menu between games: four game buttons, a way to start with a new child, the
 * supervisor's entry and the praise at the end of a visit. ToNewPlayer runs the three modal
 * panels, DortOyunuSifirla the exit button and its confirmation, and LevelChanger the row of
 * games. These components are created first, because the widgets are wired to their methods by
 * name and the panels are stored in their fields. The supervisor's path has two steps, an
 * information panel and then a code panel, with the adult gate between them.
 */
#include <string>

#include "entry/DortOyunuSifirla.h"
#include "entry/LevelChanger.h"
#include "entry/ToNewPlayer.h"
#include "entry/VisitCelebration.h"
#include "platform/audio/Sound.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Builders.h"
#include "platform/ui/AdultGate.h"
#include "platform/ui/Button.h"
#include "platform/ui/HoldToConfirm.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "scenes/SceneCatalog.h"
#include "scenes/SceneChangers.h"
#include "scenes/kit/Celebration.h"
#include "scenes/kit/CodeField.h"
#include "scenes/kit/MenuKit.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Scene;

// Asks before the game returns to the entry screen for another child. The component gets the whole
// panel, so it can show and hide it.
void new_player_panel(Scene& scene, GameObject& canvas, entry::ToNewPlayer& panel) {
    ui::Image& card = kit::modal(scene, canvas, "newPlayerPanel", {1200, 620});
    kit::card_heading(scene, card, "Yeni bir çocuk mu oynayacak?");
    kit::card_text(
        scene, card,
        "Giriş ekranında yeni çocuğun adını yazıp rehberini seçeceksiniz. Önceki kayıtlar silinmez.");
    // The two answers work differently: "yes" reports through on_confirm after a hold, "no"
    // through an ordinary click. A short tap can therefore cancel but not switch the player.
    const kit::HoldYesNo answers = kit::hold_yes_no(scene, card, "OpenNewPlayerScene", "Evet, yeni oyuncu",
                                                    "NewPlayerPanelClose", "Vazgeç");
    answers.yes->on_confirm(panel, "OpenNewPlayerScene");
    answers.no->on_click(panel, "NewPlayerPanelClose");
    panel.newPlayerPanel = &kit::modal_panel(card);
}

void supervisor_panel(Scene& scene, GameObject& canvas, entry::ToNewPlayer& panel) {
    const ui::Theme& t = ui::theme();
    ui::Image& card = kit::modal(scene, canvas, "anketPanel", {1100, 600});
    kit::card_heading(scene, card, "Gözetmen");
    kit::card_text(scene, card, "Kayıtları görmek ve rapor göndermek için gözetmen kodu gerekir.");
    // The gate sits on this step and not on the menu's "Gözetmen" button, so the panel with the
    // explanation opens freely while the code field does not.
    ui::button(scene, card.object(), "SifrePanelOpen", ui::anchor_bottom({-250, 60}, {440, 140}), "Kodu gir",
               t.blue)
        .on_click(ui::adult_gate(scene).guard(panel, "SifrePanelOpen"));
    ui::button(scene, card.object(), "AnketPanelClose", ui::anchor_bottom({250, 60}, {400, 140}), "Kapat",
               t.red)
        .on_click(panel, "AnketPanelClose");
    panel.anketPanel = &kit::modal_panel(card);
}

// The code can be sent in two ways: ending the edit calls OnEndSifre, and the "Aç" button calls
// AnketScene. Both lead to the same component, which reads the code from inputSifre.
void code_panel(Scene& scene, GameObject& canvas, entry::ToNewPlayer& panel) {
    const ui::Theme& t = ui::theme();
    ui::Image& card = kit::modal(scene, canvas, "sifrePanel", {1100, 720});
    kit::card_heading(scene, card, "Gözetmen kodu");
    kit::card_text(scene, card, "Kodu yazıp Enter'a ya da Aç'a basın.", -140, 70);
    ui::InputField& code = kit::code_field(scene, card, -230);
    code.on_end_edit(panel, "OnEndSifre");
    panel.inputSifre = code.text_component;
    ui::button(scene, card.object(), "AnketScene", ui::anchor_bottom({-220, 50}, {380, 130}), "Aç", t.green)
        .on_click(panel, "AnketScene");
    ui::button(scene, card.object(), "SifrePanelClose", ui::anchor_bottom({220, 50}, {380, 130}), "Kapat",
               t.red)
        .on_click(panel, "SifrePanelClose");
    panel.sifrePanel = &kit::modal_panel(card);
}

/// The praise after the fourth game of a visit, over the menu but never in a finger's way.
void visit_celebration(Scene& scene, GameObject& canvas) {
    const ui::Theme& t = ui::theme();
    auto& party = scene.create("VisitCelebration").add<entry::VisitCelebration>();
    // Confetti and card are added to the canvas, while the component and the sounds live on
    // objects of their own, so hiding the card does not affect them.
    party.confetti = &kit::add_confetti(scene, canvas);
    // Below the games, between the corner buttons, so that no game is hidden.
    ui::Image& card =
        ui::panel(scene, canvas, "VisitDone", ui::anchor_bottom({0, 30}, {880, 220}), t.panel, t.radius);
    card.drop_shadow = true;
    // Even while it shows, the card lets touches through to what lies beneath.
    card.raycast_target = false;
    ui::text(scene, card.object(), "Title", ui::anchor_top({0, -20}, {840, 100}), "Harika!", t.title_size,
             t.purple)
        .bold = true;
    // Filled with the praise for 4 as a first text. The component keeps the pointer, so it can put
    // another text there before the card is shown.
    party.subtitle = &ui::text(scene, card.object(), "Subtitle", ui::anchor_bottom({0, 24}, {840, 90}),
                               entry::VisitCelebration::praise_for(4), t.title_size * 0.7f, t.text);
    card.object().set_active(false);
    party.card = &card.object();
    party.applause = &scene.create("visitApplause").add<engine::Sound>("sounds/applause.ogg");
    party.girlPraise = &scene.create("girlVisitDone").add<engine::Sound>("voices/girl_visit_done.ogg");
    party.boyPraise = &scene.create("boyVisitDone").add<engine::Sound>("voices/boy_visit_done.ogg");
}

}  // namespace

void build_Entry1(engine::Scene& scene) {
    const ui::Theme& t = ui::theme();
    auto& reset = scene.create("DortOyunuSifirla").add<entry::DortOyunuSifirla>();
    auto& panel = scene.create("ToNewPlayer").add<entry::ToNewPlayer>();
    // Made before the canvas, because the row of games below needs the changer to wire its
    // buttons.
    entry::LevelChanger& changer = add_level_changer(scene, kit::fade_overlay(scene));

    GameObject& canvas = kit::screen_canvas(scene);
    kit::title_band(scene, canvas, "Hangi oyunu oynamak istersin?", t.blue);
    kit::greeting(scene, canvas);
    // Pairs the method to call on the changer with the game whose look the button takes. The order
    // in the list is the order of the row.
    kit::game_row(scene, canvas,
                  {{"MatchClick", kit::Game::Shapes},
                   {"arrowClick", kit::Game::Cards},
                   {"Click360", kit::Game::Throwing},
                   {"ClickEmotions", kit::Game::Emotions}},
                  changer);
    kit::exit_button(scene, canvas, reset);

    ui::Image& newcomer = ui::panel(scene, canvas, "NewPlayerPanelOpen",
                                    ui::anchor_bottom_left({60, 40}, {420, 130}), t.pink, t.radius);
    newcomer.drop_shadow = true;
    // The panel itself becomes the button, so that it can carry an icon beside its word. The icon
    // lets touches through and does not block the press.
    ui::button_on(newcomer.object()).on_click(panel, "NewPlayerPanelOpen");
    ui::image(scene, newcomer.object(), "Icon", ui::anchor_left({20, 0}, {100, 100}),
              "images/icon_new_player.png")
        .raycast_target = false;
    // The left inset of 130 keeps the word clear of the icon, which covers 20 to 120.
    ui::Text& newcomer_word = ui::text(scene, newcomer.object(), "Text", ui::stretch({130, 0, 20, 0}),
                                       "Yeni oyuncu", t.button_size * 0.8f, t.on_colour);
    newcomer_word.bold = true;
    newcomer_word.shadow = true;
    ui::button(scene, canvas, "AnketPanelOpen", ui::anchor_bottom_right({-60, 40}, {300, 100}), "Gözetmen",
               ui::shaded(t.blue, 0.85f))
        .on_click(panel, "AnketPanelOpen");

    new_player_panel(scene, canvas, panel);
    supervisor_panel(scene, canvas, panel);
    code_panel(scene, canvas, panel);
    visit_celebration(scene, canvas);
    // Set last, once the confirmation panel exists. The exit button was wired to the same
    // component earlier, so until this line it has no panel to open.
    reset.Eexit = &kit::exit_confirmation(scene, canvas, reset);
}

}  // namespace scenes
