// A child withdrawn on a device, then an older copy of that device's store (taken before the
// withdrawal) comes back: put back over the live file, or restored from a backup into a new
// folder. The copy still holds the child; the server knows it as a copy of the identity that
// made the withdrawal, and must hand that withdrawal to it so the child is erased there too.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/StudyDevice.h"
#include "support/LiveProcess.h"
#include "support/StudyServer.h"
#include "support/TempDir.h"

using study_tests::Device;
using testing_support::run_oyunlab;
using testing_support::StudyServer;

namespace {

namespace fs = std::filesystem;

struct CopyCase {
    std::string name;
    /// Saves the store as it is now; returns how to bring that copy back later.
    std::function<std::function<fs::path()>(Device&, const fs::path& work)> save;
};

std::function<fs::path()> put_back_over_live_file(Device& device, const fs::path& work) {
    device.sql("PRAGMA wal_checkpoint(TRUNCATE)");
    const fs::path store = fs::path(device.data()) / "prefs.sqlite3";
    const fs::path saved = work / "saved.sqlite3";
    fs::copy_file(store, saved);
    return [&device, store, saved] {
        device.sql("PRAGMA wal_checkpoint(TRUNCATE)");
        // cp, not mv: the same inode, so only the server can tell.
        fs::copy_file(saved, store, fs::copy_options::overwrite_existing);
        return fs::path(device.data());
    };
}

std::function<fs::path()> backup_restored_elsewhere(Device& device, const fs::path& work) {
    const fs::path backup = work / "backup.sqlite3";
    const auto made = run_oyunlab({"backup", "--out", backup.string(), "--data-dir", device.data()});
    EXPECT_EQ(made.exit_code, 0) << made.errors;
    return [work, backup] {
        const fs::path folder = work / "restored";
        const auto restored = run_oyunlab({"restore", backup.string(), "--data-dir", folder.string()});
        EXPECT_EQ(restored.exit_code, 0) << restored.errors;
        return folder;
    };
}

class StudyCopyWithdrawal : public ::testing::TestWithParam<CopyCase> {
protected:
    void SetUp() override { ASSERT_TRUE(server.ready()) << server.problem(); }

    StudyServer server;
    engine::TempDir dir{"oyunlab-copy-withdrawal"};
};

/// The child's rows on the server, by table; empty when there are none.
std::string rows_on_server(StudyServer& server, const std::string& child) {
    std::string held;
    for (const char* table : {"events", "records", "consents"})
        if (server.count(std::string("SELECT count(*) FROM ") + table + " WHERE participant = '" + child + "'"))
            held += std::string(table) + " ";
    return held;
}

// The copy is taken with a visit unsent; the original withdraws Mert and syncs; then the team withdraws Can, which the original runs.
// The copy from before both must erase both: the team's reaches it as to any device, the
// original's own because the server knows the copy for one of its former identity.
TEST_P(StudyCopyWithdrawal, EveryWithdrawalAfterTheCopysPointErasesTheChildOnTheCopy) {
    Device device(dir.path() / "data");
    ASSERT_NO_FATAL_FAILURE(device.play("Ayşe"));
    ASSERT_NO_FATAL_FAILURE(device.play("Mert", false));
    ASSERT_NO_FATAL_FAILURE(device.play("Can", false));
    ASSERT_EQ(device.enrol(server, server.enrolment_code()).exit_code, 0);
    ASSERT_EQ(device.sync().exit_code, 0);
    const auto children = device.participants();
    ASSERT_EQ(children.size(), 3u);
    const std::string kept = children[0], by_device = children[1], by_team = children[2];
    // A visit not yet sent when the copy is taken: the copy has rows of its old identity to send.
    ASSERT_NO_FATAL_FAILURE(device.play("Ela", false));
    const auto bring_back = GetParam().save(device, dir.path());

    const auto withdrawal = run_oyunlab({"withdraw", "--participant", by_device, "--data-dir", device.data()});
    ASSERT_EQ(withdrawal.exit_code, 0) << withdrawal.errors;
    ASSERT_EQ(device.sync().exit_code, 0);
    ASSERT_EQ(server.admin({"withdraw", by_team}).exit_code, 0);
    ASSERT_EQ(device.sync().exit_code, 0);
    const Device copy(bring_back());
    ASSERT_EQ(copy.participants().size(), 4u) << "the copy is from before both withdrawals";

    for (int round = 0; round < 2; ++round) {
        const auto synced = copy.sync();
        EXPECT_EQ(synced.exit_code, 0) << "sync " << round << ": " << synced.errors;
    }

    const auto dump = run_oyunlab({"prefs", "dump", "--data-dir", copy.data()});
    ASSERT_EQ(dump.exit_code, 0) << dump.errors;
    // The dump holds the records' keys, the children's names among them.
    EXPECT_EQ(dump.output.find("Mert"), std::string::npos) << "the original's withdrawal: " << dump.output;
    EXPECT_EQ(dump.output.find("Can"), std::string::npos) << "the team's withdrawal: " << dump.output;
    EXPECT_NE(dump.output.find("Ayşe"), std::string::npos);
    const auto events = run_oyunlab({"export", "--events", "--format", "csv", "--data-dir", copy.data()});
    ASSERT_EQ(events.exit_code, 0) << events.errors;
    EXPECT_EQ(events.output.find(by_device), std::string::npos) << "the original's withdrawal";
    EXPECT_EQ(events.output.find(by_team), std::string::npos) << "the team's withdrawal";
    EXPECT_NE(events.output.find(kept), std::string::npos);
    EXPECT_EQ(rows_on_server(server, by_device), "");
    EXPECT_EQ(rows_on_server(server, by_team), "");
    EXPECT_EQ(server.count("SELECT count(*) FROM withdrawal_receipts r JOIN withdrawals w ON w.id = "
                           "r.withdrawal_id WHERE w.participant = '" +
                           by_device + "' AND r.device_id = '" + copy.device_id() + "' AND r.held"),
              1)
        << "the copy ran the original's withdrawal under its new identity";
}

INSTANTIATE_TEST_SUITE_P(Copies, StudyCopyWithdrawal,
                         ::testing::Values(CopyCase{"PutBackOverTheLiveFile", put_back_over_live_file},
                                           CopyCase{"BackupRestoredIntoANewFolder", backup_restored_elsewhere}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
