// Withdrawal and erase-all as jobs, through the real executable and real files: two
// children whose names and infos contain one another ("Şu" / "Şusan"), shared by mail
// link, exported, named by an older version's rotated log; then a withdrawal by command or
// by the data screen, with and without a damaged copy, and a kill at each step of it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/ErasureDevice.h"
#include "support/LiveProcess.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

using namespace erasure_test;
using testing_support::LiveProcess;
using testing_support::run_oyunlab;

namespace {

// One row of the withdrawal matrix: which route starts the withdrawal, whether a damaged copy lies
// in the folder, and which child is registered first. ScreenLongName (true, false, false), for
// example, withdraws "Şusan" through the data screen and must leave "Şu" whole.
struct WithdrawalCase {
    const char* name;
    bool by_screen;
    bool damaged_copy;
    bool short_first;  // record 1, the one withdrawn, is "Şu"; else "Şusan"
};

class WithdrawalJob : public ::testing::TestWithParam<WithdrawalCase> {};

// Takes a snapshot of the folder, withdraws record 1, then compares the folder with the snapshot.
// The checks before the withdrawal prove that the child really is in the files; without them a
// device that never held the name would pass.
TEST_P(WithdrawalJob, LeavesNoByteOfTheChildAndEveryByteOfTheOther) {
    const WithdrawalCase& c = GetParam();
    DeviceCopy copy(c.short_first);
    const Device& device = copy.device;
    if (c.damaged_copy) {
        // A fatal assertion inside a helper returns only from that helper, so this wrapper is what
        // stops the test when the damaged copy could not be made.
        ASSERT_NO_FATAL_FAILURE(make_damaged_copy(device));
    }
    // Read before the withdrawal, while both records exist. The IDs come in record order, so
    // ids[0] belongs to `gone` and ids[1] to `kept`.
    const auto ids = device.participants();
    ASSERT_EQ(ids.size(), 2u);
    const Child& gone = c.short_first ? kShort : kLong;
    const Child& kept = c.short_first ? kLong : kShort;
    const auto before = folder_bytes(device.folder());
    for (const char* file : {"opened-links.txt", "DataCopied.txt", "Data.txt", "oyunlab.log.1"}) {
        int held = 0;  // as written, or escaped in a link
        // Only zero or not matters here, so a place that matches more than one form may be counted
        // twice. A missing file makes at() throw, which fails the test too.
        for (const std::string& form : forms_of(gone.name)) held += count_of(before.at(file), form);
        ASSERT_NE(held, 0) << file << " holds the child before";
    }
    // Export files are matched by the start of their path, and one file per prefix holding the ID
    // is enough.
    for (const std::string prefix : {"exports/oyunlab-kayitlar-", "exports/kayitlar.json"})
        ASSERT_TRUE(std::any_of(before.begin(), before.end(),
                                [&](const auto& file) {
                                    return file.first.starts_with(prefix) &&
                                           count_of(file.second, ids[0]) > 0;
                                }))
            << prefix << " holds the child before";
    // Kept for the comparison after the run. It must not be null, or a lost record would compare
    // equal to a record that was never found.
    const json kept_record = device.record_of(ids[1]);
    ASSERT_FALSE(kept_record.is_null());

    // Both routes hit the same child: the screen steps take the first record, the command names
    // ids[0].
    const auto run = c.by_screen
                         ? device.play("withdraw", on_data_screen(kWithdrawFirstRecord))
                         : run_oyunlab({"withdraw", "--participant", ids[0], "--data-dir", device.data()});
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(pending_jobs(device.folder()), 0);
    EXPECT_NE(read_bytes(device.folder() / "oyunlab.log")
                  .find("withdraw: finished; no file of the data folder holds what was erased"),
              std::string::npos)
        << "the log goes on in its cleaned file";

    expect_only_the_other_child_left(before, device.folder(), gone, ids[0], kept, ids[1]);
    EXPECT_EQ(device.record_of(ids[1]), kept_record) << "the other child's record is whole";
    EXPECT_TRUE(device.record_of(ids[0]).is_null());
    // A later start must find nothing to resume: the message KilledErasure waits for begins with
    // "an erasure", so those words may not appear.
    const auto started = device.play("start", {"wait 1", "quit"});
    EXPECT_EQ(started.exit_code, 0) << started.output << started.errors;
    EXPECT_EQ(started.output.find("an erasure"), std::string::npos) << started.output;
}

INSTANTIATE_TEST_SUITE_P(Cases, WithdrawalJob,
                         ::testing::Values(WithdrawalCase{"CommandShortName", false, false, true},
                                           WithdrawalCase{"CommandLongName", false, false, false},
                                           WithdrawalCase{"CommandWithDamagedCopy", false, true, true},
                                           WithdrawalCase{"ScreenShortName", true, false, true},
                                           WithdrawalCase{"ScreenLongName", true, false, false},
                                           WithdrawalCase{"ScreenWithDamagedCopy", true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- a kill at each step ---------------------------------------------------------------------
struct KillCase {
    const char* name;
    Erasure erasure;
};

class KilledErasure : public ::testing::TestWithParam<KillCase> {};

// A dry run lets the erasure go through and collects its step names; then each step gets a fresh
// copy, a kill and a plain start. With k = 2 the program does steps 0 and 1 and is killed while
// waiting at step 2.
TEST_P(KilledErasure, IsFinishedByTheNextStartAtEveryStep) {
    const KillCase& c = GetParam();
    std::vector<std::string> steps;
    {
        DeviceCopy dry(true);
        steps = run_steps(dry.device, c.erasure, dry.device.participants()[0], std::nullopt);
    }
    // Must stay fatal and come first: with no steps, back() would be undefined and the loop below
    // would pass without testing anything.
    ASSERT_GE(steps.size(), 4u) << "the report file, the links, the logs, an export, the checkpoint";
    EXPECT_EQ(steps.back().ends_with("checkpoint"), true) << steps.back();
    for (int k = 0; k < static_cast<int>(steps.size()); ++k) {
        // All kills run inside one test, so this is what tells which step a failure belongs to.
        SCOPED_TRACE("killed at step " + std::to_string(k) + ": " + steps[k]);
        DeviceCopy copy(true);
        const Device& device = copy.device;
        const auto ids = device.participants();
        const auto before = folder_bytes(device.folder());
        run_steps(device, c.erasure, ids[0], k);
        // Holds for k = 0 too, so the job has to be in the store before the first step touches a
        // file.
        EXPECT_EQ(pending_jobs(device.folder()), 1) << "the store knows the erasure is not finished";

        // No erasure command is given here; the start alone has to pick up the job.
        const auto started = device.play("start", {"wait 1", "quit"});
        EXPECT_EQ(started.exit_code, 0) << started.output << started.errors;
        EXPECT_NE(started.output.find("an erasure left unfinished by an earlier run is being finished"),
                  std::string::npos)
            << started.output;
        EXPECT_EQ(pending_jobs(device.folder()), 0) << started.output;
        for (const auto& [file, bytes] : folder_bytes(device.folder())) {
            EXPECT_FALSE(file.ends_with(".partial")) << file;
            // The store's own companions are emptied by the checkpoint; the lock is empty.
            if (c.erasure != Erasure::erase_all && !file.starts_with("prefs.sqlite3") &&
                file != "oyunlab.lock") {
                // Catches a file left truncated by the kill. Erase-all is exempt, as emptied files
                // can be its proper result.
                EXPECT_FALSE(bytes.empty()) << file << " is empty";
            }
        }
        if (c.erasure == Erasure::erase_all) {
            // The long child's name and info contain the short child's, so searching for the short
            // values finds both children.
            for (const auto& [file, bytes] : folder_bytes(device.folder()))
                for (const std::string& value : {kShort.name, kShort.info, ids[0], ids[1]})
                    EXPECT_EQ(count_of(bytes, value), 0) << file << " holds " << value;
            EXPECT_TRUE(device.records().empty());
        } else {
            expect_only_the_other_child_left(before, device.folder(), kShort, ids[0], kLong, ids[1]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, KilledErasure,
                         ::testing::Values(KillCase{"WithdrawByCommand", Erasure::withdraw_by_command},
                                           KillCase{"WithdrawByScreen", Erasure::withdraw_by_screen},
                                           KillCase{"EraseAll", Erasure::erase_all}),
                         [](const auto& info) { return std::string(info.param.name); });

// A writing command other than withdraw finishes an erasure a kill left too.
TEST(KilledWithdrawal, IsFinishedByTheNextImport) {
    DeviceCopy copy(true);
    const Device& device = copy.device;
    const auto ids = device.participants();
    // Steps 0 and 1 are done and the rest is left for the import.
    run_steps(device, Erasure::withdraw_by_command, ids[0], 2);
    ASSERT_EQ(pending_jobs(device.folder()), 1);
    const fs::path keys = copy.dir.path() / "keys.json";
    // The temporary stream closes at the end of this statement, so the import reads a complete
    // file. It lies outside the data folder and stays out of the search below.
    std::ofstream(keys) << "{\"Guide\": 1}";
    const auto imported = run_oyunlab({"prefs", "import", keys.string(), "--data-dir", device.data()});
    EXPECT_EQ(imported.exit_code, 0) << imported.errors;
    EXPECT_EQ(pending_jobs(device.folder()), 0) << imported.errors;
    // Searches for the ID, not the name: "Şu" still occurs inside the kept child's "Şusan".
    for (const auto& [file, bytes] : folder_bytes(device.folder()))
        EXPECT_EQ(count_of(bytes, ids[0]), 0) << file;
}

// --- a full disk --------------------------------------------------------------------------------

}  // namespace
