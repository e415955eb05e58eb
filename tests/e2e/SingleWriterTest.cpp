// One writer per data folder: while a game holds a folder, a second game and the writing
// commands are refused with their own exit code, and the first game's records stay whole.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "support/ChildDataFolder.h"
#include "support/LiveProcess.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::LiveProcess;
using testing_support::run_oyunlab;

namespace {

// The exit code that stands for a refused start. The race test below also adds it to the other
// game's exit code, which works because a clean run ends with 0.
constexpr int kFolderInUse = 3;

// A returning child opens record 2 from "Entry 1" and stays in the Shapes game.
constexpr const char* kHoldInAGame =
    "until-scene 5 Entry 1\nwait 0.5\nclick MatchClick\nuntil-scene 5 Match\nwait 3600\n";

// One case of the refusal test: the state of the folder under the first game, and the command that
// then tries to use the same folder.
struct SecondStart {
    const char* name;
    bool fresh_folder;  // the first game starts on an empty folder and stays on "Entry"
    // A function and not a ready list, because the cases are built when the suite is registered,
    // while the folder path exists only once the test body has made its ChildDataFolder.
    std::function<std::vector<std::string>(const testing_support::ChildDataFolder&)> arguments;
    bool lock_file_deleted;  // oyunlab.lock is deleted under the first game, as a careless hand would
};

class TwoInstances : public ::testing::TestWithParam<SecondStart> {};

TEST_P(TwoInstances, TheSecondIsRefusedAndTheFirstKeepsItsRecordsWhole) {
    const SecondStart& second = GetParam();
    testing_support::ChildDataFolder child(
        "oyunlab-single-writer",
        second.fresh_folder ? nlohmann::json::object() : testing_support::registered_child());
    std::ofstream(child.file("hold.txt")) << kHoldInAGame;
    // Session 7 differs from the 2 that the first game records, so an import that slipped past the
    // lock would show in the Session checks below.
    std::ofstream(child.file("keys.json")) << R"({"Session": 7})";
    std::vector<std::string> first_arguments{"--headless", "--trace-writes", "--data-dir", child.data()};
    if (!second.fresh_folder) {
        first_arguments.push_back("--script");
        first_arguments.push_back(child.file("hold.txt").string());
    }
    LiveProcess first(first_arguments);
    // The second command may start only after this line, or it could win the folder itself. With
    // records the wait lasts until record 2 is being written, so the later checks on Session and
    // PlayerName2 have something to find.
    ASSERT_TRUE(first.wait_for_line(second.fresh_folder ? "data folder" : "trace-write: SessionNumber2"))
        << first.output();
    if (second.lock_file_deleted) {
        // remove() returns false when there was no such file, so this also proves that the running
        // game had its lock file under this name. The refusal is still expected afterwards, so it
        // cannot rest on the file's name being present in the folder.
        ASSERT_TRUE(std::filesystem::remove(std::filesystem::path(child.data()) / "oyunlab.lock"));
    }

    const auto refused = run_oyunlab(second.arguments(child), 120);

    EXPECT_EQ(refused.exit_code, kFolderInUse) << refused.output << refused.errors;
    // The message may come on either stream, so both are searched as one text. The closing bracket
    // after the process number keeps 12 from matching a message about 123.
    EXPECT_NE((refused.output + refused.errors)
                  .find("is in use by another oyunlab (process " + std::to_string(first.pid()) + ")"),
              std::string::npos)
        << refused.output << refused.errors;
    // Reading needs no lock: a dump while the game plays shows what it has committed.
    if (!second.fresh_folder) {
        EXPECT_EQ(child.store().value("Session", 0), 2);
    }
    first.send(SIGTERM);
    // The store is read again only after the first game has ended, because its quit stamp
    // ExitTime2 is checked below.
    EXPECT_EQ(first.wait(), 0) << first.output();

    const auto store = child.store();
    if (second.fresh_folder) {
        EXPECT_FALSE(store.contains("Session")) << store.dump();
    } else {
        EXPECT_EQ(store.value("Session", 0), 2) << store.dump();
        EXPECT_EQ(store.value("PlayerName2", ""), "Ali");
        EXPECT_TRUE(store.contains("ExitTime2")) << "the first game's quit stamp: " << store.dump();
    }
    // Once the first game has ended, the folder is free again.
    const auto after =
        run_oyunlab({"prefs", "import", child.file("keys.json").string(), "--data-dir", child.data()});
    // The same folder now accepts a writing command, so the lock went with its holder. This import
    // does set Session to 7, which is why the store was read before it.
    EXPECT_EQ(after.exit_code, 0) << after.errors;
}

std::vector<std::string> second_game(const testing_support::ChildDataFolder& child) {
    return {"--headless", "--autoplay", "--data-dir", child.data()};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TwoInstances,
    ::testing::Values(SecondStart{"GameOnAFreshFolder", true, second_game, false},
                      SecondStart{"GameOnAFolderWithRecords", false, second_game, false},
                      SecondStart{"GameAfterTheLockFileWasDeleted", false, second_game, true},
                      SecondStart{"GameAndImport", false,
                                  [](const testing_support::ChildDataFolder& child) {
                                      // The type is spelled out because a lambda without a
                                      // declared return type cannot deduce one from a bare braced
                                      // list.
                                      return std::vector<std::string>{"prefs", "import",
                                                                      child.file("keys.json").string(),
                                                                      "--data-dir", child.data()};
                                  },
                                  false},
                      SecondStart{"GameAndWithdraw", false,
                                  [](const testing_support::ChildDataFolder& child) {
                                      return std::vector<std::string>{"withdraw", "--participant",
                                                                      "P-0000-0000-0000", "--data-dir",
                                                                      child.data()};
                                  },
                                  false},
                      SecondStart{"WithdrawAfterTheLockFileWasDeleted", false,
                                  [](const testing_support::ChildDataFolder& child) {
                                      return std::vector<std::string>{"withdraw", "--participant",
                                                                      "P-0000-0000-0000", "--data-dir",
                                                                      child.data()};
                                  },
                                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SingleWriter, TwoGamesStartedTogetherOnAFreshFolderNeverMergeTheirVisits) {
    engine::TempDir dir("oyunlab-single-writer");
    const std::string data = (dir.path() / "data").string();
    // Nothing is awaited between the two starts, so either game may get the folder first, and the
    // checks below must accept both orders.
    LiveProcess one({"--headless", "--autoplay", "--data-dir", data});
    LiveProcess two({"--headless", "--autoplay", "--data-dir", data});
    const int first = one.wait(180);
    const int second = two.wait(180);

    const auto dumped = run_oyunlab({"prefs", "dump", "--data-dir", data});
    ASSERT_EQ(dumped.exit_code, 0) << dumped.errors;
    const auto store = nlohmann::json::parse(dumped.output);
    // Whichever started first played its two records; the other was refused, unless it came
    // only after the first had ended, and then it played two more of its own.
    if (first == kFolderInUse || second == kFolderInUse) {
        // One refusal and one clean end give 3 + 0 = 3. Two refusals would give 6, and a refusal
        // beside a failed run with code 1 would give 4, so the single sum rules out both.
        EXPECT_EQ(first + second, kFolderInUse) << one.output() << two.output();
        EXPECT_EQ(store.value("Session", 0), 2);
    } else {
        EXPECT_EQ(first, 0);
        EXPECT_EQ(second, 0);
        // Both games ran to the end one after the other, with two records each: 2 + 2 = 4.
        EXPECT_EQ(store.value("Session", 0), 4);
    }
    const auto events = run_oyunlab({"export", "--events", "--format", "json", "--data-dir", data});
    ASSERT_EQ(events.exit_code, 0) << events.errors;
    // Maps each play number to the game named by the first event seen with it.
    std::map<long, std::string> game_of_play;
    for (const auto& event : nlohmann::json::parse(events.output)) {
        const long play = event["play"];
        if (play == 0) continue;
        // emplace leaves an existing entry alone and returns its place, so later events are
        // compared with the first one. If play 3 was first seen with Shapes, an event of play 3
        // naming Cards fails here.
        auto [place, fresh] = game_of_play.emplace(play, event["game"]);
        EXPECT_EQ(place->second, event["game"]) << "play " << play << " holds events of two games";
    }
    // Without a lower bound, an export with no plays would pass the loop above unnoticed.
    EXPECT_GE(game_of_play.size(), 8u);
}

}  // namespace
