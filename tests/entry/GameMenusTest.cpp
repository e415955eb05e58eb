/*
 * Checks the menus between games by loading a scene into a simulated world, stepping frames and
 * reading back which buttons are shown, which preference keys exist and which scene is current.
 * One table describes the four router menus, and both the menu suite and the visit-end suite run
 * over it. Preferences carry the state from game to menu, so a test writes the finished flags
 * before it loads the scene. The visit-end suite goes on from a router menu to "Entry 1" and looks
 * at the celebration there.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "entry/EntryWorld.h"
#include "entry/GameMenu.h"
#include "entry/VisitCelebration.h"
#include "platform/ui/Text.h"
#include "platform/audio/Sound.h"
#include "platform/engine/Animator.h"
#include "platform/store/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Layout.h"
#include "presentation/Window_Confetti.h"
#include "support/Gestures.h"

using entry_tests::shown;
using testing_support::TestWorld;

namespace {

constexpr std::array<const char*, 4> kFlags{"ShapesBitti", "CardBitti", "360Bitti", "EmotionsBitti"};

// A game offered by a menu: its flag hides the button, and a press of the button loads its scene.
struct Door {
    const char* button;  ///< object named after its operation
    const char* flag;
    const char* scene;
};

struct Menu {
    const char* router_scene;
    const char* component;
    const char* own_flag;  ///< the flag of the game that led here
    std::array<Door, 3> doors;
};

// GoogleTest finds this function by argument-dependent lookup and prints the scene name in failure
// messages instead of the raw bytes of the struct.
void PrintTo(const Menu& menu, std::ostream* out) {
    *out << menu.router_scene;
}

// Shared by the rows below, so a game keeps the same button, flag and scene in whichever menu
// offers it.
constexpr Door kCards{"RouterCards_", "CardBitti", "Cards 1"};
constexpr Door kShapes{"RouterMatch_", "ShapesBitti", "Match"};
constexpr Door kThrowing{"Router360_", "360Bitti", "360"};
constexpr Door kEmotions{"RouterEmotions_", "EmotionsBitti", "Emotions"};

// Each row leaves out the game of its own flag: the row with "CardBitti" has no kCards. The
// component names do not follow the scene names: RouterShapes holds "OpenCards" and RouterCards
// holds "OpenShapes".
const Menu kMenus[] = {
    {"RouterShapes", "OpenCards", "ShapesBitti", {kCards, kThrowing, kEmotions}},
    {"RouterCards", "OpenShapes", "CardBitti", {kShapes, kThrowing, kEmotions}},
    {"Router360", "Open360", "360Bitti", {kCards, kShapes, kEmotions}},
    {"RouterEmotions", "OpenEmotions", "EmotionsBitti", {kCards, kShapes, kThrowing}},
};

class RouterMenus : public ::testing::TestWithParam<Menu> {
protected:
    TestWorld world;

    // The flags must be written before this call, because the menu acts on them in the one frame
    // stepped here.
    void open_menu() {
        world.load(GetParam().router_scene);
        world.step();
    }
};

// One flag of the four is present, so the visit is not over and the menu has to stay.
TEST_P(RouterMenus, AfterTheFirstGameOfAVisitAllThreeOtherGamesAreOffered) {
    world.prefs().set_string(GetParam().own_flag, "done");
    open_menu();
    for (const Door& door : GetParam().doors) EXPECT_TRUE(shown(world, door.button)) << door.button;
    EXPECT_EQ(world.scene(), GetParam().router_scene);
}

TEST_P(RouterMenus, EachFinishedFlagHidesItsOwnButtonWhateverItsValue) {
    for (const Door& finished : GetParam().doors) {
        // Clearing on every pass leaves exactly one flag, so only one button may be missing;
        // without it the flags of earlier passes would hide more.
        world.prefs().delete_all();
        world.prefs().set_string(finished.flag, "");  // presence is what counts
        open_menu();
        // Comparing addresses works because both loops take references into the same parameter's
        // array; copying a Door in either loop would make every comparison unequal.
        for (const Door& door : GetParam().doors)
            EXPECT_EQ(shown(world, door.button), &door != &finished) << finished.flag << " / " << door.button;
    }
}

TEST_P(RouterMenus, ANewPlayerAfterAllFourGamesEndsTheVisitOnTheFirstFrame) {
    for (const char* flag : kFlags) world.prefs().set_string(flag, "done");
    world.load(GetParam().router_scene);
    for (const char* flag : kFlags)
        EXPECT_TRUE(world.prefs().has_key(flag)) << "nothing happens before the first frame";
    world.step();
    for (const char* flag : kFlags) EXPECT_FALSE(world.prefs().has_key(flag)) << flag;
    // The flags are gone after the single step above, while the change of scene gets a little
    // longer to arrive.
    EXPECT_TRUE(world.run_until_scene("Entry 1", 0.05));
}

// Reuses the menu table and open_menu. Tests registered under RouterMenus do not run again for
// this class, which has its own instantiation below.
class VisitEnd : public RouterMenus {
protected:
    // The engine is given this address in SetUp, so TearDown has to take it out before the member
    // is destroyed.
    ui::EventSystem events;

    void SetUp() override { world.engine().add_subsystem(&events); }
    void TearDown() override { world.engine().remove_subsystem(&events); }

    /// The fourth game has just led to this menu; the first `completed` games of the
    /// visit's record were played to their end, the others left.
    entry::VisitCelebration& finish_the_visit(int completed = 4) {
        // With this value the celebration is expected to play boyPraise and to leave girlPraise
        // silent.
        world.prefs().set_int("Guide", 2);
        const int session = world.prefs().get_int("Session") + 1;  // each visit its own record
        world.prefs().set_int("Session", session);
        const char* games[] = {"Shapes", "Cards", "360", "Emotions"};
        // With three completed games in session 1 the keys are ShapesFinished1, CardsFinished1,
        // 360Finished1 and EmotionsNotFinished1.
        for (int i = 0; i < 4; ++i)
            world.prefs().set_string(std::string(games[i]) + (i < completed ? "Finished" : "NotFinished") +
                                         std::to_string(session),
                                     i < completed ? "Tamamlandi" : "TerkEtti");
        // All four flags are set even for games that were left: the flags end the visit, the
        // records above decide the praise.
        for (const char* flag : kFlags) world.prefs().set_string(flag, "done");
        open_menu();
        EXPECT_TRUE(world.run_until_scene("Entry 1", 0.1));
        world.step();
        return world.get<entry::VisitCelebration>("VisitCelebration");
    }
};

TEST_P(VisitEnd, TheNextMenuCelebratesInTheGuidesVoiceForAFewSeconds) {
    auto& party = finish_the_visit();
    EXPECT_TRUE(party.card->active_self());
    EXPECT_TRUE(party.confetti->Yeah);
    EXPECT_EQ(party.applause->play_count(), 1);
    EXPECT_EQ(party.boyPraise->play_count(), 1);
    EXPECT_EQ(party.girlPraise->play_count(), 0);
    EXPECT_EQ(party.subtitle->text, "Dört oyunu da bitirdin! ★ ★ ★ ★");
    world.run_for(entry::VisitCelebration::kSeconds);
    EXPECT_FALSE(party.card->active_self());
    EXPECT_FALSE(party.confetti->Yeah);
}

TEST_P(VisitEnd, OnlyCompletedGamesArePraised) {
    struct Case {
        int completed;
        const char* praise;  // empty: no celebration
    };
    // Each case is a whole visit in the same world. The session number rises by one each time, so
    // the records of the case with three completed games do not count towards the case with two.
    for (const Case& c : {Case{3, "Üç oyunu bitirdin! ★ ★ ★"}, Case{2, "İki oyunu bitirdin! ★ ★"},
                          Case{1, "Bir oyunu bitirdin! ★"}, Case{0, ""}}) {
        auto& party = finish_the_visit(c.completed);
        const bool praised = *c.praise != 0;
        EXPECT_EQ(party.card->active_self(), praised) << c.completed;
        EXPECT_EQ(party.confetti->Yeah, praised) << c.completed;
        EXPECT_EQ(party.applause->play_count(), praised ? 1 : 0) << c.completed;
        EXPECT_EQ(party.boyPraise->play_count(), 0) << "the guide says all four are done";
        if (praised) {
            EXPECT_EQ(party.subtitle->text, c.praise) << "never \"Dört oyunu da bitirdin!\"";
        }
    }
}

TEST_P(VisitEnd, AFingerOnAGameDuringTheCelebrationStillOpensIt) {
    finish_the_visit();
    world.run_for(1);
    const auto placed = ui::place(*world.engine().find("MatchClick"), world.engine().input().screen_size());
    ASSERT_TRUE(placed);
    world.engine().input().finger_down(0, placed->pixels.center());
    // The frame between down and up lets the event system see the press before the release.
    world.step();
    world.engine().input().finger_up(0, placed->pixels.center());
    EXPECT_TRUE(world.run_until_scene("Match", 1.5));
}

// Ends each test name with its scene, as in
// Table/VisitEnd.OnlyCompletedGamesArePraised/RouterCards, instead of a bare index.
INSTANTIATE_TEST_SUITE_P(Table, VisitEnd, ::testing::ValuesIn(kMenus),
                         [](const auto& info) { return std::string(info.param.router_scene); });

TEST_P(RouterMenus, AGameButtonFadesAndLoadsItsGameAfterOnePointZeroFiveSeconds) {
    for (const Door& door : GetParam().doors) {
        // Opened again for each door, since the press before it left the menu for a game.
        open_menu();
        auto& menu = world.get<entry::GameMenu>(GetParam().component);
        world.get<ui::Button>(door.button).click();
        EXPECT_TRUE(menu.transition->playing()) << "FadeOutScenes started";
        world.step();
        EXPECT_TRUE(shown(world, "FadeOverlay")) << "the screen darkens";
        // With the frame already stepped, one second has passed since the click. The menu must
        // still be there, and the game must load within the next 0.1 s, which brackets the 1.05 s.
        world.run_for(1.0 - TestWorld::kFrame);
        EXPECT_EQ(world.scene(), GetParam().router_scene) << door.button;
        EXPECT_TRUE(world.run_until_scene(door.scene, 0.1)) << door.button;
    }
}

TEST_P(RouterMenus, TheExitConfirmationOpensBehindTheAdultGateAndCloses) {
    open_menu();
    world.get<ui::Button>("ExitButtonClick").click();
    EXPECT_TRUE(testing_support::gate_showing(world));
    EXPECT_FALSE(shown(world, "Eexit")) << "the question comes first";
    testing_support::answer_gate(world);
    EXPECT_FALSE(testing_support::gate_showing(world));
    EXPECT_TRUE(shown(world, "Eexit"));
    // Closing has no gate in front, and the panel is hidden by the click itself, with no frame in
    // between.
    world.get<ui::Button>("ExitButtonClose").click();
    EXPECT_FALSE(shown(world, "Eexit"));
}

INSTANTIATE_TEST_SUITE_P(Table, RouterMenus, ::testing::ValuesIn(kMenus),
                         [](const auto& info) { return std::string(info.param.router_scene); });

class VisitStartMenus : public ::testing::TestWithParam<const char*> {
protected:
    TestWorld world;
};

TEST_P(VisitStartMenus, DeleteTheFourFinishedFlagsOnTheFirstFrame) {
    world.prefs().set_int("FirstScene", 1);
    world.prefs().set_int("Session", 1);
    for (const char* flag : kFlags) world.prefs().set_string(flag, "done");
    world.load(GetParam());
    EXPECT_TRUE(world.prefs().has_key("EmotionsBitti"));
    world.step();
    for (const char* flag : kFlags) EXPECT_FALSE(world.prefs().has_key(flag)) << flag;
    for (const char* button : {"MatchClick", "arrowClick", "Click360", "ClickEmotions"})
        EXPECT_TRUE(shown(world, button)) << button;
    // The celebration object need not exist in both scenes, so its card is read only where the
    // object is found.
    if (world.engine().find("VisitCelebration")) {
        EXPECT_FALSE(world.get<entry::VisitCelebration>("VisitCelebration").card->active_self())
            << "no celebration without a finished visit";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, VisitStartMenus, ::testing::Values("Entry 1", "Entry 2"),
                         [](const auto& info) {
                             // The scene names contain a space, which GoogleTest does not accept
                             // in a test name.
                             return std::string(info.param) == "Entry 1" ? "EntryOne" : "EntryTwo";
                         });

}  // namespace
