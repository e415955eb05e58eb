/*
 * Assembles the scene of the card question game and wires it to one cardsManager1. Each row of two
 * tables becomes a card stack, a sound and a panel of touch areas, and the manager gets them as
 * Question1 entries holding pointers. A touch on the right card goes to the manager, a touch on
 * another to a WrongChoice of its own that shares the PlayerData. Manager and PlayerData have to
 * exist before the helpers run, since these bind buttons to them. The top bar, home panel, guide
 * video and end screen likewise leave pointers in the manager.
 */
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "entry/ButtonCode.h"
#include "games/cards/CardScreens.h"
#include "games/cards/CardTable.h"
#include "games/cards/WrongChoice.h"
#include "presentation/WrongSign.h"
#include "games/cards/cardsManager1.h"
#include "games/cards/makeTrue.h"
#include "platform/audio/Sound.h"
#include "platform/engine/Scene.h"
#include "platform/services/Assets.h"
#include "platform/ui/AdultGate.h"
#include "platform/ui/Builders.h"
#include "platform/ui/HoldToConfirm.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "presentation/PromptRepeat.h"
#include "records/PlayerData.h"
#include "research/EventCodes.h"
#include "scenes/SceneCatalog.h"
#include "scenes/cards/CardPieces.h"
#include "scenes/kit/Celebration.h"
#include "scenes/kit/MenuKit.h"

namespace scenes {

namespace {

using games::cards::cardsManager1;
using games::cards::Question1;

/// The choices of a question: a touch area over each card, the right one bound to the
/// controller, the others shaking their card.
void add_choices(engine::Scene& scene, engine::GameObject& panel, const games::cards::CardTableRow& row,
                 const std::array<engine::GameObject*, 4>& cards, cardsManager1& manager,
                 records::PlayerData& pd) {
    // row.right counts from zero: with 2, the third card gets the manager's handler and cards 0, 1
    // and 3 get a WrongChoice each.
    for (int i = 0; i < 4; ++i) {
        const bool right = i == row.right;
        // Alpha 0 keeps the area invisible. It is a child of the question's panel, not of the
        // card, so it must take the card's own slot and size to cover it.
        engine::GameObject& choice =
            ui::panel(scene, panel, right ? "TrueOptionClicked" : "onClickWrong",
                      ui::anchor_center(cards::card_slot(i), cards::kCardSize), {1, 1, 1, 0})
                .object();
        ui::Button& button = ui::button_on(choice);
        if (right) {
            button.on_click(manager, "TrueOptionClicked");
        } else {
            auto& wrong = choice.add<games::cards::WrongChoice>();
            wrong.wb = cards[static_cast<std::size_t>(i)];
            wrong.playerData = &pd;
            // Coded by the same function as right_answer in build_set, so that wrong and right
            // answers can be compared.
            wrong.answer = research::event_code::card(row.pictures[static_cast<std::size_t>(i)]);
            button.on_click(wrong, "onClickWrong");
            // A second handler on the same button, so one touch both runs onClickWrong and shows
            // the sign.
            button.on_click(presentation::add_wrong_sign(scene, choice), "Show");
        }
    }
}

/// The question's clip name and its four pictures in the table's order: the same on every
/// layout and in every language.
std::string card_stimulus(const games::cards::CardTableRow& row) {
    std::vector<std::string_view> pictures(row.pictures.begin(), row.pictures.end());
    return research::event_code::card_question(row.voice, pictures);
}

// Makes one question per table row, in the table's order; a table without rows gives an empty set.
// The objects go into the scene at once, while the returned entries only point to them.
std::vector<Question1> build_set(engine::Scene& scene, engine::GameObject& canvas, const std::string& table,
                                 cardsManager1& manager, records::PlayerData& pd) {
    std::vector<Question1> set;
    for (const auto& row : games::cards::read_card_table(engine::asset_path("cards/" + table))) {
        // card_stack fills this array in picture order, so it has to run before card1 to card4 are
        // set and before add_choices reads the array.
        std::array<engine::GameObject*, 4> cards{};
        Question1 question;
        question.stacks = &cards::card_stack(scene, canvas, "Stack " + row.voice, row.pictures, cards);
        question.card1 = cards[0];
        question.card2 = cards[1];
        question.card3 = cards[2];
        question.card4 = cards[3];
        question.stimulus = card_stimulus(row);
        question.right_answer = research::event_code::card(row.pictures[static_cast<std::size_t>(row.right)]);
        question.Audio =
            &scene.create("Audio " + row.voice).add<engine::Sound>("voices/cards/" + row.voice + ".ogg");
        engine::GameObject& panel = ui::element(scene, canvas, "Panel " + row.voice, ui::stretch());
        cards::question_banner(scene, panel, row.text);
        add_choices(scene, panel, row, cards, manager, pd);
        // Starts hidden; the PromptRepeat of build_Cards1 takes an active panel as the sign that
        // its question is being asked.
        panel.set_active(false);
        question.panels = &panel;
        // The entry is copied here, so a field set after this line would not reach the manager.
        set.push_back(question);
    }
    return set;
}

void add_top_bar(engine::Scene& scene, engine::GameObject& canvas, cardsManager1& manager) {
    const ui::Theme& t = ui::theme();
    // The same two buttons, in the same places and colours, as in every game.
    ui::hold_button(scene, canvas, "RouterCardsButton", ui::anchor_top_left({28, -22}, {300, 120}), "☰ Menü",
                    t.purple)
        .on_confirm(manager, "RouterCardsButton");
    ui::button(scene, canvas, "HomePanelOpen", ui::anchor_top_left({350, -22}, {120, 120}), "⌂", t.blue)
        .on_click(manager, "HomePanelOpen");

    ui::Image& progress =
        ui::panel(scene, canvas, "Progress", ui::anchor_top({60, -22}, {720, 120}), t.panel, 60);
    progress.drop_shadow = true;
    ui::text(scene, progress.object(), "QuestionLabel", ui::anchor_left({40, 0}, {140, 80}), "Soru", 46,
             t.text);
    // The number ends where the slash begins, so two digits never run into it.
    manager.countText = &ui::text(scene, progress.object(), "countText", ui::anchor_left({160, 0}, {100, 90}),
                                  "1", 64, t.purple);
    manager.countText->bold = true;
    // The number's box runs from 160 to 260 and the slash's box starts at 268, so right alignment
    // keeps the gap at 8 units for one digit or two.
    manager.countText->align = ui::HAlign::Right;
    // The thirteen is plain text here and in the end screen's message, while the slider takes
    // kAnswersToFinish; a change to one needs the others changed by hand.
    ui::text(scene, progress.object(), "OfAll", ui::anchor_left({268, 0}, {100, 80}), "/ 13", 46, t.text)
        .align = ui::HAlign::Left;
    manager.countSlider =
        &ui::slider(scene, progress.object(), "countSlider", ui::anchor_right({-40, 0}, {290, 60}), 0,
                    cardsManager1::kAnswersToFinish, 1);
    manager.countSlider->whole_numbers = true;
    // Display only: a child's drag must not move the progress.
    manager.countSlider->interactable = false;

    // Built in full although it ends up hidden, so that timeText and touchText still point to real
    // labels.
    ui::Image& stats =
        ui::panel(scene, canvas, "Stats", ui::anchor_top_right({-28, -22}, {330, 120}), t.panel, 40);
    stats.drop_shadow = true;
    manager.timeText = &ui::text(scene, stats.object(), "timeText", ui::anchor_top({0, -12}, {300, 56}),
                                 "Süre:0", 42, t.text);
    ui::text(scene, stats.object(), "TouchLabel", ui::anchor_bottom_left({20, 12}, {190, 50}), "Dokunuş:", 34,
             t.text);
    manager.touchText = &ui::text(scene, stats.object(), "touchText",
                                  ui::anchor_bottom_right({-20, 12}, {100, 50}), "0", 38, t.blue);
    manager.touchText->bold = true;
    // Seconds and touches are for the records and the data screen, not for the child.
    stats.object().set_active(false);
}

/// The home panel: leave for the entry screen, start over, visit the other card screens,
/// go on playing, or quit.
void add_home_panel(engine::Scene& scene, engine::GameObject& canvas, cardsManager1& manager) {
    const ui::Theme& t = ui::theme();
    engine::GameObject& home = ui::panel(scene, canvas, "homePanel", ui::stretch(), t.shade).object();
    ui::Image& card =
        ui::panel(scene, home, "HomeCard", ui::anchor_center({}, {1100, 820}), t.panel, t.radius);
    card.drop_shadow = true;
    ui::text(scene, card.object(), "Title", ui::anchor_top({0, -40}, {1000, 100}), "Ne yapmak istersin?", 64,
             t.purple)
        .bold = true;
    auto& restart = card.object().add<games::cards::makeTrue>();
    restart.Cm = &manager;
    auto& screens = card.object().add<games::cards::CardScreens>();
    screens.game = &manager;
    // Centres of the two button columns: at a width of 470 they span -495 to -25 and 25 to 495,
    // which leaves 50 between them and stays inside the card's 550 on either side.
    const float left = -260, right = 260;
    ui::button(scene, card.object(), "HomePanelClose", ui::anchor_center({left, 170}, {470, 120}), "Devam Et",
               t.green)
        .on_click(manager, "HomePanelClose");
    // The operation has the same name as the right card's, but here it goes to makeTrue, which
    // reaches the game through Cm.
    ui::hold_button(scene, card.object(), "TrueOptionClicked", ui::anchor_center({right, 170}, {470, 120}),
                    "Baştan Başla", t.blue)
        .on_confirm(restart, "TrueOptionClicked");
    ui::hold_button(scene, card.object(), "OpenCardShow", ui::anchor_center({left, 20}, {470, 120}),
                    "Kart Gösterisi", t.pink)
        .on_confirm(screens, "OpenCardShow");
    ui::hold_button(scene, card.object(), "OpenFactCards", ui::anchor_center({right, 20}, {470, 120}),
                    "Bilgi Kartları", t.orange)
        .on_confirm(screens, "OpenFactCards");
    ui::hold_button(scene, card.object(), "OpenStarBoard", ui::anchor_center({left, -130}, {470, 120}),
                    "Yıldız Panosu", t.yellow)
        .on_confirm(screens, "OpenStarBoard");
    ui::hold_button(scene, card.object(), "GoHome", ui::anchor_center({right, -130}, {470, 120}), "Ana Sayfa",
                    t.purple)
        .on_confirm(manager, "GoHome");
    // Quitting the application asks first: a child must not end it with one touch.
    auto& exit = scene.create("ButtonCode").add<entry::ButtonCode>();
    ui::button(scene, card.object(), "ExitButtonClick", ui::anchor_center({0, -290}, {470, 110}), "Çıkış",
               t.red)
        .on_click(ui::adult_gate(scene).guard(exit, "ExitButtonClick"));
    home.set_active(false);
    manager.homePanel = &home;
    // The confirmation is a child of the canvas rather than of the home panel, so hiding that
    // panel does not hide it.
    exit.Eexit = &kit::exit_confirmation(scene, canvas, exit, &manager);
}

}  // namespace

/// The Cards controller hides its guide's frame this long after starting the video.
constexpr double kCardsGuideShown = 3;

void build_Cards1(engine::Scene& scene) {
    engine::GameObject& canvas = cards::card_canvas(scene);
    auto& manager = scene.create("cardsManager1").add<cardsManager1>();
    auto& pd = scene.create("PlayerData").add<records::PlayerData>();
    pd.wrong = &scene.create("WrongSound").add<engine::Sound>("sounds/wrong.ogg");
    manager.pd = &pd;
    manager.trueClickSound = &scene.create("TrueSound").add<engine::Sound>("sounds/right.ogg");
    manager.timeBetweenQuestions = 1;
    manager.timeScale = 1;

    manager.questions = build_set(scene, canvas, "questions1.tsv", manager, pd);
    manager.questions_new = build_set(scene, canvas, "questions2.tsv", manager, pd);
    add_top_bar(scene, canvas, manager);

    const auto guide =
        kit::add_guide_video(scene, canvas, ui::anchor_bottom_left({30, 30}, {340, 340}), kCardsGuideShown);
    manager.videoManager = guide.manager;
    manager.videoFrame = guide.frame;
    const auto end = kit::add_end_screen(scene, canvas, "Tebrikler!", "On üç soruyu bildin!");
    manager.BitisEkrani = end.panel;
    manager.Balloons = end.balloons;
    manager.endClaps = end.applause;
    manager.confetti = &kit::add_confetti(scene, canvas);
    add_home_panel(scene, canvas, manager);

    auto& repeat = scene.create("PromptRepeat").add<presentation::PromptRepeat>();
    // Looked up anew at each call, so the repeat follows the current question. It gives null when
    // no question is asked, its panel is missing or hidden, or the game is over. The manager is
    // captured by reference and has to live as long as this component.
    repeat.prompt = [&manager]() -> engine::Sound* {
        Question1* asked = manager.mode_question();
        // An active end screen silences the prompt even if the last question's panel is still
        // active; without an end screen the game counts as not over.
        const bool over = manager.BitisEkrani && manager.BitisEkrani->active_self();
        return asked && asked->panels && asked->panels->active_self() && !over ? asked->Audio : nullptr;
    };
}

}  // namespace scenes
