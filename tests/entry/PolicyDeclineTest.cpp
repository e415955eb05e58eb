/*
 * Checks what the two answers to the policy on the entry screen show and store, with
 * consent_per_child both on and off. The fixture writes the setting and loads "Entry" before each
 * test; the tests then press the answers and compare panels, preferences, the consent table and
 * the log. Accepting sets "Policy" and adds one consent, while declining stores neither and shows
 * a notice that leads back to the question.
 */
#include <gtest/gtest.h>

#include <string>

#include "entry/EntryWorld.h"
#include "entry/canvasAnim.h"
#include "platform/audio/Sound.h"
#include "platform/store/PrefsStore.h"
#include "platform/store/ResearchTables.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using entry_tests::shown;
using testing_support::TestWorld;

namespace {

class PolicyDecline : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // Written before the load, so the entry screen starts with the setting in force.
        entry_tests::write_settings(world,
                                    std::string("consent_per_child = ") + (GetParam() ? "true" : "false"));
        world.load("Entry");
        world.step();
    }
    void click(std::string_view button) { world.get<ui::Button>(button).click(); }

    TestWorld world;
};

TEST_P(PolicyDecline, TheDeclineIsAsLargeAndAsPlainAsTheAcceptance) {
    // The two buttons are compared with each other and not with fixed numbers, so a redesign may
    // change both as long as they stay equal.
    const auto& decline = world.get<ui::RectTransform>("PolicyDeclined");
    const auto& accept = world.get<ui::RectTransform>("PolicyAccepted");
    EXPECT_EQ(decline.size_delta.x, accept.size_delta.x);
    EXPECT_EQ(decline.size_delta.y, accept.size_delta.y);
    // The label sits below the button object and is reached as a pointer, so the assertion has to
    // come before the reads.
    const ui::Text* decline_label = world.engine().find("PolicyDeclined")->get_in_children<ui::Text>();
    const ui::Text* accept_label = world.engine().find("PolicyAccepted")->get_in_children<ui::Text>();
    ASSERT_TRUE(decline_label && accept_label);
    EXPECT_EQ(decline_label->text, "Kabul etmiyorum");
    EXPECT_EQ(decline_label->font_size, accept_label->font_size);
    EXPECT_EQ(decline_label->bold, accept_label->bold);
}

TEST_P(PolicyDecline, KeepsNothingSaysInTurkishWhyAndStartsTheEntryScreenAgain) {
    ASSERT_TRUE(shown(world, "policyPanel"));
    click("PolicyDeclined");
    ASSERT_TRUE(shown(world, "policyDeclined"));
    EXPECT_NE(world.get<ui::Text>("DeclinedText").text.find("onayı olmadan çocuk oyuna katılamaz"),
              std::string::npos);
    EXPECT_TRUE(world.log().contains("consent: the policy was declined; nothing was recorded"));
    EXPECT_EQ(world.prefs().get_int("Policy"), 0);
    EXPECT_EQ(world.prefs().get_int("Session"), 0);
    EXPECT_TRUE(world.prefs().research_tables()->consents().empty());

    // Left alone, the notice goes back to the start by itself: the policy asked again.
    world.run_for(entry::canvasAnim::kDeclinedNotice - 0.5);
    EXPECT_TRUE(shown(world, "policyDeclined"));
    // The two runs add up to half a second past kDeclinedNotice, so the notice is seen just before
    // and just after its end.
    world.run_for(1);
    EXPECT_FALSE(shown(world, "policyDeclined"));
    EXPECT_TRUE(shown(world, "policyPanel"));
    EXPECT_TRUE(shown(world, "GuidePanel"));
    EXPECT_EQ(world.get<entry::canvasAnim>("canvasAnim").girlWelcomeSound->play_count(), 0)
        << "no welcome without a consent";
    EXPECT_TRUE(world.prefs().research_tables()->consents().empty());
}

// Both answers tapped within one frame (two fingers): the first one stands, whole.
TEST_P(PolicyDecline, TheFirstOfTwoAnswersInOneFrameStands) {
    for (const bool accept_first : {true, false}) {
        world.prefs().delete_all();  // a fresh device for each order
        world.load("Entry");
        world.step();
        click(accept_first ? "PolicyAccepted" : "PolicyDeclined");
        // No step lies between the clicks, so both fall into one frame. The second must change
        // nothing: a decline after an acceptance leaves "Policy" at 1 with one consent, and an
        // acceptance after a decline leaves 0 and an empty table.
        click(accept_first ? "PolicyDeclined" : "PolicyAccepted");
        world.step();
        EXPECT_EQ(shown(world, "policyDeclined"), !accept_first) << "accepted first: " << accept_first;
        EXPECT_EQ(world.prefs().get_int("Policy"), accept_first ? 1 : 0)
            << "accepted first: " << accept_first;
        EXPECT_EQ(world.prefs().research_tables()->consents().size(), accept_first ? 1u : 0u)
            << "accepted first: " << accept_first;
    }
}

// Runs each test with the setting off and on, and names the two runs by their meaning instead of
// an index.
INSTANTIATE_TEST_SUITE_P(Setting, PolicyDecline, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "ConsentPerChild" : "ConsentPerDevice");
                         });

}  // namespace
