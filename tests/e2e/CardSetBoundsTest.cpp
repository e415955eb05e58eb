#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/store/SqliteScript.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::run_oyunlab;

namespace {

class StoredCardSet : public ::testing::TestWithParam<int> {};

// A "CardPlay" that names no question set (planted in the file by hand, or left by a version
// that imported anything) plays the first set, never a Cards game without questions.
TEST_P(StoredCardSet, ThatIsNoSetPlaysTheFirstOne) {
    engine::TempDir dir{"oyunlab-card-set"};
    const std::string data = dir.path().string();
    std::ofstream(dir.file("in.json")) << R"({"Session": 1, "SessionNumber1": 1, "CardPlay": 1})";
    ASSERT_EQ(run_oyunlab({"prefs", "import", dir.file("in.json").string(), "--data-dir", data}).exit_code,
              0);
    std::string error;
    ASSERT_TRUE(engine::run_sql_script(
        dir.file("prefs.sqlite3"),
        "UPDATE prefs SET int_value = " + std::to_string(GetParam()) + " WHERE key = 'CardPlay'", error))
        << error;

    auto run = run_oyunlab({"--headless", "--autoplay", "--scene", "Cards 1", "--data-dir", data});
    EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("autoplay: Cards 1 answered thirteen questions"), std::string::npos)
        << run.output;
    const std::string dump = run_oyunlab({"prefs", "dump", "--data-dir", data}).output;
    EXPECT_NE(dump.find("\"True1\": 13"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"CardsFinished1\": \"Tamamlandi\""), std::string::npos) << dump;
}

INSTANTIATE_TEST_SUITE_P(Values, StoredCardSet, ::testing::Values(99, 3, -1, 0));

}  // namespace
