/*
 * Checks the reader of the emotion panel table, first on the game's own file and then on small
 * texts with one bad line each. A good row becomes a panel with the asked word, a voice name and
 * its faces; a bad row is dropped and leaves one log line. The tests therefore look at the
 * returned panels and the log together.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "games/emotions/EmotionPanels.h"
#include "platform/services/Assets.h"
#include "platform/services/Log.h"

using games::emotions::parse_emotion_panels;
using games::emotions::read_emotion_panels;

namespace {

// Keeps the messages for inspection without echoing them, since several tests provoke complaints
// on purpose.
struct QuietLog : engine::Log {
    QuietLog() { set_echo(Echo::Off); }
};

TEST(EmotionPanels, TheGamesTableHasTenOrMorePanelsWhosePicturesAndVoicesExist) {
    QuietLog log;
    const auto panels = read_emotion_panels(engine::asset_path("emotions/panels.tsv"), log);
    // The streamed front() is evaluated only when the check fails, that is, when there is at least
    // one line.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    ASSERT_GE(panels.size(), 10u);
    std::set<std::string> emotions;
    for (const auto& panel : panels) {
        emotions.insert(panel.voice);
        EXPECT_GE(panel.faces.size(), 3u);
        EXPECT_LE(panel.faces.size(), 4u);
        for (const auto& face : panel.faces) {
            EXPECT_TRUE(
                std::filesystem::exists(engine::asset_path("emotions/faces/" + face.picture + ".png")))
                << face.picture;
            // Pictures are named after the emotion they show: the asked face shows the asked one.
            const bool shows_asked = face.picture.rfind(panel.voice + "_", 0) == 0;
            // A face counts as showing the asked emotion when its picture name starts with the
            // voice name and an underscore: voice "mutlu" matches "mutlu_1" but not "uzgun_2".
            // This catches a star placed on the wrong face.
            EXPECT_EQ(shows_asked, face.asked) << panel.asked << ": " << face.picture;
        }
        for (const char* guide : {"girl_", "boy_"})
            EXPECT_TRUE(std::filesystem::exists(
                engine::asset_path("voices/emotions/" + std::string(guide) + panel.voice + ".ogg")))
                << guide << panel.voice;
    }
    EXPECT_GE(emotions.size(), 5u) << "happy, sad, angry, surprised and scared are all asked";
}

// A faulty row and a part of the message it must produce.
struct BadLine {
    const char* name;
    const char* line;
    const char* complaint;
};

class BadPanelLines : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadPanelLines, AreLeftOutWithTheirLineNumberWhileGoodLinesStay) {
    QuietLog log;
    const std::string text = std::string("# comment\nmutlu\tmutlu\t*mutlu_1 uzgun_2 kizgin_3\r\n") +
                             GetParam().line + "\n\nşaşkın\tsaskin\tmutlu_2 *saskin_1 uzgun_3 kizgin_4\n";
    const auto panels = parse_emotion_panels(text, "panels.tsv", log);
    ASSERT_EQ(panels.size(), 2u);
    EXPECT_EQ(panels[0].faces[2].picture, "kizgin_3") << "a Windows line end is dropped";
    EXPECT_EQ(panels[1].asked, "şaşkın");
    // The star in "*saskin_1" marks the asked face.
    EXPECT_TRUE(panels[1].faces[1].asked);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("panels.tsv:3"), std::string::npos) << log.lines()[0];
    EXPECT_NE(log.lines()[0].find(GetParam().complaint), std::string::npos) << log.lines()[0];
}

// Each row breaks a single rule, so the complaint is unambiguous: the rows with a wrong number of
// faces have one star, and the rows with a wrong number of stars have three faces.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadPanelLines,
    ::testing::Values(
        BadLine{"TwoColumns", "mutlu\t*mutlu_1 uzgun_2 kizgin_3", "three tab-separated columns"},
        BadLine{"TwoFaces", "mutlu\tmutlu\t*mutlu_1 uzgun_2", "three or four faces"},
        BadLine{"FiveFaces", "mutlu\tmutlu\t*mutlu_1 a b c d", "three or four faces"},
        BadLine{"NoAskedFace", "mutlu\tmutlu\tmutlu_1 uzgun_2 kizgin_3", "exactly one face"},
        BadLine{"TwoAskedFaces", "mutlu\tmutlu\t*mutlu_1 *mutlu_2 kizgin_3", "exactly one face"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file that can't be read is no exception for the caller, just an empty result and a log line.
TEST(EmotionPanels, AMissingTableIsLoggedAndGivesNoPanels) {
    QuietLog log;
    EXPECT_TRUE(read_emotion_panels("no/such/panels.tsv", log).empty());
    EXPECT_TRUE(log.contains("cannot read the panel table"));
}

}  // namespace
