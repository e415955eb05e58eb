/*
 * Builds the start screen, where the child's details are entered, a guide is chosen, consent is
 * given or declined and the supervisor can sign in. One entry::canvasAnim component runs it all:
 * build_Entry creates it first, and each helper then builds a part of the screen, stores the
 * widgets the component needs in its fields and wires the buttons to its methods by name. Those
 * names are plain strings, so renaming a method means changing them here too. Accepting the policy
 * and opening the supervisor's sign-in are wired through the adult gate. The level changer comes
 * last and shares its data store with the component.
 */
#include "entry/LevelChanger.h"
#include "entry/canvasAnim.h"
#include "platform/audio/Sound.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/ui/AdultGate.h"
#include "platform/ui/Builders.h"
#include "platform/ui/HoldToConfirm.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"
#include "presentation/VideoManager.h"
#include "scenes/SceneCatalog.h"
#include "scenes/SceneChangers.h"
#include "scenes/kit/Celebration.h"
#include "scenes/kit/CodeField.h"
#include "scenes/kit/MenuKit.h"

namespace scenes {

namespace {

using engine::GameObject;
using engine::Scene;

/// Where the guide's video shows: the left column, clear of the form on the right.
const ui::Rect kGuideArea = ui::anchor_left({60, -60}, {600, 600});

// For texts of more than one line; wrapping keeps a paragraph inside the width of its rectangle.
ui::Text& body_text(Scene& scene, GameObject& parent, std::string name, const ui::Rect& rect,
                    std::string content, float size) {
    ui::Text& label = ui::text(scene, parent, std::move(name), rect, std::move(content), size);
    label.wrap = true;
    return label;
}

// y is measured from the card's top edge with up as positive, so callers pass a negative value:
// -24 puts the heading 24 units down.
ui::Text& heading(Scene& scene, GameObject& parent, std::string content, float y, engine::Color color) {
    ui::Text& label = ui::text(scene, parent, "Heading", ui::anchor_top({0, y}, {1100, 100}),
                               std::move(content), ui::theme().title_size, color);
    label.bold = true;
    return label;
}

/// A label on the left of a form row.
void row_label(Scene& scene, GameObject& form, std::string name, std::string content, float x, float y) {
    // The width of 240 fits the form's columns: a label at x = 50 ends at 290, where the name,
    // info and sex fields begin.
    ui::Text& label = ui::text(scene, form, std::move(name), ui::anchor_top_left({x, y}, {240, 110}),
                               std::move(content), ui::theme().body_size);
    label.align = ui::HAlign::Left;
    label.bold = true;
}

/// The left column before a guide shows: the four games' pictures.
void games_card(Scene& scene, GameObject& canvas) {
    // Uses the same rectangle as the guide video that build_Entry adds later, so a change of
    // kGuideArea moves both together.
    ui::Image& card =
        ui::panel(scene, canvas, "GamesCard", kGuideArea, ui::theme().panel, ui::theme().radius);
    card.drop_shadow = true;
    // The order here is the order on the card, row by row: shapes and cards above, throwing and
    // emotions below. The loop counts to 4, so it must change along with this list.
    const kit::Game games[] = {kit::Game::Shapes, kit::Game::Cards, kit::Game::Throwing, kit::Game::Emotions};
    for (int i = 0; i < 4; ++i) {
        // Even positions go left and odd ones right, the first two into the upper row. Position 2,
        // for example, gets x = -140 and y = -140.
        const float x = (i % 2 == 0) ? -140.f : 140.f;
        const float y = (i < 2) ? 120.f : -140.f;
        // Icon and word are offset from the same cell centre: in the upper row (y = 120) the
        // icon's centre is at 140 and the word's at 20.
        ui::image(scene, card.object(), "GameIcon", ui::anchor_center({x, y + 20}, {190, 190}),
                  kit::look_of(games[i]).icon)
            .raycast_target = false;
        ui::text(scene, card.object(), "GameWord", ui::anchor_center({x, y - 100}, {260, 60}),
                 kit::look_of(games[i]).word, 40)
            .bold = true;
    }
}

void form(Scene& scene, GameObject& canvas, entry::canvasAnim& entry) {
    const ui::Theme& t = ui::theme();
    ui::Image& card =
        ui::panel(scene, canvas, "Form", ui::anchor_right({-60, -60}, {1120, 820}), t.panel, t.radius);
    card.drop_shadow = true;
    GameObject& f = card.object();
    heading(scene, f, "Tanışalım!", -24, t.purple);

    row_label(scene, f, "NameLabel", "Adı", 50, -140);
    ui::InputField& name =
        ui::input_field(scene, f, "inputField", ui::anchor_top_left({290, -140}, {780, 110}), "Çocuğun adı");
    // Bounds the length of a name while it is being typed.
    name.character_limit = 40;
    name.on_end_edit(entry, "OnEnd");
    // The component is given the text inside the field, not the field itself, so it works with
    // what the field displays. The info field and the supervisor's code are handed over the same
    // way.
    entry.inputField = name.text_component;

    row_label(scene, f, "InfoLabel", "Bilgi", 50, -280);
    ui::InputField& info =
        ui::input_field(scene, f, "inputFieldInfo", ui::anchor_top_left({290, -280}, {780, 110}),
                        "Sınıf, okul ya da not (isteğe bağlı)");
    info.character_limit = 120;  // a class, a school or a short note; reports carry it on one line
    info.on_end_edit(entry, "AdditionalOnEnd");
    entry.inputFieldInfo = info.text_component;

    row_label(scene, f, "SexLabel", "Cinsiyet", 50, -420);
    // Position 0 is "-", so an untouched dropdown stands for no choice; "Kız" is 1 and "Erkek" is
    // 2. Keep the order if positions are read anywhere.
    entry.dSex =
        &ui::dropdown(scene, f, "dSex", ui::anchor_top_left({290, -420}, {300, 110}), {"-", "Kız", "Erkek"});
    row_label(scene, f, "AgeLabel", "Yaş", 680, -420);
    // Here too "-" comes first, so the position is not the age: position 1 is age 3 and position
    // 11 is age 13, always two less than the age.
    entry.dAge = &ui::dropdown(scene, f, "dAge", ui::anchor_top_left({810, -420}, {260, 110}),
                               {"-", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13"});

    // The welcome and the name prompt share one place; only one of them ever shows.
    const ui::Rect message = ui::anchor_top({0, -560}, {1000, 90});
    ui::Image& welcome = ui::panel(scene, f, "welcome", message, {0.85f, 0.96f, 0.86f, 1}, t.radius * 0.6f);
    // The component gets the text as well as the panel around it, so it can change the greeting as
    // well as show it. The name prompt below has a fixed text, so its panel is enough.
    entry.welcomeText = &ui::text(scene, welcome.object(), "Text", ui::stretch({20, 0, 20, 0}), "Hoş geldin!",
                                  t.body_size * 1.1f, ui::shaded(t.green, 0.7f));
    entry.welcomeText->bold = true;
    // Both messages start hidden, since they lie on top of each other. Showing one must go with
    // hiding the other.
    welcome.object().set_active(false);
    entry.welcome = &welcome.object();
    ui::Image& prompt = ui::panel(scene, f, "isimGir", message, {1.0f, 0.92f, 0.80f, 1}, t.radius * 0.6f);
    ui::text(scene, prompt.object(), "Text", ui::stretch({20, 0, 20, 0}), "Önce adını yazar mısın?",
             t.body_size * 1.1f, ui::shaded(t.orange, 0.75f))
        .bold = true;
    prompt.object().set_active(false);
    entry.isimGir = &prompt.object();

    ui::button(scene, f, "oynaTiklandi", ui::anchor_bottom({0, 36}, {520, 140}), "Oyna!", t.green)
        .on_click(entry, "oynaTiklandi");
}

// Shows two large cards, one for each guide, built by the same loop from a small table. The whole
// card is the button, and both buttons are also kept in the component's fields.
void guide_choice(Scene& scene, GameObject& canvas, entry::canvasAnim& entry) {
    const ui::Theme& t = ui::theme();
    ui::Image& card = kit::modal(scene, canvas, "GuidePanel", {1300, 800});
    heading(scene, card.object(), "Rehberini seç!", -40, t.purple);
    struct Choice {
        // Serves twice: as the name of the card's object and as the method called on the component
        // when the card is clicked.
        const char* operation;
        const char* picture;
        const char* word;
        engine::Color color;
        // Besides placing the card, its sign decides which field gets the button: below 0 is
        // guideGirl, otherwise guideBoy. Swapping the two cards' sides would therefore swap the
        // fields as well, unless that test changes too.
        float x;
    };
    const Choice choices[] = {{"GirlClicked", "images/guide_girl.png", "Kız rehber", t.pink, -290},
                              {"BoyClicked", "images/guide_boy.png", "Erkek rehber", t.blue, 290}};
    for (const Choice& choice : choices) {
        ui::Image& face =
            ui::panel(scene, card.object(), choice.operation, ui::anchor_center({choice.x, -60}, {480, 560}),
                      choice.color, t.radius * 1.4f);
        face.drop_shadow = true;
        ui::Button& button = ui::button_on(face.object()).on_click(entry, choice.operation);
        // A corner radius of 200 on a square of 400 makes a full circle. Disc and picture let
        // touches through, so a finger on the portrait still presses the card.
        ui::Image& disc = ui::panel(scene, face.object(), "PictureBack", ui::anchor_top({0, -30}, {400, 400}),
                                    {1, 1, 1, 0.92f}, 200);
        disc.raycast_target = false;
        ui::image(scene, disc.object(), "Picture", ui::anchor_center({}, {370, 370}), choice.picture)
            .raycast_target = false;
        ui::Text& word = ui::text(scene, face.object(), "Text", ui::anchor_bottom({0, 24}, {460, 100}),
                                  choice.word, t.button_size, t.on_colour);
        word.bold = true;
        word.shadow = true;
        (choice.x < 0 ? entry.guideGirl : entry.guideBoy) = &button;
    }
    // kit::modal returns the inner card, so the step to the parent is needed to get the whole
    // panel. With the card alone, hiding it would leave its surroundings on the screen.
    entry.GuidePanel = &card.object().transform().parent()->object();
}

// Asks for consent before the child plays. All three buttons call the component, but just the
// accepting one goes through the adult gate; reading the details and declining are open to anyone.
void policy(Scene& scene, GameObject& canvas, entry::canvasAnim& entry) {
    const ui::Theme& t = ui::theme();
    ui::Image& card = kit::modal(scene, canvas, "policyPanel", {1400, 940});
    heading(scene, card.object(), "Veli ve öğretmen onayı", -40, t.purple);
    body_text(scene, card.object(), "PolicyText", ui::anchor_top({0, -160}, {1240, 440}),
              "Bu oyun bir araştırmanın parçasıdır. Çocuk oynarken doğru ve yanlış hamleleri, ekrana dokunma "
              "sayısı ve oyun süreleri bu cihazda kaydedilir. Kayıt için çocuğun adı, yaşı ve cinsiyeti "
              "istenir.\n\n"
              "Kayıtlar yalnızca araştırma amacıyla kullanılır. Gözetmen kayıtları görebilir, rapor olarak "
              "gönderebilir ve silebilir.",
              t.body_size)
        .align = ui::HAlign::Left;
    ui::button(scene, card.object(), "Policy", ui::anchor_bottom({0, 210}, {420, 100}), "Ayrıntılar", t.blue)
        .on_click(entry, "Policy");
    // The two answers alike in size and weight: declining is as plain a choice as accepting.
    ui::button(scene, card.object(), "PolicyDeclined", ui::anchor_bottom({-320, 50}, {600, 130}),
               "Kabul etmiyorum", t.red)
        .on_click(entry, "PolicyDeclined");
    // guard wraps the call to PolicyAccepted. Wiring the button straight to the component, as for
    // the decline button, would let a child give the consent.
    ui::button(scene, card.object(), "PolicyAccepted", ui::anchor_bottom({320, 50}, {600, 130}),
               "Kabul ediyorum", t.green)
        .on_click(ui::adult_gate(scene).guard(entry, "PolicyAccepted"));
    entry.policyPanel = &card.object().transform().parent()->object();
}

// The panel for a refused consent. Its single button leads back to the start, so there is no way
// from here into the games.
void policy_declined(Scene& scene, GameObject& canvas, entry::canvasAnim& entry) {
    const ui::Theme& t = ui::theme();
    ui::Image& card = kit::modal(scene, canvas, "policyDeclined", {1200, 640});
    heading(scene, card.object(), "Onay verilmedi", -40, t.purple);
    body_text(scene, card.object(), "DeclinedText", ui::anchor_top({0, -170}, {1060, 240}),
              "Veli ya da öğretmen onayı olmadan çocuk oyuna katılamaz. Çocuk hakkında hiçbir bilgi "
              "kaydedilmedi.",
              t.body_size);
    ui::button(scene, card.object(), "ReturnToStart", ui::anchor_bottom({0, 50}, {520, 130}), "Başa dön",
               t.blue)
        .on_click(entry, "ReturnToStart");
    // The field gets the panel that belongs to the card, not the card, as the other modal fields
    // do.
    entry.policyDeclined = &kit::modal_panel(card);
}

// The supervisor's panel: a code field and, below it, shortcuts into two of the games. The panel
// is reached through the button in build_Entry, which has the adult gate in front.
void supervisor(Scene& scene, GameObject& canvas, entry::canvasAnim& entry) {
    const ui::Theme& t = ui::theme();
    ui::Image& card = kit::modal(scene, canvas, "sifrePanel", {1100, 860});
    heading(scene, card.object(), "Gözetmen girişi", -40, t.purple);
    ui::text(scene, card.object(), "Hint", ui::anchor_top({0, -140}, {1000, 60}),
             "Gözetmen kodunu yazıp Enter'a basın.", t.body_size * 0.85f);
    ui::InputField& code = kit::code_field(scene, card, -215);
    // There is no button to submit the code: the end of editing is what calls OnEndSifre, as the
    // hint above the field tells the user.
    code.on_end_edit(entry, "OnEndSifre");
    entry.inputSifre = code.text_component;
    ui::text(scene, card.object(), "ShortcutsLabel", ui::anchor_top({0, -480}, {1000, 60}),
             "Doğrudan bir oyuna git:", t.body_size * 0.85f);
    ui::button(scene, card.object(), "OpenMatch", ui::anchor_top({-230, -550}, {420, 124}), "Şekiller",
               t.orange)
        .on_click(entry, "OpenMatch");
    ui::button(scene, card.object(), "Scene360", ui::anchor_top({230, -550}, {420, 124}), "Fırlatma", t.green)
        .on_click(entry, "Scene360");
    ui::button(scene, card.object(), "SifrePanelKapat", ui::anchor_bottom({0, 40}, {360, 124}), "Kapat",
               t.red)
        .on_click(entry, "SifrePanelKapat");
    entry.sifrePanel = &card.object().transform().parent()->object();
}

// Each voice gets an object of its own at scene level, so it does not depend on a panel that may
// be hidden while the voice is still speaking.
void sounds(Scene& scene, entry::canvasAnim& entry) {
    entry.girlWelcomeSound = &scene.create("girlWelcomeSound").add<engine::Sound>("voices/girl_welcome.ogg");
    entry.girlClicked = &scene.create("girlClicked").add<engine::Sound>("voices/girl_clicked.ogg");
    entry.boyClicked = &scene.create("boyClicked").add<engine::Sound>("voices/boy_clicked.ogg");
}

}  // namespace

void build_Entry(engine::Scene& scene) {
    const ui::Theme& t = ui::theme();
    // Must exist before any helper runs, since they all store pointers in it or wire buttons to
    // it.
    auto& entry = scene.create("canvasAnim").add<entry::canvasAnim>();
    GameObject& canvas = kit::screen_canvas(scene);
    kit::title_band(scene, canvas, "Oyun Laboratuvarı", t.purple);
    kit::exit_button(scene, canvas, entry);

    games_card(scene, canvas);
    kit::GuideVideo guide = kit::add_guide_video(scene, canvas, kGuideArea);
    entry.videoManager = guide.manager;
    entry.videoFrame = guide.frame;
    // Here the guide's answer to the choice is still speaking when the video starts: the
    // video shows the guide without its greeting, so only one voice is heard.
    guide.manager->audioSource->volume = 0;
    // Both voices are muted, because the guide is not chosen yet while the screen is being built.
    // The audio sources are used right here, so add_guide_video must have set them before it
    // returns.
    guide.manager->audioSourceBoy->volume = 0;
    form(scene, canvas, entry);
    // The adult gate stands before the code panel, so a child's tap on this button does not lead
    // straight to the code field.
    ui::button(scene, canvas, "GozetmenClick", ui::anchor_bottom_left({60, 40}, {300, 100}), "Gözetmen",
               ui::shaded(t.blue, 0.85f))
        .on_click(ui::adult_gate(scene).guard(entry, "GozetmenClick"));

    guide_choice(scene, canvas, entry);
    policy(scene, canvas, entry);
    policy_declined(scene, canvas, entry);
    supervisor(scene, canvas, entry);
    entry.Eexit = &kit::exit_confirmation(scene, canvas, entry);
    sounds(scene, entry);

    entry::LevelChanger& changer = add_level_changer(scene, kit::fade_overlay(scene));
    entry.changer = &changer;
    // Takes the changer's own store instead of making a second one, so what the form writes is
    // what the changer sees.
    entry.storeData = changer.storeData;
}

}  // namespace scenes
