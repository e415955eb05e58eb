/*
 * Takes one data folder through a first start that registers a child and a second start that must
 * find that child again. Each start is followed by a separate "prefs dump" process, so the checks
 * see what reached the store and not what the game held in memory. The steps share the folder and
 * build on each other, so their order matters.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::run_oyunlab;

namespace {

// The path starts at the source directory fixed at build time, so the scripts are found from
// whatever directory the test is started in.
std::string script(const char* name) {
    return std::string(OYUNLAB_TEST_SOURCE_DIR) + "/tests/e2e/" + name;
}

bool holds(const std::string& text, const std::string& fragment) {
    return text.find(fragment) != std::string::npos;
}

TEST(EntryFlow, AFirstStartRegistersTheChildAndTheNextStartLandsOnTheMenu) {
    engine::TempDir dir{"oyunlab-entry-flow"};
    const std::string data = dir.path().string();

    auto first = run_oyunlab({"--headless", "--script", script("entry_register.txt"), "--data-dir", data});
    ASSERT_EQ(first.exit_code, 0) << first.output << first.errors;
    EXPECT_TRUE(holds(first.output, "Ogrencinin Adı: Ayşe")) << first.output;

    auto dump = run_oyunlab({"prefs", "dump", "--data-dir", data});
    ASSERT_EQ(dump.exit_code, 0) << dump.errors;
    // The store after the run: record 1 holds the registration and its header.
    for (const char* entry :
         {"\"Session\": 1", "\"SessionNumber1\": 1", "\"GuideCount1\": 1", "\"Guide\": 1", "\"Policy\": 1",
          "\"FirstScene\": 1", "\"PlayerName1\": \"Ayşe\"", "\"PlayerInfo1\": \"1. sınıf\"",
          "\"PlayerSex1\": \"Kız\"", "\"PlayerAge1\": \"6\""})
        EXPECT_TRUE(holds(dump.output, entry)) << entry << " in\n" << dump.output;

    auto again = run_oyunlab({"--headless", "--script", script("entry_restart.txt"), "--data-dir", data});
    EXPECT_EQ(again.exit_code, 0) << again.output << again.errors;
    auto after = run_oyunlab({"prefs", "dump", "--data-dir", data});
    // A second record would have made this "Session": 2, which does not contain the fragment. The
    // quote that closes the key keeps SessionNumber1 from matching.
    EXPECT_TRUE(holds(after.output, "\"Session\": 1")) << "passing on to the menu opens no record\n"
                                                       << after.output;
}

}  // namespace
