/*
 * Builds the true-or-false screen: a large card for one sentence, two answer buttons and a way
 * back to the card game. The sentences are copied from a fixed table into a cardsManager, which
 * also gets the label to write them in and receives both answers.
 */
#include "games/cards/CardScreens.h"
#include "games/cards/cardsManager.h"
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

// Each sentence is paired with whether it is true: "Muz mavidir." says that bananas are blue, so
// it has false. A new sentence needs its own flag, as nothing here works it out.
const games::cards::Question kFacts[] = {
    {"Kediler miyavlar.", true},
    {"Balıklar ağaçta yaşar.", false},
    {"Güneş gündüz parlar.", true},
    {"Muz mavidir.", false},
    {"Kuşların kanatları vardır.", true},
    {"Kar sıcaktır.", false},
    {"İnekler süt verir.", true},
    {"Arabaların tekerlekleri vardır.", true},
    {"Tavşanlar havuç sever.", true},
    {"Köpekler uçar.", false},
    {"Çilek kırmızıdır.", true},
    {"Bir haftada yedi gün vardır.", true},
    {"Ay gece görünür.", true},
    {"Üçgenin dört köşesi vardır.", false},
    {"Arılar bal yapar.", true},
    {"Limon tatlıdır.", false},
    {"Çiçekler suyla büyür.", true},
    {"Fil küçücük bir hayvandır.", false},
    {"Yağmur buluttan yağar.", true},
    {"Kurbağalar zıplar.", true},
    {"Karınca çok büyüktür.", false},
    {"Elimizde beş parmak vardır.", true},
    {"Portakal turuncudur.", true},
    {"Balıklar yüzer.", true},
    {"Geceleri güneş doğar.", false},
    {"Kelebekler uçar.", true},
    {"Çimen yeşildir.", true},
    {"Kedilerin dört bacağı vardır.", true},
    {"Kışın hava soğuktur.", true},
    {"Tavuklar yumurta yapar.", true},
    {"Deniz suyu tatlıdır.", false},
    {"Kaplumbağa çok hızlı koşar.", false},
    {"Dişlerimizi her gün fırçalarız.", true},
    {"Gökkuşağının renkleri vardır.", true},
    {"Kare yuvarlaktır.", false},
};

}  // namespace

/// The fact cards: a true-or-false sentence; either answer brings the next card.
void build_CardsFacts(engine::Scene& scene) {
    const ui::Theme& t = ui::theme();
    engine::GameObject& canvas = cards::card_canvas(scene);
    auto& manager = scene.create("cardsManager").add<games::cards::cardsManager>();
    // The manager gets its own copy, so whatever it does to its list leaves the constant table as
    // it is.
    manager.questions.assign(std::begin(kFacts), std::end(kFacts));
    manager.timeBetweenQuestions = 1;
    ui::text(scene, canvas, "Title", ui::anchor_top({0, -50}, {1400, 100}), "Doğru mu, yanlış mı?", 72,
             t.purple)
        .bold = true;
    ui::Image& card =
        ui::panel(scene, canvas, "FactCard", ui::anchor_center({0, 80}, {1300, 420}), t.panel, t.radius);
    card.drop_shadow = true;
    // Empty until the manager fills it. The insets leave 1180 by 340 of the 1300 by 420 card, so
    // long sentences at size 80 depend on the wrapping set below.
    manager.factText =
        &ui::text(scene, card.object(), "factText", ui::stretch({60, 40, 60, 40}), "", 80, t.text);
    manager.factText->wrap = true;
    manager.factText->bold = true;
    // Centred at -300 and 300 with a width of 460, the two answers are 140 apart.
    ui::button(scene, canvas, "UserSelectTrue", ui::anchor_bottom({-300, 150}, {460, 160}), "Doğru", t.green)
        .on_click(manager, "UserSelectTrue");
    ui::button(scene, canvas, "UserSelectFalse", ui::anchor_bottom({300, 150}, {460, 160}), "Yanlış", t.red)
        .on_click(manager, "UserSelectFalse");
    // Unlike in build_Cards1, no game is set on this component, since this scene has no
    // cardsManager1.
    auto& screens = scene.create("CardScreens").add<games::cards::CardScreens>();
    ui::hold_button(scene, canvas, "OpenCards1", ui::anchor_top_left({30, -30}, {330, 130}), "Kart Oyunu",
               t.orange)
        .on_confirm(screens, "OpenCards1");
}

}  // namespace scenes
