/*
 * Runs the prefs import and prefs dump commands of the real executable and checks exit codes,
 * messages and stored keys. Every command is a process of its own, so what a dump shows was read
 * back from the data folder and not from memory. Two tables of cases hold files that must be
 * refused and files that must be accepted, with values on both sides of several limits. A refused
 * file must leave the earlier keys as they were.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::run_oyunlab;

namespace {

struct PrefsCommands : ::testing::Test {
    engine::TempDir dir{"oyunlab-cli"};
    std::string data() const { return dir.path().string(); }
    // The temporary stream is closed when the statement ends, so the file is complete before the
    // path is returned and a command reads it.
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(dir.file(name), std::ios::binary) << text;
        return dir.file(name).string();
    }
};

TEST_F(PrefsCommands, ImportThenDumpGivesTheKeysBackAsJson) {
    // In a raw string the backslashes belong to the JSON, so the stored name has real quotes and a
    // real line break, which the dump has to escape again.
    const auto file =
        write("in.json", R"({"Session": 2, "PlayerName1": "Ayşe, \"Ali\"\nVeli", "360True2": 3})");
    // The folder d does not exist yet, so the import has to create it.
    auto imported = run_oyunlab({"prefs", "import", file, "--data-dir", data() + "/d"});
    ASSERT_EQ(imported.exit_code, 0) << imported.errors;
    auto dumped = run_oyunlab({"prefs", "dump", "--data-dir", data() + "/d"});
    ASSERT_EQ(dumped.exit_code, 0) << dumped.errors;
    // The exact text is compared: keys in byte order, so the digit comes before the capitals
    // whatever the order in the file, and the letter ş written as it is.
    EXPECT_EQ(
        dumped.output,
        "{\n  \"360True2\": 3,\n  \"PlayerName1\": \"Ayşe, \\\"Ali\\\"\\nVeli\",\n  \"Session\": 2\n}\n");
}

struct BadImport {
    // Also the name of the test case, so it may hold only letters and digits.
    std::string name;
    std::string json;
    // A part of the expected message, usually the key and the rule it breaks.
    std::string complaint;
};

class BadImports : public PrefsCommands, public ::testing::WithParamInterface<BadImport> {};

TEST_P(BadImports, AreRefusedWithAReasonAndChangeNothing) {
    const auto good = write("good.json", R"({"Session": 7})");
    // The folder first gets Session 7. Many of the bad files pair a valid Session 8 with one bad
    // value, so a file loaded up to its fault would show as 8 in the dump.
    ASSERT_EQ(run_oyunlab({"prefs", "import", good, "--data-dir", data()}).exit_code, 0);
    const auto bad = write("bad.json", GetParam().json);
    auto result = run_oyunlab({"prefs", "import", bad, "--data-dir", data()});
    EXPECT_NE(result.exit_code, 0);
    // The reason and the promise that nothing changed are checked separately, and the dump below
    // then tests that promise.
    EXPECT_NE(result.errors.find(GetParam().complaint), std::string::npos) << result.errors;
    EXPECT_NE(result.errors.find("nothing was changed"), std::string::npos) << result.errors;
    EXPECT_EQ(run_oyunlab({"prefs", "dump", "--data-dir", data()}).output, "{\n  \"Session\": 7\n}\n");
}

// Several cases lie one step outside a limit whose last good value is in GoodImports: Session
// 1000001 against 1000000, a name of 2049 bytes against 2048. Unknown keys are listed in sorted
// order, so Player comes before Sesion although the file has them the other way round.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadImports,
    ::testing::Values(
        BadImport{"NotJson", "{\"Session\": ", "bad.json"},
        BadImport{"Float", R"({"Session": 8, "Time1": 2.5})", "Time1"},
        BadImport{"Bool", R"({"Session": 8, "Policy": true})", "Policy"},
        BadImport{"Array", "[1, 2]", "bad.json"},
        BadImport{"TextUnderAnIntegerKey", R"({"Session": "2"})",
                  "key \"Session\" holds an integer, but the file gives it a text"},
        BadImport{"IntegerUnderATextKey", R"({"Session": 8, "PlayerName1": 5})",
                  "key \"PlayerName1\" holds a text, but the file gives it an integer"},
        BadImport{"TextUnderASessionCount", R"({"360True12": "3"})", "key \"360True12\" holds an integer"},
        BadImport{"IntegerQuitDate", R"({"DayTime3": 20260101})", "key \"DayTime3\" holds a text"},
        BadImport{"IntegerFinishedFlag", R"({"ShapesBitti": 1})", "key \"ShapesBitti\" holds a text"},
        BadImport{"DuplicateKey", R"({"Session": 8, "Session": 9})", "key \"Session\" is named twice"},
        BadImport{"UnknownKeys", R"({"Session": 8, "Sesion": 9, "Player": "x"})",
                  "keys the game does not know: \"Player\", \"Sesion\""},
        // Bounds: each value the game could not list, play or show.
        BadImport{"SessionPastWhatTheDataScreenLists", R"({"Session": 2147483647})",
                  "key \"Session\" holds an integer from 0 to 1000000, but the file gives it 2147483647"},
        BadImport{"SessionOneTooMany", R"({"Session": 1000001})", "key \"Session\""},
        BadImport{"NegativeSession", R"({"Session": -1})", "key \"Session\" holds an integer from 0 to"},
        BadImport{"CardPlayWithNoQuestions", R"({"CardPlay": 99})",
                  "key \"CardPlay\" holds an integer from 1 to 2, but the file gives it 99"},
        BadImport{"CardPlayZero", R"({"CardPlay": 0})", "key \"CardPlay\" holds an integer from 1 to 2"},
        BadImport{"NoSuchGuide", R"({"Guide": 3})", "key \"Guide\" holds an integer from 0 to 2"},
        BadImport{"NoSuchRecordGuide", R"({"GuideCount4": -1})",
                  "key \"GuideCount4\" holds an integer from 0 to 2"},
        BadImport{"PolicyIsAFlag", R"({"Policy": 2})", "key \"Policy\" holds an integer from 0 to 1"},
        BadImport{"FirstSceneIsAFlag", R"({"FirstScene": -1})",
                  "key \"FirstScene\" holds an integer from 0 to 1"},
        BadImport{"NegativeCount", R"({"360True2": -3})",
                  "key \"360True2\" holds an integer from 0, but the file gives it -3"},
        BadImport{"NegativeSeconds", R"({"PlayTime360": -1})", "key \"PlayTime360\" holds an integer from 0"},
        BadImport{"NegativeQuitSeconds", R"({"ExitTime2": -60})",
                  "key \"ExitTime2\" holds an integer from 0"},
        BadImport{"RecordNumberZero", R"({"SessionNumber1": 0})",
                  "key \"SessionNumber1\" holds an integer from 1"},
        BadImport{
            "RecordPastTheList", R"({"PlayerName1000001": "Ali"})",
            "key \"PlayerName1000001\" names a record beyond the last one the data screen lists (1000000)"},
        BadImport{"NameTooLong", "{\"PlayerName1\": \"" + std::string(2049, 'a') + "\"}",
                  "key \"PlayerName1\" holds a text of at most 2048 bytes, but the file gives it 2049"},
        BadImport{"MarkTooLong", "{\"CardsFinished1\": \"" + std::string(65, 'x') + "\"}",
                  "key \"CardsFinished1\" holds a text of at most 64 bytes"},
        BadImport{"AnyKeyTextTooLong", "{\"EMAIL\": \"" + std::string(3000, 'm') + "\"}",
                  "key \"EMAIL\" holds a text of at most 2048 bytes"},
        BadImport{"OneBadValueAmongGoodOnes",
                  R"({"Session": 2, "PlayerName1": "Ali", "Wrong1": -1, "True1": 3})", "key \"Wrong1\""}),
    [](const auto& info) { return info.param.name; });

struct GoodImport {
    std::string name;
    std::string json;
};

class GoodImports : public PrefsCommands, public ::testing::WithParamInterface<GoodImport> {};

// The edges of each range are accepted, and the file is loaded whole.
TEST_P(GoodImports, AreLoadedWhole) {
    const auto file = write("ok.json", GetParam().json);
    auto result = run_oyunlab({"prefs", "import", file, "--data-dir", data()});
    ASSERT_EQ(result.exit_code, 0) << result.errors;
    auto dumped = run_oyunlab({"prefs", "dump", "--data-dir", data()});
    ASSERT_EQ(dumped.exit_code, 0) << dumped.errors;
    // Parsed values are compared, so spacing and key order do not matter, but an integer that came
    // back as a text would fail.
    EXPECT_EQ(nlohmann::json::parse(dumped.output), nlohmann::json::parse(GetParam().json));
}

// Each file has to pass as a whole, so one wrongly refused key fails its case. The value
// 2147483647 is fine for ShapesTime1 although Session refuses it: counts have no upper limit of
// their own, sessions end at 1000000.
INSTANTIATE_TEST_SUITE_P(
    Edges, GoodImports,
    ::testing::Values(
        GoodImport{"LastListableRecord",
                   R"({"Session": 1000000, "PlayerName1000000": "Ali", "SessionNumber1000000": 1000000})"},
        GoodImport{"NoRecordYet", R"({"Session": 0})"},
        GoodImport{"BothCardSets", R"({"Session": 1, "CardPlay": 2, "Guide": 0, "GuideCount1": 2})"},
        GoodImport{"FirstCardSet",
                   R"({"Session": 1, "CardPlay": 1, "Guide": 2, "Policy": 1, "FirstScene": 0})"},
        GoodImport{"CountsFromZeroToTheTop",
                   R"({"Session": 1, "True1": 0, "ShapesTime1": 2147483647, "PlayTime": 0})"},
        GoodImport{"LongestName", "{\"Session\": 1, \"PlayerName1\": \"" + std::string(2048, 'a') + "\"}"},
        GoodImport{"AnyKeyOfEitherType", R"({"Session": 1, "EMAIL": -5, "PASSWORD": "p"})"}),
    [](const auto& info) { return info.param.name; });

TEST_F(PrefsCommands, KeysOfEveryKnownFormAndTypeAreAccepted) {
    // Fixed keys, session keys with their types, "any" keys of either type, the touch key
    // that two prefixes share, and a session number that is not one (leading zero) refused.
    const auto file = write("ok.json", R"({"Session": 3, "Guide": 2, "CardBitti": "done", "EMAIL": 4,
        "PASSWORD": "x", "PlayerAge3": "7", "ShapesTime3": 41, "TouchNumber3601": 2, "DayTime3": "01.02.2026 10:00:00",
        "EmotionsNotFinished3": "TerkEtti"})");
    auto imported = run_oyunlab({"prefs", "import", file, "--data-dir", data()});
    EXPECT_EQ(imported.exit_code, 0) << imported.errors;
    EXPECT_NE(imported.errors.find("10 keys loaded"), std::string::npos) << imported.errors;

    // With 03 accepted, PlayerName03 and PlayerName3 would be two keys for the same record.
    const auto zero = write("zero.json", R"({"PlayerName03": "Ali"})");
    auto refused = run_oyunlab({"prefs", "import", zero, "--data-dir", data()});
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.errors.find("\"PlayerName03\""), std::string::npos) << refused.errors;
}

TEST_F(PrefsCommands, UnknownKeysAreLoadedOnlyWhenAskedForAndNamedEitherWay) {
    const auto file = write("extra.json", R"({"Session": 2, "NotesFromTheStudy": "kept"})");
    // The flag lifts the refusal but not the report: the unknown key is stored and still named in
    // the message.
    auto loaded = run_oyunlab({"prefs", "import", file, "--import-unknown-keys", "--data-dir", data()});
    ASSERT_EQ(loaded.exit_code, 0) << loaded.errors;
    EXPECT_NE(loaded.errors.find("keys the game does not know, as asked: \"NotesFromTheStudy\""),
              std::string::npos)
        << loaded.errors;
    EXPECT_EQ(run_oyunlab({"prefs", "dump", "--data-dir", data()}).output,
              "{\n  \"NotesFromTheStudy\": \"kept\",\n  \"Session\": 2\n}\n");
    // The flag belongs to the import alone.
    EXPECT_EQ(run_oyunlab({"prefs", "dump", "--import-unknown-keys", "--data-dir", data()}).exit_code, 2);
}

TEST_F(PrefsCommands, ACommandsFlagWithoutItsCommandIsAUsageErrorNotAGameStart) {
    // Each entry is a flag of some command, given without that command. The arguments added below
    // would be enough to start a game, so an ignored flag would show up as a running game and not
    // as an error.
    for (const auto& flags :
         {std::vector<std::string>{"--participant", "P-1"}, std::vector<std::string>{"--format", "csv"},
          std::vector<std::string>{"--events"}, std::vector<std::string>{"--import-unknown-keys"},
          std::vector<std::string>{"--autoplay-code", "Kelime"}}) {
        std::vector<std::string> arguments = flags;
        arguments.insert(arguments.end(), {"--headless", "--data-dir", data() + "/d"});
        auto run = run_oyunlab(arguments);
        EXPECT_EQ(run.exit_code, 2) << flags[0];
        EXPECT_NE(run.errors.find("belong"), std::string::npos) << run.errors;
        EXPECT_EQ(run.output, "") << "no game ran";
    }
    // The command line is refused before the data folder is touched, so the folder is not even
    // created.
    EXPECT_FALSE(std::filesystem::exists(dir.file("d")));
}

TEST_F(PrefsCommands, AMissingFileOrAWrongCommandLineIsReported) {
    auto missing = run_oyunlab({"prefs", "import", data() + "/nope.json", "--data-dir", data()});
    // A file that cannot be read only has to fail with some code; the wrong option below has to
    // give exactly 2, the code for usage errors.
    EXPECT_NE(missing.exit_code, 0);
    EXPECT_NE(missing.errors.find("cannot read"), std::string::npos);
    auto wrong = run_oyunlab({"--no-such-flag"});
    EXPECT_EQ(wrong.exit_code, 2);
    EXPECT_NE(wrong.errors.find("unknown option --no-such-flag"), std::string::npos);
}

}  // namespace
