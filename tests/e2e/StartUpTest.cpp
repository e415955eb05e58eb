// The game's store opens on a worker thread while the main thread opens the screen. A
// stop signal during that work ends the run as it did when the start ran in one thread:
// the quit line, the exit code of what could be saved, and no record lost or changed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sqlite3.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "support/ChildDataFolder.h"
#include "support/LiveProcess.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::LiveProcess;
using testing_support::run_oyunlab;

namespace {

/// Another program's write transaction on a store, held until destroyed: the game's first
/// open waits for it, and gives up after its busy timeout (seconds, not milliseconds).
class HeldStore {
public:
    explicit HeldStore(const std::filesystem::path& file) {
        if (sqlite3_open(file.c_str(), &db_) == SQLITE_OK)
            held_ = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~HeldStore() {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
    }
    HeldStore(const HeldStore&) = delete;
    HeldStore& operator=(const HeldStore&) = delete;
    bool held() const { return held_; }

private:
    sqlite3* db_ = nullptr;
    bool held_ = false;
};

std::string quit_line(int signal) {
    return std::string("oyunlab: ") + (signal == SIGINT ? "SIGINT" : "SIGTERM") + " received; quitting";
}

class StopDuringStart : public ::testing::TestWithParam<int> {};

// The run's first line comes before the store opens, and the open cannot end before the
// other program lets go or the busy timeout passes: the signal lands while the worker
// waits, on any machine.
TEST_P(StopDuringStart, WhileAnotherProgramHoldsTheStoreTheRunReportsItAndQuits) {
    const int signal = GetParam();
    testing_support::ChildDataFolder child("oyunlab-start-held", testing_support::registered_child());
    const nlohmann::json before = child.store();
    {
        HeldStore other(std::filesystem::path(child.data()) / "prefs.sqlite3");
        ASSERT_TRUE(other.held());
        LiveProcess game({"--headless", "--trace-writes", "--data-dir", child.data()});
        ASSERT_TRUE(game.wait_for_line("data folder")) << game.output();
        game.send(signal);

        EXPECT_EQ(game.wait(), 1) << "nothing could be saved, so the run says so: " << game.output();
        EXPECT_TRUE(game.has_line("(database is locked); it is read as it is, and nothing will be saved"))
            << game.output();
        EXPECT_TRUE(game.has_line(quit_line(signal))) << game.output();
        EXPECT_TRUE(game.has_line("oyunlab: the results of this run were not all saved")) << game.output();
        EXPECT_FALSE(game.has_line("trace-write:")) << "no write may be acknowledged: " << game.output();
    }
    EXPECT_EQ(child.store(), before) << "the held store is as it was";
}

// On a fresh folder the worker creates the store (schema, syncs): wherever the signal
// lands in that work, the store comes out whole and the run ends with exit 0.
TEST_P(StopDuringStart, OnAFreshFolderTheCreatedStoreIsWholeAndTheExitIsZero) {
    const int signal = GetParam();
    engine::TempDir dir("oyunlab-start-fresh");
    const std::string data = (dir.path() / "data").string();
    LiveProcess game({"--headless", "--data-dir", data});
    ASSERT_TRUE(game.wait_for_line("data folder")) << game.output();
    game.send(signal);

    EXPECT_EQ(game.wait(), 0) << game.output();
    EXPECT_TRUE(game.has_line(quit_line(signal))) << game.output();
    EXPECT_FALSE(game.has_line("store: could not")) << game.output();
    const auto dumped = run_oyunlab({"prefs", "dump", "--data-dir", data});
    EXPECT_EQ(dumped.exit_code, 0) << dumped.errors;
    EXPECT_TRUE(nlohmann::json::accept(dumped.output)) << dumped.output;
}

INSTANTIATE_TEST_SUITE_P(Signals, StopDuringStart, ::testing::Values(SIGINT, SIGTERM), [](const auto& info) {
    return std::string(info.param == SIGINT ? "Sigint" : "Sigterm");
});

}  // namespace
