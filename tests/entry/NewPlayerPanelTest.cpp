/*
 * Exercises the new-player panel, the supervisor code panels and the sign-in screen by working
 * their controls by name and reading back panels, preferences and the current scene. The shared
 * fixture brings a registered child to "Entry 1" first, and its click helper answers the adult
 * gate whenever a press raises it, so the tests list just the presses. Accepted codes come from
 * the settings file, which a test writes before it loads the scene or leaves without codes.
 */
#include <gtest/gtest.h>

#include <string>

#include "entry/EntryWorld.h"
#include "support/Gestures.h"
#include "entry/LogInManager.h"
#include "entry/ToNewPlayer.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"

using entry_tests::shown;
using testing_support::TestWorld;

namespace {

struct NewPlayerPanel : ::testing::Test {
    TestWorld world;

    /// A child registered earlier, with three records: every start lands on "Entry 1".
    void on_entry_one() {
        world.prefs().set_int("Policy", 1);
        world.prefs().set_int("Guide", 2);
        world.prefs().set_int("FirstScene", 1);
        world.prefs().set_int("Session", 3);
        world.prefs().set_string("PlayerName3", "Ali");
        world.load("Entry");
        // A failed assertion here returns from this helper only; the calling test carries on.
        ASSERT_TRUE(world.run_until_scene("Entry 1", 0.1));
        world.step();
    }
    /// A press of the control; an adult answers the gate it may put in front.
    void click(std::string_view button) {
        world.get<ui::Button>(button).click();
        // Looking for the gate after the press lets one helper serve controls with and without a
        // gate.
        if (testing_support::gate_showing(world)) testing_support::answer_gate(world);
    }
    // Goes through a whole edit, because it is end_edit that has the code tested.
    void type_code(const std::string& code) {
        auto& field = world.get<ui::InputField>("inputSifre");
        field.activate();
        field.set_text(code);
        field.end_edit();
    }
};

TEST_F(NewPlayerPanel, ANewPlayerResetsFirstSceneAndGuideButNotPolicyNorTheRecords) {
    on_entry_one();
    EXPECT_FALSE(shown(world, "newPlayerPanel"));
    click("NewPlayerPanelOpen");
    EXPECT_TRUE(shown(world, "newPlayerPanel"));
    click("NewPlayerPanelClose");
    EXPECT_FALSE(shown(world, "newPlayerPanel"));
    click("NewPlayerPanelOpen");
    // This button is held rather than clicked, and both resets are in place when the hold returns.
    testing_support::hold(world, "OpenNewPlayerScene");
    EXPECT_EQ(world.prefs().get_int("FirstScene"), 0);
    EXPECT_EQ(world.prefs().get_int("Guide"), 0);
    EXPECT_EQ(world.prefs().get_int("Policy"), 1);
    EXPECT_EQ(world.prefs().get_string("PlayerName3"), "Ali");
    ASSERT_TRUE(world.run_until_scene("Entry", 0.1));
    // With "FirstScene" still at 1 the entry screen would move on to "Entry 1" within 0.1 s, as it
    // does in on_entry_one, so half a second without a change shows the reset took effect.
    world.run_for(0.5);
    EXPECT_EQ(world.scene(), "Entry") << "the entry screen no longer passes on";
    EXPECT_TRUE(shown(world, "GuidePanel"));
    // "Policy" kept its 1, so the policy is not asked again for the new child.
    EXPECT_FALSE(shown(world, "policyPanel"));

    auto& name = world.get<ui::InputField>("inputField");
    name.activate();
    name.set_text("Elif");
    name.end_edit();
    click("oynaTiklandi");
    // The session counts on from 3, so the new name goes under PlayerName4 and the key of the
    // earlier child is not reused.
    EXPECT_EQ(world.prefs().get_int("Session"), 4);
    EXPECT_EQ(world.prefs().get_string("PlayerName4"), "Elif");
}

TEST_F(NewPlayerPanel, ClosingTheCodePanelAlsoClosesTheSupervisorPanelBehindIt) {
    on_entry_one();
    click("AnketPanelOpen");
    EXPECT_TRUE(shown(world, "anketPanel"));
    click("SifrePanelOpen");
    EXPECT_TRUE(shown(world, "sifrePanel"));
    click("SifrePanelClose");
    EXPECT_FALSE(shown(world, "sifrePanel"));
    EXPECT_FALSE(shown(world, "anketPanel"));
    // The second round closes the supervisor panel with its own button, without the code panel in
    // between.
    click("AnketPanelOpen");
    click("AnketPanelClose");
    EXPECT_FALSE(shown(world, "anketPanel"));
}

struct CodeCase {
    const char* code;
    bool opens;
};

// NewPlayerPanel derives from the plain Test class, so the parameter has to come in through
// WithParamInterface.
class PanelCodes : public NewPlayerPanel, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(PanelCodes, TheEndOfEditingAndTheOpenButtonApplyTheSameExactTest) {
    entry_tests::configure_codes(world);
    for (const char* way : {"OnEndSifre", "AnketScene"}) {
        // Starts from "Entry" for each way, because an accepted code leaves the scene for
        // "DataScene".
        on_entry_one();
        click("AnketPanelOpen");
        click("SifrePanelOpen");
        auto& field = world.get<ui::InputField>("inputSifre");
        // Enough for the button, which reads the field as it stands; the other way enters the code
        // again and ends the edit.
        field.set_text(GetParam().code);
        if (std::string(way) == "OnEndSifre")
            type_code(GetParam().code);
        else
            click("AnketScene");
        EXPECT_EQ(world.run_until_scene("DataScene", 0.1), GetParam().opens)
            << way << " \"" << GetParam().code << "\"";
        if (!GetParam().opens) {
            EXPECT_TRUE(shown(world, "sifrePanel"));
        }
    }
}

// Case and spaces count: "Kaplan" and "kaplan" pass because each is listed in the settings, while
// "kAplan" and "Kaplan " with its trailing space match neither.
INSTANTIATE_TEST_SUITE_P(Table, PanelCodes,
                         ::testing::Values(CodeCase{"Kaplan", true}, CodeCase{"kaplan", true},
                                           CodeCase{"Kaplan ", false}, CodeCase{"kAplan", false},
                                           CodeCase{"", false}));

TEST_F(NewPlayerPanel, WithoutConfiguredCodesThePanelNeverOpensTheDataScreen) {
    on_entry_one();
    click("AnketPanelOpen");
    click("SifrePanelOpen");
    // Tries both ways with a code that opens the screen once it is configured, so the refusal
    // comes from the missing setting.
    type_code("Kaplan");
    click("AnketScene");
    EXPECT_FALSE(world.run_until_scene("DataScene", 0.1));
    EXPECT_TRUE(world.log().contains("supervisor code: no code is configured"));
}

TEST(LogInScreen, DeletePrefsForgetsOnlyTheSignInAndTheButtonsLeadBackAndAgain) {
    TestWorld world;
    world.prefs().set_string("EMAIL", "veli@example.org");
    world.prefs().set_string("PASSWORD", "gizli");
    world.prefs().set_int("Session", 2);
    world.load("LogInPlayFab");
    world.step();
    world.get<ui::Button>("DeletePrefs").click();
    EXPECT_FALSE(world.prefs().has_key("EMAIL"));
    EXPECT_FALSE(world.prefs().has_key("PASSWORD"));
    EXPECT_EQ(world.prefs().get_int("Session"), 2);
    world.get<ui::Button>("DeletePrefs").click();  // nothing left to delete: no change
    EXPECT_EQ(world.prefs().get_int("Session"), 2);

    world.get<ui::Button>("RestartScene").click();
    world.step();
    EXPECT_EQ(world.scene(), "LogInPlayFab");
    world.get<ui::Button>("GoToEntry").click();
    EXPECT_TRUE(world.run_until_scene("Entry", 0.1));
}

}  // namespace
