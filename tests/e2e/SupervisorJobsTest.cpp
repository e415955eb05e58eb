// The data screen's long jobs beside the game, through the real executable: an erase or a
// withdrawal held at its first step (--step-erasures waits for a line on standard input)
// while the script goes on pressing, so what the screen does during a job is seen without
// any timing; a job that fails; a quit during a job.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/ErasureDevice.h"
#include "support/LiveProcess.h"

using namespace erasure_test;
using testing_support::LiveProcess;

namespace {

constexpr int kEnoughLines = 1000;  // every step of an erasure goes on

LiveProcess held_at_its_first_step(const Device& device, const std::vector<std::string>& steps) {
    LiveProcess::Options options;
    options.input_pipe = true;
    auto arguments = device.script_file("job", on_data_screen(steps));
    arguments.push_back("--step-erasures");
    return LiveProcess(arguments, options);
}

struct HeldJob {
    const char* name;
    std::vector<std::string> start;   // the presses that start the job
    const char* refused_log;          // what the log says of the second press
    std::vector<std::string> during;  // presses while the job is held
    const char* outcome;              // the status line once the job ended
};

class JobHeldAtItsFirstStep : public ::testing::TestWithParam<HeldJob> {};

// The progress line shows, the screen opens a panel and answers presses, a second job, a
// mailing and leaving are refused in Turkish; once let go, the job ends as it always did.
TEST_P(JobHeldAtItsFirstStep, TheScreenAnswersAndRefusesASecondJobUntilItEnds) {
    const HeldJob& c = GetParam();
    DeviceCopy copy(true);
    const Device& device = copy.device;
    const auto ids = device.participants();
    std::vector<std::string> steps = c.start;
    steps.insert(steps.end(), {"until-text 60 EraseStatus Siliniyor…"});
    steps.insert(steps.end(), c.during.begin(), c.during.end());
    steps.insert(steps.end(), {"expect-text EraseStatus Bekleyin: bu işlem bitmeden başka işlem yapılamaz.",
                               "expect-scene DataScene", "until-job 120",
                               "expect-text EraseStatus " + std::string(c.outcome)});
    LiveProcess process = held_at_its_first_step(device, steps);
    ASSERT_TRUE(process.wait_for_line("erasure step 0: ")) << process.output();
    ASSERT_TRUE(process.wait_for_line(c.refused_log)) << process.output();
    EXPECT_FALSE(process.has_line("erasure step 1: ")) << "the job is held while the screen answers";
    for (int k = 0; k < kEnoughLines; ++k) process.send_line("");
    const int exit_code = process.wait();
    EXPECT_EQ(exit_code, 0) << process.output();
    EXPECT_NE(process.output().find("runs beside the game; the screen keeps answering"), std::string::npos);
    EXPECT_EQ(pending_jobs(device.folder()), 0);
    EXPECT_TRUE(device.record_of(ids[0]).is_null()) << "the job's child is erased";
    for (const auto& [file, bytes] : folder_bytes(device.folder()))
        EXPECT_FALSE(file.starts_with("exports/oyunlab-yedek-")) << "the refused backup wrote " << file;
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, JobHeldAtItsFirstStep,
    ::testing::Values(
        HeldJob{"EraseAll",
                {"click OpenErasePanel", "click ResAllPrefs"},
                "data screen: the erase all is under way; a backup is refused until it ends",
                {"click OpenExportPanel", "expect-text Heading Veriler dışa aktarılsın mı?",
                 "click BackUpStore", "click GoHome", "click ClickedMain"},
                "Tüm kayıtlar silindi"},
        HeldJob{"Withdrawal",
                {"click WithdrawParticipant", "wait 0.3", "click WithdrawConfirm"},
                "data screen: the withdrawal is under way; a report mailing is refused until it ends",
                {"click ClickedMain", "click OpenErasePanel", "click ResAllPrefs", "click GoHome",
                 "click OpenExportPanel", "click BackUpStore"},
                "kaydı silindi."}),
    [](const auto& info) { return std::string(info.param.name); });

// Held at its last step (the store's checkpoint), an erase has searched the folder for
// both children's IDs: the line counts them, Turkish style, while the screen answers.
TEST(JobUnderWay, TheProgressLineCountsTheErasedIdsSearched) {
    DeviceCopy copy(true);
    const Device& device = copy.device;
    ASSERT_EQ(device.participants().size(), 2u);
    LiveProcess process = held_at_its_first_step(
        device, {"click OpenErasePanel", "click ResAllPrefs", "until-text 60 EraseStatus Siliniyor… 2 / 2",
                 "click OpenExportPanel", "click ExportWithNames", "until-job 120"});
    for (int step = 0;; ++step) {
        const std::string named = "erasure step " + std::to_string(step) + ": ";
        ASSERT_TRUE(process.wait_for_line(named)) << process.output();
        if (process.has_line(named + "erase_all checkpoint")) break;
        process.send_line("");
    }
    ASSERT_TRUE(
        process.wait_for_line("data screen: the erase all is under way; an export is refused until it ends"))
        << process.output();
    for (int k = 0; k < kEnoughLines; ++k) process.send_line("");
    EXPECT_EQ(process.wait(), 0) << process.output();
    EXPECT_TRUE(device.records().empty());
}

// Quitting while a job runs lets it end: the erase is done and counted, never cut off.
TEST(JobUnderWay, AQuitWaitsForItsEnd) {
    DeviceCopy copy(true);
    const Device& device = copy.device;
    LiveProcess process = held_at_its_first_step(device, {"click OpenErasePanel", "click ResAllPrefs"});
    ASSERT_TRUE(process.wait_for_line("data screen: waiting for the erase all under way to end"))
        << process.output();
    for (int k = 0; k < kEnoughLines; ++k) process.send_line("");
    EXPECT_EQ(process.wait(), 0) << process.output();
    EXPECT_NE(process.output().find("erase all: finished; no file of the data folder holds what was erased"),
              std::string::npos)
        << process.output();
    EXPECT_EQ(pending_jobs(device.folder()), 0);
    EXPECT_TRUE(device.records().empty());
}

struct FailingJob {
    const char* name;
    const char* press;
    const char* screen;  // Turkish, on the status line
    const char* log;     // English, in the log
    const char* job;     // the run's exit line names it
};

class FailingJobBesideTheGame : public ::testing::TestWithParam<FailingJob> {};

// An exports folder that cannot be used (a file of the supervisor's in its place): the job
// fails on its worker, the screen says so in Turkish, the log in English, the run exits 1.
TEST_P(FailingJobBesideTheGame, IsShownInTurkishLoggedInEnglishAndFailsTheRun) {
    const FailingJob& c = GetParam();
    DeviceCopy copy(true);
    const Device& device = copy.device;
    std::ofstream(device.folder() / "exports.tmp") << "a supervisor's own file\n";
    std::filesystem::remove_all(device.folder() / "exports");
    std::filesystem::rename(device.folder() / "exports.tmp", device.folder() / "exports");
    const auto run = device.play(
        "failing", on_data_screen({"click OpenExportPanel", std::string("click ") + c.press, "until-job 60",
                                   std::string("expect-text EraseStatus ") + c.screen}));
    EXPECT_EQ(run.exit_code, 1) << run.output << run.errors;
    EXPECT_NE(run.output.find(c.log), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(std::string("oyunlab: the ") + c.job + " of this run was not done"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(read_bytes(device.folder() / "exports"), "a supervisor's own file\n");
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, FailingJobBesideTheGame,
    ::testing::Values(FailingJob{"Export", "ExportWithNames", "Dışa aktarılamadı",
                                 "export: nothing was exported: the exports folder", "export"},
                      FailingJob{"Backup", "BackUpStore", "Yedeklenemedi",
                                 "backup: no backup was written: the exports folder cannot be used",
                                 "backup"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
