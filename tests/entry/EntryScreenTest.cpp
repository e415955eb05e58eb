/*
 * Plays the entry screen in a test world and checks what consent, guide choice, registration and
 * supervisor code leave in the stored preferences, on the screen and in the log. The stored values
 * decide what the screen shows when it loads, so a test writes its preferences first and loads the
 * scene after. Most tests press controls through their components and move the time on by hand,
 * which lets a delay be checked just before and just after it ends. The last group sends touches
 * and keys through the event system instead, because it is about which field keeps the focus.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "entry/EntryWorld.h"
#include "support/Gestures.h"
#include "entry/canvasAnim.h"
#include "platform/audio/Sound.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/video/Video.h"
#include "presentation/VideoManager.h"

using entry_tests::shown;
using testing_support::TestWorld;

namespace {

struct EntryScreen : ::testing::Test {
    TestWorld world;

    entry::canvasAnim& entry() { return world.get<entry::canvasAnim>("canvasAnim"); }
    // Preferences that matter at the start have to be set before this call. The step lets the
    // loaded scene run its first frame.
    void start() {
        world.load("Entry");
        world.step();
    }
    /// A press of the control; an adult answers the gate it may put in front.
    void click(std::string_view button) {
        // The component is pressed directly, so neither the layout nor the screen size plays a
        // part.
        world.get<ui::Button>(button).click();
        if (testing_support::gate_showing(world)) testing_support::answer_gate(world);
    }
    // Goes through a whole edit, from activation to its end. For the supervisor code this is
    // already the sending: the code tests press no button afterwards.
    void type(std::string_view field, const std::string& text) {
        auto& input = world.get<ui::InputField>(field);
        input.activate();
        input.set_text(text);
        input.end_edit();
    }
    // Consent and guide are stored but no child is, so the panels stay away and the screen does
    // not pass on to "Entry 1".
    void returning_adult() {
        world.prefs().set_int("Policy", 1);
        world.prefs().set_int("Guide", 2);
    }
};

TEST_F(EntryScreen, AFreshStoreAsksForConsentAndAGuideAndTheGirlGreetsHalfASecondAfterConsent) {
    start();
    EXPECT_TRUE(shown(world, "policyPanel"));
    EXPECT_TRUE(shown(world, "GuidePanel"));
    for (const char* hidden : {"welcome", "isimGir", "sifrePanel", "Eexit", "videoFrame"})
        EXPECT_FALSE(shown(world, hidden)) << hidden << " starts hidden";

    click("PolicyAccepted");
    EXPECT_EQ(world.prefs().get_int("Policy"), 1);
    EXPECT_FALSE(shown(world, "policyPanel"));
    EXPECT_TRUE(shown(world, "GuidePanel")) << "the guide choice waits behind the consent";
    // The greeting is due 0.5 s after consent: at 0.45 s it must not have played, at 0.55 s it
    // must have played once.
    world.run_for(0.45);
    EXPECT_EQ(entry().girlWelcomeSound->play_count(), 0);
    world.run_for(0.1);
    EXPECT_EQ(entry().girlWelcomeSound->play_count(), 1);
}

TEST_F(EntryScreen, ALaterStartShowsNeitherPanelAndNoWelcome) {
    returning_adult();
    start();
    // Two seconds is well past the half second after which a first start would greet.
    world.run_for(2);
    EXPECT_FALSE(shown(world, "policyPanel"));
    EXPECT_FALSE(shown(world, "GuidePanel"));
    EXPECT_EQ(entry().girlWelcomeSound->play_count(), 0);
    EXPECT_EQ(world.scene(), "Entry") << "no child registered yet, so the entry screen stays";
}

TEST_F(EntryScreen, PlayWithoutANameOnlyAsksForTheName) {
    returning_adult();
    start();
    type("inputField", "");
    EXPECT_FALSE(shown(world, "welcome")) << "an empty name shows no welcome";
    click("oynaTiklandi");
    EXPECT_TRUE(shown(world, "isimGir"));
    // Longer than the one second a successful registration is given to change the scene, so a late
    // change would be noticed. After it, no session, no first-scene mark and no name may have been
    // stored.
    world.run_for(1.5);
    EXPECT_EQ(world.scene(), "Entry");
    EXPECT_EQ(world.prefs().get_int("Session"), 0);
    EXPECT_FALSE(world.prefs().has_key("FirstScene"));
    EXPECT_FALSE(world.prefs().has_key("PlayerName1"));

    type("inputField", "Can");
    EXPECT_TRUE(shown(world, "welcome"));
    EXPECT_FALSE(shown(world, "isimGir")) << "a name puts the prompt away";
}

TEST_F(EntryScreen, TypedNameAndInfoStopAtTheirLimits) {
    returning_adult();
    start();
    const std::string info(200, 'i');
    for (const auto& [field, text] :
         {std::pair{"inputField", std::string(60, 'a') + "ş"}, std::pair{"inputFieldInfo", info}}) {
        // insert is used here rather than the type() helper, so that the text meets the limit as
        // keys do. Of 60 letters and a final ş the name keeps 40, and of 200 letters the
        // information keeps 120.
        auto& input = world.get<ui::InputField>(field);
        input.activate();
        input.insert(text);  // as keys typed or pasted arrive
        input.end_edit();
    }
    click("oynaTiklandi");
    EXPECT_EQ(world.prefs().get_string("PlayerName1"), std::string(40, 'a'));
    EXPECT_EQ(world.prefs().get_string("PlayerInfo1"), std::string(120, 'i'));
}

TEST_F(EntryScreen, ARegistrationFillsTheNextRecordAndSendsTheNextStartToEntryOne) {
    world.prefs().set_int("Policy", 1);
    world.prefs().set_int("Guide", 1);
    // Two children are already recorded, so this one becomes number 3 and its keys all end in 3.
    // The older records are not written to by the test.
    world.prefs().set_int("Session", 2);
    start();
    type("inputField", "Ayşe");
    type("inputFieldInfo", "2. sınıf, sabah grubu");
    world.get<ui::Dropdown>("dSex").set_value(1);
    // Age position 4 is stored as "6": position 0 is the dash and position 1 is age 3, so the age
    // is the position plus two.
    world.get<ui::Dropdown>("dAge").set_value(4);
    // The name is in the log before play is pressed, so it comes from the edit and not from the
    // registration.
    EXPECT_TRUE(world.log().contains("Ogrencinin Adı: Ayşe"));
    click("oynaTiklandi");

    auto& prefs = world.prefs();
    EXPECT_EQ(prefs.get_int("Session"), 3);
    EXPECT_EQ(prefs.get_string("PlayerName3"), "Ayşe");
    EXPECT_EQ(prefs.get_string("PlayerInfo3"), "2. sınıf, sabah grubu");
    EXPECT_EQ(prefs.get_string("PlayerSex3"), "Kız");
    EXPECT_EQ(prefs.get_string("PlayerAge3"), "6");
    EXPECT_EQ(prefs.get_int("SessionNumber3"), 3);
    EXPECT_EQ(prefs.get_int("GuideCount3"), 1);
    EXPECT_EQ(prefs.get_int("FirstScene"), 1);
    EXPECT_TRUE(world.run_until_scene("Entry 2", 1.0));

    // The registration stored FirstScene as 1, and that alone sends a new load of "Entry" on to
    // "Entry 1".
    world.load("Entry");
    EXPECT_TRUE(world.run_until_scene("Entry 1", 0.1)) << "a registered child passes the entry screen";
}

TEST_F(EntryScreen, InformationNeverTypedIsStoredAsTheEmptyText) {
    returning_adult();
    start();
    type("inputField", "Efe");
    click("oynaTiklandi");
    // The key is checked apart from its text, because an empty text alone would not show that
    // something was written. Lists left alone store the dash of their first position.
    EXPECT_TRUE(world.prefs().has_key("PlayerInfo1"));
    EXPECT_EQ(world.prefs().get_string("PlayerInfo1"), "");
    EXPECT_EQ(world.prefs().get_string("PlayerSex1"), "-");
    EXPECT_EQ(world.prefs().get_string("PlayerAge1"), "-");
}

// Sex and age are stored by the position picked, not by the option's text.
struct Position {
    // Positions in the two lists, counted from zero. An empty optional means that the key must not
    // be written at all, which is not the same as a stored dash.
    int sex;
    int age;
    std::optional<std::string> stored_sex;
    std::optional<std::string> stored_age;
};

// EntryScreen is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class DropDownPositions : public EntryScreen, public ::testing::WithParamInterface<Position> {};

TEST_P(DropDownPositions, StoreTheirTextOrNothing) {
    returning_adult();
    start();
    auto& sex = world.get<ui::Dropdown>("dSex");
    auto& age = world.get<ui::Dropdown>("dAge");
    // An extra option stands for a list that offers more than the known positions.
    sex.options.push_back("Diğer");
    age.options.push_back("14");
    sex.set_value(GetParam().sex);
    age.set_value(GetParam().age);
    type("inputField", "Deniz");
    click("oynaTiklandi");
    // Comparing the two truths checks both directions: a known position must write its key and an
    // unknown one must leave it out.
    EXPECT_EQ(world.prefs().has_key("PlayerSex1"), GetParam().stored_sex.has_value());
    EXPECT_EQ(world.prefs().has_key("PlayerAge1"), GetParam().stored_age.has_value());
    if (GetParam().stored_sex) {
        EXPECT_EQ(world.prefs().get_string("PlayerSex1"), *GetParam().stored_sex);
    }
    if (GetParam().stored_age) {
        EXPECT_EQ(world.prefs().get_string("PlayerAge1"), *GetParam().stored_age);
    }
}

// The ages follow the position plus two, as 5 gives "7" and 11 gives "13". The last row picks the
// options added in the test, and the child is registered without sex or age.
INSTANTIATE_TEST_SUITE_P(Table, DropDownPositions,
                         ::testing::Values(Position{0, 0, "-", "-"}, Position{1, 1, "Kız", "3"},
                                           Position{2, 2, "Erkek", "4"}, Position{1, 5, "Kız", "7"},
                                           Position{2, 11, "Erkek", "13"},
                                           Position{3, 12, std::nullopt, std::nullopt}));

// The pair holds the text typed and whether it opens the data screen.
class SupervisorCodes : public EntryScreen,
                        public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(SupervisorCodes, OnlyAnExactCodeOpensTheDataScreen) {
    entry_tests::configure_codes(world);
    returning_adult();
    start();
    click("GozetmenClick");
    EXPECT_TRUE(shown(world, "sifrePanel"));
    type("inputSifre", GetParam().first);
    // The screen keeps the text just as typed, also when it is refused.
    EXPECT_EQ(entry().sifre, GetParam().first);
    // run_until_scene gives false when the time runs out first, so one line checks both the codes
    // that open and those that do not.
    EXPECT_EQ(world.run_until_scene("DataScene", 0.2), GetParam().second);
    if (!GetParam().second) {
        EXPECT_TRUE(shown(world, "sifrePanel")) << "a wrong code leaves the panel as it is";
    }
}

// "Kaplan" and "kaplan" both open but "KAPLAN" does not, so letter case is not simply ignored. A
// space before or after the word also counts as a difference.
INSTANTIATE_TEST_SUITE_P(Table, SupervisorCodes,
                         ::testing::Values(std::pair{"Kaplan", true}, std::pair{"kaplan", true},
                                           std::pair{"Kaplan ", false}, std::pair{" kaplan", false},
                                           std::pair{"KAPLAN", false}, std::pair{"Kapla", false},
                                           std::pair{"", false}));

TEST_F(EntryScreen, WithoutConfiguredCodesNothingOpensAndTheLogSaysWhyOnce) {
    entry_tests::write_settings(world, "supervisor_codes = []\n");
    returning_adult();
    start();
    click("GozetmenClick");
    // Three tries, one of them empty, must together leave a single explanation in the log, and it
    // has to name the settings file where codes are entered.
    for (const char* attempt : {"Kaplan", "", "kaplan"}) {
        type("inputSifre", attempt);
        EXPECT_FALSE(world.run_until_scene("DataScene", 0.1)) << attempt;
    }
    int told = 0;
    for (const std::string& line : world.log().lines())
        if (line.find("no code is configured") != std::string::npos) {
            ++told;
            EXPECT_NE(line.find("oyunlab.toml"), std::string::npos) << line;
        }
    EXPECT_EQ(told, 1);
}

TEST_F(EntryScreen, AnEmptyCodeInTheSettingsNeverOpens) {
    // Here the typed text equals the configured one, both being empty. A plain comparison would
    // open the screen, so an empty entry must not count as a code.
    entry_tests::write_settings(world, "supervisor_codes = [\"\"]\n");
    returning_adult();
    start();
    click("GozetmenClick");
    type("inputSifre", "");
    EXPECT_FALSE(world.run_until_scene("DataScene", 0.1));
}

TEST_F(EntryScreen, AGuideChoiceLocksTheButtonsAnswersAndShowsItsVideoAfterOneSecond) {
    start();
    click("PolicyAccepted");
    // At 0.6 s the greeting has started, so the choice has a voice to stop, and the stop count
    // below becomes 1.
    world.run_for(0.6);
    click("GirlClicked");
    auto& e = entry();
    EXPECT_EQ(world.prefs().get_int("Guide"), 1);
    EXPECT_FALSE(shown(world, "GuidePanel"));
    EXPECT_FALSE(e.guideGirl->interactable);
    EXPECT_FALSE(e.guideBoy->interactable);
    EXPECT_EQ(e.girlWelcomeSound->stop_count(), 1);
    EXPECT_EQ(e.girlClicked->play_count(), 1);
    EXPECT_EQ(e.boyClicked->play_count(), 0);
    // At 0.95 s after the choice the video has not been asked for. One more second covers both the
    // rest of the delay and the time to prepare it.
    world.run_for(0.95);
    EXPECT_FALSE(e.videoManager->videoPlayer->is_prepared())
        << "the video is asked for one second after the choice";
    world.run_for(1.0);
    EXPECT_TRUE(shown(world, "videoFrame"));
    EXPECT_TRUE(e.videoManager->videoPlayer->is_playing());
    EXPECT_FALSE(e.videoManager->videoPlayerBoy->is_playing());
    world.run_for(5);
    EXPECT_TRUE(shown(world, "videoFrame")) << "the guide stays on the entry screen";
}

TEST_F(EntryScreen, TheCodePanelOpenedWithinASecondOfTheChoiceHoldsTheGuideVideoBack) {
    world.prefs().set_int("Policy", 1);
    start();
    click("BoyClicked");
    // Half of the one-second delay has passed when the panel opens. The two seconds after it would
    // be enough for the video to appear, so its absence shows that the pending start was held
    // back.
    world.run_for(0.5);
    click("GozetmenClick");
    world.run_for(2);
    auto& e = entry();
    EXPECT_FALSE(shown(world, "videoFrame"));
    EXPECT_FALSE(e.videoManager->videoPlayerBoy->is_prepared());
    EXPECT_EQ(e.videoManager->audioSourceBoy->play_count(), 0);
}

TEST_F(EntryScreen, TheSupervisorButtonHidesTheGuideAndStopsTheChosenGuidesVoice) {
    world.prefs().set_int("Policy", 1);
    start();
    click("BoyClicked");
    world.run_for(2);
    auto& e = entry();
    ASSERT_TRUE(shown(world, "videoFrame"));
    click("GozetmenClick");
    EXPECT_FALSE(shown(world, "videoFrame"));
    // Only the source of the guide who was chosen is stopped. The other one belongs to the girl
    // and was not playing.
    EXPECT_EQ(e.videoManager->audioSourceBoy->stop_count(), 1);
    EXPECT_EQ(e.videoManager->audioSource->stop_count(), 0);
    click("SifrePanelKapat");
    EXPECT_FALSE(shown(world, "sifrePanel"));
}

TEST_F(EntryScreen, TheEntrySceneDeletesThreeFinishedFlagsButNotTheEmotionsOne) {
    for (const char* flag : {"ShapesBitti", "CardBitti", "360Bitti", "EmotionsBitti"})
        world.prefs().set_string(flag, "done");
    // A registered child's start leaves this scene at once, so the flags have to go during the
    // load itself. They are checked before any step is run.
    world.prefs().set_int("FirstScene", 1);
    world.load("Entry");
    EXPECT_FALSE(world.prefs().has_key("ShapesBitti"));
    EXPECT_FALSE(world.prefs().has_key("CardBitti"));
    EXPECT_FALSE(world.prefs().has_key("360Bitti"));
    EXPECT_TRUE(world.prefs().has_key("EmotionsBitti"));
    EXPECT_TRUE(world.run_until_scene("Entry 1", 0.1)) << "also when it only passes through";
}

TEST_F(EntryScreen, TheDetailsLinkOpensTheInformationPageOrSaysItIsNotSet) {
    returning_adult();
    start();
    // No settings are written yet, so the call names the missing setting in the log and opens
    // nothing.
    world.get<entry::canvasAnim>("canvasAnim").Policy();
    EXPECT_TRUE(world.log().contains("info_page_url"));
    EXPECT_FALSE(std::filesystem::exists(world.data_folder() / "opened-links.txt"));

    // The settings are written while the screen is already running, so the address has to be
    // looked up at the press and not kept from the start. The file then holds one line, which
    // shows that the first call added none.
    entry_tests::configure_codes(world);
    click("Policy");
    std::ifstream links(world.data_folder() / "opened-links.txt");
    std::stringstream text;
    text << links.rdbuf();
    EXPECT_EQ(text.str(), "https://example.org/oyunlab/bilgi\n");
}

TEST_F(EntryScreen, TheShortcutsOpenTheirGamesWithoutARecord) {
    // Both shortcuts are tried in one world, so the second round loads "Entry" again after a game.
    // The session count must still be 0, since playing this way registers no child.
    for (auto [button, scene] : {std::pair{"Scene360", "360"}, std::pair{"OpenMatch", "Match"}}) {
        returning_adult();
        start();
        click("GozetmenClick");
        click(button);
        EXPECT_TRUE(world.run_until_scene(scene, 0.1)) << button;
        EXPECT_EQ(world.prefs().get_int("Session"), 0);
    }
}

TEST_F(EntryScreen, TheExitConfirmationOpensClosesAndQuits) {
    returning_adult();
    start();
    click("ExitButtonClick");
    EXPECT_TRUE(shown(world, "Eexit"));
    click("ExitButtonClose");
    EXPECT_FALSE(shown(world, "Eexit"));
    click("ExitButtonClick");
    click("ExitApp");
    // Quitting is only a request that the engine records, so the test can go on and read it.
    world.step();
    EXPECT_TRUE(world.engine().quit_requested());
}

}  // namespace

namespace {

struct CodePanel {
    const char* scene;
    std::vector<const char*> openers;  // buttons tapped, in order, to reach the code field
};

/// The supervisor's code field driven by touches and keys, as an adult types.
struct WrongCode : ::testing::TestWithParam<CodePanel> {
    testing_support::TestWorld world;
    ui::EventSystem events;
    // The event system is destroyed before the world, so the destructor takes it out of the engine
    // while both are alive.
    WrongCode() { world.engine().add_subsystem(&events); }
    ~WrongCode() override { world.engine().remove_subsystem(&events); }

    // A failed ASSERT in here leaves only tap(), not the test that called it, so the name is given
    // in the message to show which step went wrong.
    void tap(std::string_view name) {
        engine::GameObject* object = world.engine().find(name);
        ASSERT_NE(object, nullptr) << name;
        const auto placed = ui::place(*object, world.engine().input().screen_size());
        ASSERT_TRUE(placed.has_value()) << name;
        world.engine().input().finger_down(0, placed->pixels.center());
        world.step();
        world.engine().input().finger_up(0, placed->pixels.center());
        world.step();
    }
    // The text and the Enter key get a frame each, so the field has taken the whole text before it
    // is sent.
    void type_and_enter(const std::string& text) {
        events.type_text(text);
        world.step();
        events.press_key(ui::Key::Enter);
        world.step();
    }
};

TEST_P(WrongCode, EmptiesTheFieldAndKeepsItsFocusForANewTry) {
    entry_tests::configure_codes(world);
    world.prefs().set_int("Policy", 1);
    world.prefs().set_int("Guide", 1);
    world.load(GetParam().scene);
    world.step();
    // From "Entry 1" two panels have to be opened in this order; from "Entry" one button is
    // enough.
    for (const char* opener : GetParam().openers) tap(opener);
    testing_support::answer_gate(world);  // the code panel waits behind the adult gate
    tap("inputSifre");
    auto& field = world.get<ui::InputField>("inputSifre");
    ASSERT_TRUE(field.is_focused());

    // One letter too many, so a code that only begins rightly is refused as well.
    type_and_enter("Kaplann");
    EXPECT_EQ(world.scene(), GetParam().scene);
    EXPECT_EQ(field.text(), "") << "emptied for a new try";
    EXPECT_TRUE(field.is_focused()) << "the adult types again without touching the field";

    // No touch comes before this. Had the old text stayed, the field would hold "KaplannKaplan"
    // and the right code would fail.
    type_and_enter("Kaplan");
    EXPECT_TRUE(world.run_until_scene("DataScene", 0.5));
}

// The names come from the index, because "Entry 1" contains a space that a test name may not have.
INSTANTIATE_TEST_SUITE_P(Panels, WrongCode,
                         ::testing::Values(CodePanel{"Entry", {"GozetmenClick"}},
                                           CodePanel{"Entry 1", {"AnketPanelOpen", "SifrePanelOpen"}}),
                         [](const auto& info) { return std::string(info.index == 0 ? "Entry" : "Entry1"); });

}  // namespace
