/*
 * Builds the game in which a child hears an emotion named and touches the face that shows it.
 * build_Emotions creates the recorder and the ManagerEmotions component first, because the later
 * steps store their widgets in the manager's fields and wire buttons to its methods by name. The
 * question pages come from a TSV file; each is built hidden and handed over as an EmotionStack
 * entry, and right and wrong faces carry different components. The prompt repeater looks up the
 * manager's current page whenever it is asked, so it follows the game without being told of a
 * change.
 */
#include <string>

#include "games/emotions/EmotionPanels.h"
#include "games/emotions/Emotion_False.h"
#include "games/emotions/Emotion_True.h"
#include "games/emotions/GentleShake.h"
#include "presentation/WrongSign.h"
#include "games/emotions/ManagerEmotions.h"
#include "games/emotions/WrongClickEmotion.h"
#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/services/Assets.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/AdultGate.h"
#include "platform/ui/Builders.h"
#include "platform/ui/HoldToConfirm.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "presentation/PromptRepeat.h"
#include "records/Guide.h"
#include "records/EmotionData.h"
#include "records/Keys.h"
#include "research/EventCodes.h"
#include "scenes/kit/Celebration.h"

namespace scenes {

namespace {

using games::emotions::ManagerEmotions;
using games::emotions::PanelDescription;

// The question pages derive their top inset from this as well (120 + 50 = 170), so a taller bar
// pushes them down with it. The bar hangs 22 below the top and ends at 142, which leaves a gap of
// 28.
constexpr float kTopBarHeight = 120;
constexpr float kFaceGap = 48;

/// "mutlu" → "Mutlu", for the instruction line (Turkish letters are two bytes in UTF-8;
/// the asked words start with a plain letter or one of these).
std::string capitalised(const std::string& word) {
    // Has to be tried before the plain letters: "i" must become "İ", while the a to z step further
    // down would turn it into "I".
    static const std::pair<const char*, const char*> turkish[] = {
        {"ü", "Ü"}, {"ş", "Ş"}, {"ö", "Ö"}, {"ç", "Ç"}, {"ğ", "Ğ"}, {"ı", "I"}, {"i", "İ"}};
    // Removes as many bytes as the matched letter has: "üzgün" loses the two bytes of "ü" and gets
    // "Ü" in front, while a leading "i" is one byte. A fixed length would leave half a letter
    // behind or eat the next one.
    for (auto [lower, upper] : turkish)
        if (word.rfind(lower, 0) == 0) return upper + word.substr(std::char_traits<char>::length(lower));
    std::string out = word;
    // An empty word, or one that starts with anything but a to z, comes back unchanged.
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

// The clouds are pure decoration: none of them takes touches, so a finger on one still reaches
// whatever shares its place.
void add_clouds(engine::Scene& scene, engine::GameObject& canvas) {
    const engine::Color cloud{1, 1, 1, 0.45f};
    ui::panel(scene, canvas, "Cloud", ui::anchor_top_left({-60, -210}, {360, 120}), cloud, 60)
        .raycast_target = false;
    ui::panel(scene, canvas, "Cloud", ui::anchor_top_right({40, -320}, {420, 130}), cloud, 65)
        .raycast_target = false;
    ui::panel(scene, canvas, "Cloud", ui::anchor_bottom_left({140, -40}, {520, 140}), cloud, 70)
        .raycast_target = false;
}

/// Menu button, help button, question number with its progress bar, and the touch count
/// (kept hidden).
void add_top_bar(engine::Scene& scene, engine::GameObject& canvas, ManagerEmotions& manager) {
    const auto& t = ui::theme();
    // Leaving needs a hold, so it is wired with on_confirm, where the help button beside it
    // answers a plain click.
    ui::hold_button(scene, canvas, "RouterEmotionsButton", ui::anchor_top_left({28, -22}, {300, kTopBarHeight}),
                    "☰ Menü", t.purple)
        .on_confirm(manager, "RouterEmotionsButton");
    ui::button(scene, canvas, "HomePanelOpen",
               ui::anchor_top_left({350, -22}, {kTopBarHeight, kTopBarHeight}), "?", t.blue)
        .on_click(manager, "HomePanelOpen");

    auto& progress = ui::panel(scene, canvas, "Progress", ui::anchor_top({0, -22}, {760, kTopBarHeight}),
                               t.panel, t.radius);
    progress.drop_shadow = true;
    ui::text(scene, progress.object(), "QuestionLabel", ui::anchor_left({30, 0}, {140, 80}), "Soru",
             t.body_size);
    auto& badge =
        ui::panel(scene, progress.object(), "CountBadge", ui::anchor_left({170, 0}, {96, 96}), t.orange, 48);
    manager.countText = &ui::text(scene, badge.object(), "countText", ui::stretch(), "1", 56, t.on_colour);
    manager.countText->bold = true;
    // Starts at 1 to agree with the "1" in the badge, and ends one past kAnswersToWin.
    auto& slider = ui::slider(scene, progress.object(), "countSlider", ui::anchor_right({-36, 0}, {440, 56}),
                              0, ManagerEmotions::kAnswersToWin + 1, 1);
    slider.whole_numbers = true;
    slider.interactable = false;  // it only shows progress
    slider.fill_color = t.green;
    manager.countSlider = &slider;

    auto& touches = ui::panel(scene, canvas, "Touches",
                              ui::anchor_top_right({-28, -22}, {340, kTopBarHeight}), t.panel, t.radius);
    touches.drop_shadow = true;
    ui::text(scene, touches.object(), "TouchLabel", ui::anchor_left({24, 0}, {170, 70}), "Dokunuş", 36,
             t.placeholder);
    // The manager gets this pointer even though the panel around it is hidden below, so the count
    // can be written without being shown.
    manager.touchText =
        &ui::text(scene, touches.object(), "touchText", ui::anchor_right({-24, 0}, {120, 80}), "0", 52);
    manager.touchText->bold = true;
    // The count is for the records and the data screen, not for the child.
    touches.object().set_active(false);
    manager.touchText->align = ui::HAlign::Right;
}

void add_face(engine::Scene& scene, engine::GameObject& row, const games::emotions::FaceDescription& face,
              const ui::Rect& where, ManagerEmotions& manager, records::EmotionData& ed) {
    const auto& t = ui::theme();
    auto& card = ui::panel(scene, row, face.asked ? "TrueClicked" : "onClickWrong", where, t.field, t.radius);
    card.drop_shadow = true;
    // The card is the button, not the picture. The picture lets touches through, so a finger on
    // the face reaches the card.
    ui::image(scene, card.object(), "Face", ui::stretch({18, 18, 18, 18}),
              "emotions/faces/" + face.picture + ".png")
        .raycast_target = false;
    ui::Button& button = ui::button_on(card.object());
    engine::GameObject& object = card.object();
    // The asked face gets a single listener and leaves here. Falling through would also give it
    // the wrong-answer components, and a right touch would shake the card and show the sign.
    if (face.asked) {
        auto& right = object.add<games::emotions::Emotion_True>();
        right.manager = &manager;
        // The answer is coded from the picture touched, while the page's stimulus is coded from
        // the voice heard. Both go through event_code::emotion, so they are in the same set of
        // codes.
        right.answer = research::event_code::emotion(face.picture);
        button.on_click(right, "TrueClicked");
        return;
    }
    object.add<games::emotions::Emotion_False>();
    auto& wrong = object.add<games::emotions::WrongClickEmotion>();
    // The wrong faces of all pages share the one recorder made in build_Emotions, which also holds
    // the sound for a wrong answer.
    wrong.ed = &ed;
    wrong.answer = research::event_code::emotion(face.picture);
    // One touch runs three listeners: the wrong answer itself, the shake and the sign.
    button.on_click(wrong, "onClickWrong");
    button.on_click(object.add<games::emotions::GentleShake>(), "Shake");
    button.on_click(presentation::add_wrong_sign(scene, object), "Show");
}

/// One question page: the question, the instruction and the faces in a row.
games::emotions::EmotionStack add_panel(engine::Scene& scene, engine::GameObject& canvas,
                                        const PanelDescription& description, int number,
                                        ManagerEmotions& manager, records::EmotionData& ed) {
    const auto& t = ui::theme();
    auto& page = ui::panel(scene, canvas, "panel" + std::to_string(number),
                           ui::stretch({60, kTopBarHeight + 50, 60, 40}), t.panel, t.radius * 1.5f);
    page.drop_shadow = true;
    auto& question = ui::text(scene, page.object(), "Question", ui::anchor_top({0, -30}, {1500, 110}),
                              "Hangisi " + description.asked + "?", t.title_size * 1.15f, t.purple);
    question.bold = true;
    ui::text(scene, page.object(), "Instruction", ui::anchor_top({0, -140}, {1500, 70}),
             capitalised(description.asked) + " olan yüze dokun.", t.body_size, t.text);

    const auto count = static_cast<float>(description.faces.size());
    // Four faces need the smaller size: 4 x 396 + 3 x 48 = 1728 fits the row of 1760, while 470
    // each would take 2024. Four is also the most that fits, so a longer row needs a third size.
    const float size = count > 3 ? 396 : 470;
    // The faces fill the space below the two text lines.
    auto& row = ui::element(scene, page.object(), "Faces", ui::anchor_center({0, -100}, {1760, size + 20}));
    for (std::size_t i = 0; i < description.faces.size(); ++i) {
        // Centres the faces around x = 0. Three faces step by 470 + 48 = 518 and stand at -518, 0
        // and 518; four step by 396 + 48 = 444 and stand at -666, -222, 222 and 666. A single face
        // stands at 0.
        const float x = (static_cast<float>(i) - (count - 1) / 2) * (size + kFaceGap);
        add_face(scene, row, description.faces[i], ui::anchor_center({x, 0}, {size, size}), manager, ed);
    }

    // The entry holds plain pointers to the page and its sounds, so it can be copied into the
    // stack but is valid just as long as the page lives.
    games::emotions::EmotionStack entry;
    entry.panel = &page.object();
    // Both guides' voices are attached to every page. Which one is heard is decided at playing
    // time, so the guide need not be known while the scene is built.
    entry.AudioKız = &page.object().add<engine::Sound>("voices/emotions/girl_" + description.voice + ".ogg");
    entry.AudioErkek = &page.object().add<engine::Sound>("voices/emotions/boy_" + description.voice + ".ogg");
    entry.stimulus = research::event_code::emotion(description.voice);
    // All pages fill the same area, so they start hidden. Nothing in this function shows the first
    // one; the manager gets the entries for that.
    page.object().set_active(false);
    return entry;
}

/// A short help card for the adult or an older child; the game goes on behind it.
engine::GameObject& add_help_panel(engine::Scene& scene, engine::GameObject& canvas,
                                   ManagerEmotions& manager) {
    const auto& t = ui::theme();
    auto& shade = ui::panel(scene, canvas, "homePanel", ui::stretch(), t.shade);
    auto& card =
        ui::panel(scene, shade.object(), "HelpCard", ui::anchor_center({}, {1100, 560}), t.panel, t.radius);
    card.drop_shadow = true;
    auto& title = ui::text(scene, card.object(), "HelpTitle", ui::anchor_top({0, -40}, {1000, 100}),
                           "Nasıl oynanır?", t.title_size, t.purple);
    title.bold = true;
    auto& body = ui::text(scene, card.object(), "HelpText", ui::anchor_center({0, 20}, {960, 200}),
                          "Sesi dinle. Söylenen duyguyu gösteren yüze dokun. On doğru cevapta oyun biter!",
                          t.body_size);
    body.wrap = true;
    ui::button(scene, card.object(), "HomePanelClose", ui::anchor_bottom({0, 40}, {360, 120}), "Tamam",
               t.green)
        .on_click(manager, "HomePanelClose");
    shade.object().set_active(false);
    // Returns the shade rather than the card, because the shade is what was switched off:
    // activating the returned object shows both.
    return shade.object();
}

}  // namespace

void build_Emotions(engine::Scene& scene) {
    auto& recorder_object = scene.create("EmotionData");
    auto& ed = recorder_object.add<records::EmotionData>();
    ed.wrong = &recorder_object.add<engine::Sound>("sounds/wrong.ogg");

    auto& manager_object = scene.create("ManagerEmotions");
    auto& manager = manager_object.add<ManagerEmotions>();
    manager.ed = &ed;
    manager.trueClickSound = &manager_object.add<engine::Sound>("sounds/right.ogg");

    engine::GameObject& canvas = ui::canvas(scene);
    add_clouds(scene, canvas);
    add_top_bar(scene, canvas, manager);

    // If no panels are read, the stack stays empty and the rest of the screen is still built.
    const auto panels =
        games::emotions::read_emotion_panels(engine::asset_path("emotions/panels.tsv"), engine::log());
    manager.stack.reserve(panels.size());  // stacks points into it
    // Pages are named from 1 (panel1, panel2), while their place in the stack counts from 0.
    for (std::size_t i = 0; i < panels.size(); ++i)
        manager.stack.push_back(add_panel(scene, canvas, panels[i], static_cast<int>(i + 1), manager, ed));

    const auto guide = kit::add_guide_video(scene, canvas, ui::anchor_center({0, -60}, {640, 640}),
                                            ManagerEmotions::kGuideShown);
    manager.videoManager = guide.manager;
    manager.videoFrame = guide.frame;

    manager.homePanel = &add_help_panel(scene, canvas, manager);
    const auto end = kit::add_end_screen(scene, canvas, "Aferin!", "Bütün duyguları buldun!");
    manager.BitisEkrani = end.panel;
    manager.Balloons = end.balloons;
    manager.endClaps = end.applause;
    manager.confetti = &kit::add_confetti(scene, canvas);

    auto& repeat = scene.create("PromptRepeat").add<presentation::PromptRepeat>();
    // Captures the manager by reference, so the manager must live as long as the repeater. Both
    // are objects of this scene.
    repeat.prompt = [&manager]() -> engine::Sound* {
        const games::emotions::EmotionStack* asked = manager.currentPanel;
        // Null means there is nothing to repeat: no current page, a page that is hidden, or
        // manager.x at kAnswersToWin or beyond. The tests run from left to right, so each pointer
        // is checked before it is followed.
        if (!asked || !asked->panel || !asked->panel->active_self() ||
            manager.x >= ManagerEmotions::kAnswersToWin)
            return nullptr;
        // Looked up at each call instead of once while building, so the voice follows the guide
        // stored at that moment. A guide that is neither girl nor boy gives no prompt.
        const records::Guide guide = records::chosen_guide(engine::prefs());
        return guide == records::Guide::Girl  ? asked->AudioKız
               : guide == records::Guide::Boy ? asked->AudioErkek
                                              : nullptr;
    };
}

}  // namespace scenes
