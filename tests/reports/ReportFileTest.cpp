/*
 * Stored records go through the report writer here, and the whole of /Data.txt is compared byte
 * for byte with a literal. A table pairs store keys with the expected file; the fixture imports
 * the keys into a test world, starts a scene holding a TxtCreator and reads back what it wrote.
 * The same table also drives the direct call to write_report_file, whose bytes must agree with the
 * component's. The keys go in before the writing. Two separate tests cover the exit-time and
 * day-time strings the call hands back through its reference arguments.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "reports/ReportText.h"
#include "reports/TxtCreator.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

using Keys = std::vector<std::pair<std::string, engine::PrefsStore::Value>>;

struct ReportCase {
    // Ends up in the gtest name with each character that is not alphanumeric turned into an
    // underscore, so two names must still differ after that replacement.
    const char* name;
    Keys keys;
    // An empty text still demands a file: report() gives an optional, and one without a value does
    // not equal "".
    std::string file;  // the whole expected file
};

// The test world's device: "Desktop", "Test Model", "test-device".
const std::string kUnplayedGames =
    "Kartlar,,,0 Saniye Sürdü,0 Doğru Tıklama,0 Yanlış Tıklama,0,\n"
    "Şekiller,,,0 Saniye Sürdü,0 Doğru Hareket,0 Yanlış Hareket,\n"
    "360,,,0 Saniye Sürdü,0 Doğru Hareket,0 Yanlış Hareket,0\n"
    "Emotions,,,0 Saniye Sürdü,0 Doğru Hareket,0 Yanlış Hareket,0\n";

// Each record key ends in its record's number, so TouchNumber3601 is TouchNumber360 of record 1
// and supplies the 22 in the 360 line. The number that opens a block comes from SessionNumber, not
// from the record's position: without that key it is 0. A missing exit time prints Still while a
// stored 0 prints 0. The lowest int is written as -2147483647 - 1 because the literal 2147483648
// does not fit an int.
const std::vector<ReportCase> kCases = {
    {"no session key at all", {}, ""},
    {"session zero", {{"Session", 0}, {"PlayerName1", std::string("Ali")}}, ""},
    {"a record with no game played and no quit stamp",
     {{"Session", 1},
      {"SessionNumber1", 1},
      {"GuideCount1", 1},
      {"PlayerName1", std::string("Ali")},
      {"PlayerSex1", std::string("Erkek")},
      {"PlayerAge1", std::string("5")},
      {"PlayerInfo1", std::string("sınıf A")}},
     "1,Ali,Erkek,5 Yaş,sınıf A,\n" + kUnplayedGames + "Desktop,Test Model,test-device,Still,Still,1\n\n"},
    {"a record with no key at all is not stored, so not listed", {{"Session", 1}}, ""},
    {"a record with one key reads zeros, empty texts and Still for the others",
     {{"Session", 1}, {"ShapesTrue1", 0}},
     "0,,, Yaş,,\n" + kUnplayedGames + "Desktop,Test Model,test-device,Still,Still,0\n\n"},
    {"a name with a comma and a line break goes in unchanged",
     {{"Session", 1},
      {"SessionNumber1", 1},
      {"PlayerName1", std::string("Ayşe, Nur\nYılmaz")},
      {"PlayerSex1", std::string("Kız")},
      {"PlayerAge1", std::string("7")},
      {"PlayerInfo1", std::string("a,b")},
      {"ExitTime1", 0},
      {"DayTime1", std::string("23.12.2026 14:05:09")}},
     "1,Ayşe, Nur\nYılmaz,Kız,7 Yaş,a,b,\n" + kUnplayedGames +
         "Desktop,Test Model,test-device,0,23.12.2026 14:05:09,0\n\n"},
    {"exit time 0 without a day time shows 0 and Still",
     {{"Session", 1}, {"SessionNumber1", 1}, {"ExitTime1", 0}},
     "1,,, Yaş,,\n" + kUnplayedGames + "Desktop,Test Model,test-device,0,Still,0\n\n"},
    {"two full records, negative numbers and both marks",
     {{"Session", 2},
      {"SessionNumber1", 1},
      {"GuideCount1", 2},
      {"PlayerName1", std::string("Can")},
      {"PlayerSex1", std::string("Erkek")},
      {"PlayerAge1", std::string("13")},
      {"PlayerInfo1", std::string("")},
      {"CardsFinished1", std::string("Tamamlandi")},
      {"Time1", 95},
      {"True1", 13},
      {"Wrong1", -2},
      {"TouchNumber1", 40},
      {"ShapesNotFinished1", std::string("TerkEtti")},
      {"ShapesTime1", 12},
      {"ShapesTrue1", 3},
      {"ShapesWrong1", 1},
      {"360Finished1", std::string("Tamamlandi")},
      {"360NotFinished1", std::string("TerkEtti")},
      {"360Time1", 61},
      {"360True1", 15},
      {"360Wrong1", 4},
      {"TouchNumber3601", 22},
      {"EmotionsFinished1", std::string("Tamamlandi")},
      {"EmotionsTime1", 44},
      {"EmotionsTrue1", 10},
      {"EmotionsWrong1", 0},
      {"EmotionsTouchNumber1", 12},
      {"ExitTime1", 3600},
      {"DayTime1", std::string("01.02.2027 09:00:00")},
      {"SessionNumber2", 2},
      {"GuideCount2", 2},
      {"PlayerName2", std::string("Can")},
      {"PlayerSex2", std::string("-")},
      {"PlayerAge2", std::string("-")},
      {"Time2", -2147483647 - 1}},
     "1,Can,Erkek,13 Yaş,,\n"
     "Kartlar,Tamamlandi,,95 Saniye Sürdü,13 Doğru Tıklama,-2 Yanlış Tıklama,40,\n"
     "Şekiller,,TerkEtti,12 Saniye Sürdü,3 Doğru Hareket,1 Yanlış Hareket,\n"
     "360,Tamamlandi,TerkEtti,61 Saniye Sürdü,15 Doğru Hareket,4 Yanlış Hareket,22\n"
     "Emotions,Tamamlandi,,44 Saniye Sürdü,10 Doğru Hareket,0 Yanlış Hareket,12\n"
     "Desktop,Test Model,test-device,3600,01.02.2027 09:00:00,2\n\n"
     "2,Can,-,- Yaş,,\n"
     "Kartlar,,,-2147483648 Saniye Sürdü,0 Doğru Tıklama,0 Yanlış Tıklama,0,\n"
     "Şekiller,,,0 Saniye Sürdü,0 Doğru Hareket,0 Yanlış Hareket,\n"
     "360,,,0 Saniye Sürdü,0 Doğru Hareket,0 Yanlış Hareket,0\n"
     "Emotions,,,0 Saniye Sürdü,0 Doğru Hareket,0 Yanlış Hareket,0\n"
     "Desktop,Test Model,test-device,Still,Still,2\n\n"},
};

struct ReportFile : ::testing::TestWithParam<ReportCase> {
    TestWorld world;

    // The assertion leaves only this helper when the import fails; the test that called it carries
    // on.
    void fill(const Keys& keys) {
        engine::PrefsStore::Snapshot values(keys.begin(), keys.end());
        ASSERT_TRUE(world.prefs().import(values));
    }
    /// A scene holding a TxtCreator, started the way the game starts scenes.
    reports::TxtCreator& start_writer_scene() {
        // The returned reference points into the loaded scene, so a test loads no other scene
        // while it holds the writer.
        world.add_scene("ReportWriter",
                        [](engine::Scene& scene) { scene.create("Writer").add<reports::TxtCreator>(); });
        world.load("ReportWriter");
        world.step();
        return world.get<reports::TxtCreator>("Writer");
    }
    std::optional<std::string> report() { return world.files().read_text("/Data.txt"); }
};

TEST_P(ReportFile, TxtCreatorWritesTheWholeFile) {
    fill(GetParam().keys);
    auto& writer = start_writer_scene();
    writer.CreateText();
    // Stops the test here on a difference, because comparing a second writing with the table says
    // nothing once the first is wrong.
    ASSERT_EQ(report(), GetParam().file);
    // A second writing truncates first: the same file again, not a doubled one.
    writer.CreateText();
    EXPECT_EQ(report(), GetParam().file);
}

TEST_P(ReportFile, TheDataScreenCallAndTxtCreatorGiveIdenticalBytes) {
    fill(GetParam().keys);
    auto& writer = start_writer_scene();
    writer.CreateText();
    const auto by_creator = report();
    // With the old file gone, a second writer that wrote nothing cannot pass by leaving the
    // creator's bytes in place.
    ASSERT_TRUE(world.files().remove("/Data.txt"));
    // What the data screen's CreateText runs, with its own fields.
    std::string exitTime = "unchanged", dayTime = "unchanged";
    // Both strings start with a text that no record in the table yields, so arguments left alone
    // can be told from arguments set to an empty text.
    reports::write_report_file(world.prefs().get_int("Session"), exitTime, dayTime);
    EXPECT_EQ(report(), by_creator);
    if (!by_creator->empty()) {  // a block was written
        // Both ways must keep the pieces of the last block: with the two full records that is
        // Still from record 2, not the 3600 of record 1.
        EXPECT_EQ(exitTime, writer.exitTime);
        EXPECT_EQ(dayTime, writer.dayTime);
    } else {
        EXPECT_EQ(exitTime, "unchanged");
    }
}

// Each table row runs through both parameterized tests above, so a new row checks the component
// and the direct call at once.
INSTANTIATE_TEST_SUITE_P(Cases, ReportFile, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    // gtest takes only letters, digits and underscores in a parameter name: "session zero" becomes
    // session_zero. The cast matters because isalnum is undefined for a negative char.
    for (const char* c = info.param.name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
});

TEST(ReportFileFields, TheStampFieldsHoldTheLastBlocksPieces) {
    TestWorld world;
    // Record 1 has both stamps, record 2 only an exit time of 0. The result must be "0" and
    // "Still", which shows that the missing day time of record 2 does not let the "x" of record 1
    // through.
    ASSERT_TRUE(world.prefs().import(
        {{"Session", 2}, {"ExitTime1", 5}, {"DayTime1", std::string("x")}, {"ExitTime2", 0}}));
    std::string exitTime, dayTime;
    reports::write_report_file(2, exitTime, dayTime);
    EXPECT_EQ(exitTime, "0");
    EXPECT_EQ(dayTime, "Still");
}

TEST(ReportFileFields, AnUnwritableFileIsLoggedAndNothingElseHappens) {
    TestWorld world;
    ASSERT_TRUE(world.prefs().import({{"Session", 1}}));
    // A folder under the report's name makes opening it for writing fail, whatever rights the test
    // runs with; a read-only file would not stop a privileged user.
    std::filesystem::create_directory(world.data_folder() / "Data.txt");
    std::string exitTime, dayTime;
    reports::write_report_file(1, exitTime, dayTime);
    EXPECT_TRUE(world.log().contains("Data.txt was not rewritten")) << world.log().lines().back();
    EXPECT_EQ(exitTime, "");  // nothing was written, so no block was the last one written
    EXPECT_TRUE(std::filesystem::is_directory(world.data_folder() / "Data.txt")) << "left as it was";
}

}  // namespace
