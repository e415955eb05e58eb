// The supervisor code panels of "Entry" and "Entry 1" as a finger uses them: the code is
// drawn as dots until "Göster", which keeps the field editing; a wrong code is answered
// on the panel, with a shake of the field and a sound.
#include <gtest/gtest.h>

#include <string>

#include "entry/CodeAttempts.h"
#include "entry/CodePanel.h"
#include "entry/EntryWorld.h"
#include "entry/SupervisorPass.h"
#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/DrawList.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasLayer.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/Gestures.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

// Five dots answer to the five characters of "Yanlş", which fills six bytes in UTF-8, so the mask
// is counted in characters.
constexpr const char* kDots = "\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F\xE2\x97\x8F";  // five ●

struct Panel {
    const char* scene;
    engine::Vec2 screen;
};

// Each test reaches the code panel by touches, from the entry screen or from the child's menu, at
// the screen size given. Positions come from the layout for that size, so a control that moves on
// a small screen is still hit.
class CodePanelOnScreen : public ::testing::TestWithParam<Panel> {
protected:
    TestWorld world;
    ui::EventSystem events;

    void SetUp() override {
        world.engine().add_subsystem(&events);
        // The input must have the same size that pixels() lays out with, or the taps would land
        // beside the controls.
        world.engine().input().set_screen_size(GetParam().screen);
        entry_tests::configure_codes(world);
        // With consent and a guide already stored, neither of those panels stands in front of the
        // supervisor button.
        world.prefs().set_int("Policy", 1);
        world.prefs().set_int("Guide", 2);
        if (std::string(GetParam().scene) == "Entry 1") {
            // FirstScene 1 with one recorded session makes "Entry" pass on to "Entry 1", so the
            // menu is reached the way a registered child reaches it.
            world.prefs().set_int("FirstScene", 1);
            world.prefs().set_int("Session", 1);
            world.load("Entry");
            ASSERT_TRUE(world.run_until_scene("Entry 1", 0.1));
            world.step();
            tap("AnketPanelOpen");
            tap("SifrePanelOpen");
        } else {
            world.load("Entry");
            world.step();
            tap("GozetmenClick");
        }
        testing_support::answer_gate(world);  // the code panel waits behind the adult gate
        // A fatal failure in SetUp keeps the test body from running, so no test types into a panel
        // that did not open.
        ASSERT_TRUE(entry_tests::shown(world, "sifrePanel"));
    }
    // The engine belongs to the world, which is destroyed after the event system, so the subsystem
    // is taken out while both still exist.
    void TearDown() override { world.engine().remove_subsystem(&events); }

    engine::GameObject& object(std::string_view name) {
        engine::GameObject* found = world.engine().find(name);
        if (!found) ADD_FAILURE() << "no object named " << name;
        return *found;
    }
    render::RectF pixels(std::string_view name) {
        const auto placed = ui::place(object(name), GetParam().screen);
        return placed ? placed->pixels : render::RectF{};
    }
    // Press and release fall in separate frames, each followed by a step, so the engine sees the
    // finger go down before it is lifted.
    void tap(std::string_view name) {
        const engine::Vec2 at = pixels(name).center();
        world.engine().input().finger_down(0, at);
        world.step();
        world.engine().input().finger_up(0, at);
        world.step();
    }
    /// Every text drawn on the screen now.
    std::string drawn_texts() {
        ui::CanvasLayer layer;
        render::DrawList list;
        layer.build(world.engine(), GetParam().screen, list);
        std::string texts;
        // Only text commands are gathered, each ended by a line break, so a search cannot match
        // across two neighbouring texts. This reads what is drawn, which for a hidden code differs
        // from what the field holds.
        for (const render::DrawCommand& c : list.commands)
            if (c.kind == render::DrawCommand::Kind::Text) texts += std::string(c.text) + "\n";
        return texts;
    }
    ui::InputField& field() { return world.get<ui::InputField>("inputSifre"); }
    // The panel component sits on the parent of the code field, so it is found from the field in
    // either scene.
    entry::CodePanel& panel() {
        return *object("inputSifre").transform().parent()->object().get<entry::CodePanel>();
    }
};

TEST_P(CodePanelOnScreen, OnlyTheCodeOpensTheDataScreenOnceAndNoOtherLoadDoes) {
    // This switch outlives the test's world, so the last line sets it back for the tests that
    // follow. The checks between are EXPECTs, which do not return early, so that line is reached
    // after a failed one too.
    entry::open_supervisor_scenes_without_code(false);
    tap("inputSifre");
    events.type_text("Kaplan");
    events.press_key(ui::Key::Enter);
    EXPECT_TRUE(world.run_until_scene("DataScene", 0.2));
    // A load by any other route, with the code's one opening used up, goes to the start.
    world.engine().load_scene("DataScene");
    world.step();
    // One step after the load no canvas may exist: the refusal has to come before the screen is
    // built, not after it was briefly shown. The next step has already left for another scene.
    EXPECT_EQ(world.engine().find("Canvas"), nullptr) << "the data screen was built without the code";
    world.step();
    EXPECT_NE(world.scene(), "DataScene");
    EXPECT_TRUE(world.log().contains("opens only after the supervisor code"));
    entry::open_supervisor_scenes_without_code(true);
}

TEST_P(CodePanelOnScreen, TheCodeIsDotsUntilShownAndShowingItKeepsTheFieldEditing) {
    tap("inputSifre");
    ASSERT_EQ(events.focused(), &field());
    events.type_text("Yanlş");
    EXPECT_NE(drawn_texts().find(kDots), std::string::npos) << drawn_texts();
    EXPECT_EQ(drawn_texts().find("Yanlş"), std::string::npos) << "the code is never drawn hidden";
    EXPECT_NE(drawn_texts().find("Göster"), std::string::npos);

    // This tap lands outside the field. Were it taken as the end of the edit, the half-typed code
    // would be sent as a try, so both the focus and the log are checked.
    tap("ToggleCodeShown");
    EXPECT_EQ(events.focused(), &field()) << "the field is still being typed in";
    EXPECT_NE(drawn_texts().find("Yanlş"), std::string::npos) << drawn_texts();
    EXPECT_NE(drawn_texts().find("Gizle"), std::string::npos);
    EXPECT_FALSE(world.log().contains("a wrong code")) << "showing the code sent nothing";

    // The X is typed while the code is readable. Hidden again, "YanlşX" needs six dots, the five
    // of kDots and one more, while the field keeps the real text.
    events.type_text("X");
    tap("ToggleCodeShown");
    EXPECT_NE(drawn_texts().find(std::string(kDots) + "\xE2\x97\x8F"), std::string::npos) << drawn_texts();
    EXPECT_EQ(field().text(), "YanlşX");
}

TEST_P(CodePanelOnScreen, TheShowButtonTakesAFinger) {
    const render::RectF toggle = pixels("ToggleCodeShown");
    EXPECT_GE(toggle.w, 44) << toggle.w;
    EXPECT_GE(toggle.h, 44) << toggle.h;
    // The right edge of the field may touch the left edge of the button but not pass it, so a tap
    // on one cannot fall on the other.
    const render::RectF code = pixels("inputSifre");
    EXPECT_LE(code.x + code.w, toggle.x) << "beside the field, not over it";
}

TEST_P(CodePanelOnScreen, AWrongCodeIsSaidShakenAndSoundedAndTheFieldIsReadyAgain) {
    // The resting position and the sound count are taken before the try, so the checks measure
    // only what this wrong code changes.
    const engine::Vec2 home = field().object().get<ui::RectTransform>()->anchored_position;
    const int sounds = panel().wrongSound->play_count();
    tap("inputSifre");
    events.type_text("Kaplam");
    events.press_key(ui::Key::Enter);
    EXPECT_EQ(world.scene(), GetParam().scene);
    EXPECT_EQ(panel().message->text, entry::CodePanel::kWrong);
    EXPECT_NE(drawn_texts().find(entry::CodePanel::kWrong), std::string::npos);
    EXPECT_EQ(panel().wrongSound->play_count(), sounds + 1);
    EXPECT_TRUE(field().text().empty());
    EXPECT_EQ(events.focused(), &field()) << "ready for the next try";
    // A single frame might catch the field as it crosses its resting place, so the largest
    // sideways distance over twelve frames is kept.
    float widest = 0;
    for (int frame = 0; frame < 12; ++frame) {
        world.step();
        widest = std::max(widest,
                          std::abs(field().object().get<ui::RectTransform>()->anchored_position.x - home.x));
    }
    EXPECT_GT(widest, 8) << "the field shakes";
    // A full shake length on top of the twelve frames already run puts the end of the shake in the
    // past.
    world.run_for(entry::CodePanel::kShakeSeconds);
    EXPECT_FLOAT_EQ(field().object().get<ui::RectTransform>()->anchored_position.x, home.x)
        << "and comes to rest";

    // Typed without touching the field again, which works only if it was emptied and kept its
    // focus.
    events.type_text("kaplan");
    events.press_key(ui::Key::Enter);
    EXPECT_TRUE(world.run_until_scene("DataScene", 0.2));
}

TEST_P(CodePanelOnScreen, AnEmptyCodeIsNoTryAndSaysNothing) {
    tap("inputSifre");
    events.press_key(ui::Key::Enter);
    EXPECT_TRUE(panel().message->text.empty());
    EXPECT_EQ(panel().wrongSound->play_count(), 0);
    EXPECT_FALSE(world.log().contains("a wrong code"));
}

// The child's menu panel, where "Aç" sends the code as Enter does.
class ChildsMenuCodePanel : public CodePanelOnScreen {};

// The touch on the button both takes the focus from the field and asks for the code to be sent.
// The two together must leave one log line and one sound, or a single mistake would use up two
// tries.
TEST_P(ChildsMenuCodePanel, AWrongCodeEndedByATouchOnOpenIsOneTry) {
    tap("inputSifre");
    events.type_text("Kaplam");
    tap("AnketScene");
    int tries = 0;
    for (const std::string& line : world.log().lines())
        tries += line.find("a wrong code") != std::string::npos;
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(panel().wrongSound->play_count(), 1);
    EXPECT_EQ(world.scene(), "Entry 1");
}

TEST_P(ChildsMenuCodePanel, APanelOpenedAgainDuringTheWaitCountsItDown) {
    // Each try is a different wrong code, "Yanlis0", "Yanlis1" and so on, until the free tries are
    // used up and a wait begins.
    for (int i = 0; i < entry::CodeAttempts::kFreeTries; ++i) {
        tap("inputSifre");
        events.type_text("Yanlis" + std::to_string(i));
        events.press_key(ui::Key::Enter);
    }
    tap("SifrePanelClose");
    world.run_for(2);
    tap("AnketPanelOpen");
    tap("SifrePanelOpen");
    testing_support::answer_gate(world);
    world.step();
    // Two seconds passed with the panel closed, and the text asks for three more: the wait runs on
    // while nobody sees it, and reopening does not start it afresh.
    EXPECT_EQ(panel().message->text, entry::CodePanel::wait_text(3)) << panel().message->text;
    // Just over the three seconds announced, so the wait has ended and the right code is taken
    // again.
    world.run_for(3.1);
    EXPECT_EQ(panel().message->text, entry::CodePanel::kWaitEnded);
    tap("inputSifre");
    events.type_text("Kaplan");
    events.press_key(ui::Key::Enter);
    EXPECT_TRUE(world.run_until_scene("DataScene", 0.2));
}

// The tests written for this derived fixture run only on "Entry 1", at both sizes, and are named
// by the screen width.
INSTANTIATE_TEST_SUITE_P(Panels, ChildsMenuCodePanel,
                         ::testing::Values(Panel{"Entry 1", {1280, 800}}, Panel{"Entry 1", {844, 390}}),
                         [](const auto& info) { return std::to_string(int(info.param.screen.x)); });

INSTANTIATE_TEST_SUITE_P(Panels, CodePanelOnScreen,
                         ::testing::Values(Panel{"Entry", {1280, 800}}, Panel{"Entry 1", {1280, 800}},
                                           Panel{"Entry", {844, 390}}, Panel{"Entry 1", {844, 390}}),
                         [](const auto& info) {
                             std::string name = info.param.scene;
                             // GoogleTest allows no spaces in a test name, so "Entry 1" at 844
                             // wide becomes "Entry_1_844". The width keeps the two sizes of one
                             // scene apart.
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name + "_" + std::to_string(int(info.param.screen.x));
                         });

}  // namespace
