// Erasure jobs against the folder's faults, through the real executable: a full disk, a
// reader holding the store, a symbolic link in place of the program's files; and what an
// erase of everything and a withdrawal by command leave in the logs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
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

/// A small tmpfs mounted for one test, unmounted when it ends (also on failure).
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& where) : where_(where) {
        fs::create_directories(where_);
        mounted_ = mount("tmpfs", where_.c_str(), "tmpfs", 0, "size=4m") == 0;
    }
    ~SmallDisk() {
        if (mounted_) umount2(where_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

private:
    fs::path where_;
    bool mounted_ = false;
};

// The disk has room for the store's commit, not for the clean copy of a large export: the
// withdrawal says so and exits 1, the export stays whole, and once there is room again the
// next command finishes the job, keeping every other row.
TEST(ErasureOnAFullDisk, WaitsForRoomAndIsFinishedByTheNextCommand) {
    engine::TempDir dir{"oyunlab-erasure-full"};
    SmallDisk disk(dir.path() / "disk");
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here (needs root)";
    const fs::path folder = dir.path() / "disk" / "data";
    fs::copy(device_template(true), folder, fs::copy_options::recursive);
    const Device device(folder);
    const auto ids = device.participants();
    std::string big = "participant,PlayerName\r\n" + ids[0] + ",Şu\r\n";
    while (big.size() < 1200 * 1000) big += ids[1] + ",Şusan\r\n";
    std::ofstream(folder / "exports" / "buyuk.csv", std::ios::binary) << big;
    struct statvfs room {};
    ASSERT_EQ(statvfs(folder.c_str(), &room), 0);
    const std::size_t free_bytes = room.f_bavail * room.f_frsize;
    ASSERT_GT(free_bytes, 600u * 1000);
    std::ofstream(dir.path() / "disk" / "filler", std::ios::binary)
        << std::string(free_bytes - 500 * 1000, '\0');

    const auto full = run_oyunlab({"withdraw", "--participant", ids[0], "--data-dir", device.data()});
    EXPECT_EQ(full.exit_code, 1) << full.errors;
    EXPECT_NE(full.errors.find("exports/buyuk.csv was not cleaned"), std::string::npos) << full.errors;
    EXPECT_EQ(pending_jobs(folder), 1);
    EXPECT_EQ(read_bytes(folder / "exports" / "buyuk.csv"), big) << "the export stays whole";
    for (const auto& [file, bytes] : folder_bytes(folder)) EXPECT_FALSE(file.ends_with(".partial")) << file;

    fs::remove(dir.path() / "disk" / "filler");
    const auto again = run_oyunlab({"withdraw", "--participant", ids[0], "--data-dir", device.data()});
    EXPECT_EQ(again.exit_code, 0) << again.errors;
    EXPECT_EQ(pending_jobs(folder), 0);
    const std::string cleaned = read_bytes(folder / "exports" / "buyuk.csv");
    EXPECT_EQ(count_of(cleaned, ids[0]), 0);
    EXPECT_EQ(count_of(cleaned, ids[1]), count_of(big, ids[1])) << "every row of the other child stays";
}

// --- a reader holding the store ----------------------------------------------------------------

TEST(ErasureWithAReader, FailsKeepsTheJobAndTheNextCommandFinishesIt) {
    DeviceCopy copy(true);
    const Device& device = copy.device;
    const auto ids = device.participants();
    sqlite3* reader = nullptr;
    ASSERT_EQ(
        sqlite3_open_v2((device.folder() / "prefs.sqlite3").c_str(), &reader, SQLITE_OPEN_READONLY, nullptr),
        SQLITE_OK);
    sqlite3_stmt* held = nullptr;
    ASSERT_EQ(sqlite3_exec(reader, "BEGIN", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_prepare_v2(reader, "SELECT count(*) FROM prefs", -1, &held, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(held), SQLITE_ROW) << "a read transaction is open";

    const auto blocked = run_oyunlab({"withdraw", "--participant", ids[0], "--data-dir", device.data()});
    EXPECT_EQ(blocked.exit_code, 1) << blocked.errors;
    EXPECT_NE(blocked.errors.find("another program is reading the store file"), std::string::npos)
        << blocked.errors;
    EXPECT_NE(blocked.errors.find("the withdrawal is not finished"), std::string::npos) << blocked.errors;
    sqlite3_finalize(held);
    sqlite3_exec(reader, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(reader);
    EXPECT_EQ(pending_jobs(device.folder()), 1);

    // The child's records are gone already; the same command finishes the job.
    const auto again = run_oyunlab({"withdraw", "--participant", ids[0], "--data-dir", device.data()});
    EXPECT_EQ(again.exit_code, 0) << again.errors;
    EXPECT_EQ(pending_jobs(device.folder()), 0);
    for (const auto& [file, bytes] : folder_bytes(device.folder()))
        EXPECT_EQ(count_of(bytes, ids[0]), 0) << file;
}

// --- symbolic links in place of the program's files --------------------------------------------

struct LinkCase {
    const char* name;
    const char* file;  // replaced by a link to a file (or folder) outside the data folder
    Erasure how;       // the withdraw command, the data screen's withdrawal or "Kayıtları Sil"
};

class LinkedFile : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkedFile, IsLeftAloneAndNamedAndTheJobWaits) {
    const LinkCase& c = GetParam();
    DeviceCopy copy(true);
    const Device& device = copy.device;
    const auto ids = device.participants();
    const fs::path place = device.folder() / c.file;
    const fs::path target = copy.dir.path() / "elsewhere";
    const std::string outside = "Şu\nKırmızı\n" + ids[0] + "\na document of someone else\n";
    if (std::string(c.file) == "exports") {
        fs::rename(place, target);
        std::ofstream(target / "belge.txt") << outside;
    } else {
        std::ofstream(target, std::ios::binary) << outside;
        fs::remove(place);
    }
    const std::size_t target_files = std::string(c.file) == "exports" ? folder_bytes(target).size() : 1;
    fs::create_symlink(target, place);
    const auto bytes_of_target = [&] {
        return std::string(c.file) == "exports" ? read_bytes(target / "belge.txt") : read_bytes(target);
    };

    const bool erase_all = c.how == Erasure::erase_all;
    const auto run = erase_all ? device.play("erase", on_data_screen(kEraseAll))
                     : c.how == Erasure::withdraw_by_screen
                         ? device.play("withdraw", on_data_screen(kWithdrawFirstRecord))
                         : run_oyunlab({"withdraw", "--participant", ids[0], "--data-dir", device.data()});
    const std::string said = run.output + run.errors;
    // An erasure not finished is the run's failure, by command and on the data screen alike.
    EXPECT_EQ(run.exit_code, 1) << said;
    if (c.how == Erasure::withdraw_by_screen) {
        EXPECT_NE(said.find("withdrawal: not every file could be cleaned"), std::string::npos) << said;
    }
    EXPECT_NE(said.find(std::string(c.file) + " was not cleaned: it is a symbolic link; it was left alone"),
              std::string::npos)
        << said;
    EXPECT_TRUE(fs::is_symlink(place)) << "the link stays";
    EXPECT_EQ(bytes_of_target(), outside) << "the target is unchanged";
    if (std::string(c.file) == "exports") {
        EXPECT_EQ(folder_bytes(target).size(), target_files);
    }
    EXPECT_EQ(pending_jobs(device.folder()), 1) << "the job is not finished";

    // The supervisor is told on the data screen while it stays so.
    const auto shown =
        device.play("look", {"wait 0.5", "quit"}, {"--scene", "DataScene", "--skip-supervisor-code"});
    EXPECT_NE(shown.output.find("data screen: an erasure is not finished; the screen says so"),
              std::string::npos)
        << shown.output;

    // Once the link is gone, the next command finishes the job.
    fs::remove(place);
    const auto again = run_oyunlab({"withdraw", "--participant", ids[0], "--data-dir", device.data()});
    EXPECT_EQ(again.exit_code, erase_all ? 1 : 0) << again.errors;
    EXPECT_EQ(pending_jobs(device.folder()), 0) << again.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LinkedFile,
    ::testing::Values(LinkCase{"ExportsFolder", "exports", Erasure::withdraw_by_command},
                      LinkCase{"Log", "oyunlab.log", Erasure::withdraw_by_command},
                      LinkCase{"ReportFile", "Data.txt", Erasure::withdraw_by_command},
                      LinkCase{"MailingCopy", "DataCopied.txt", Erasure::withdraw_by_command},
                      LinkCase{"OpenedLinks", "opened-links.txt", Erasure::withdraw_by_command},
                      LinkCase{"RotatedLog", "oyunlab.log.1", Erasure::withdraw_by_command},
                      LinkCase{"ReportFileOnScreen", "Data.txt", Erasure::withdraw_by_screen},
                      LinkCase{"ExportsFolderOnScreen", "exports", Erasure::withdraw_by_screen},
                      LinkCase{"ExportsFolderEraseAll", "exports", Erasure::erase_all},
                      LinkCase{"MailingCopyEraseAll", "DataCopied.txt", Erasure::erase_all},
                      LinkCase{"DamagedCopyEraseAll", "prefs.sqlite3.damaged-20270101-000000",
                               Erasure::erase_all}),
    [](const auto& info) { return std::string(info.param.name); });

// --- erase-all and the log ---------------------------------------------------------------------

TEST(EraseAllJob, EmptiesTheRotatedLogsAndRemovesLeftoverTemporaryFiles) {
    DeviceCopy copy(true);
    const Device& device = copy.device;
    std::ofstream(device.folder() / "exports" / "oyunlab-kayitlar-20261224-083512.csv.partial")
        << "1,Şu,Kırmızı\n";
    std::ofstream(device.folder() / "Data.txt.partial") << "1,Şu,Kırmızı\n";
    const auto run = device.play("erase", on_data_screen(kEraseAll));
    EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(pending_jobs(device.folder()), 0);
    for (const auto& [file, bytes] : folder_bytes(device.folder())) {
        EXPECT_FALSE(file.starts_with("oyunlab.log.")) << file << " is a rotated log left";
        EXPECT_FALSE(file.ends_with(".partial")) << file;
        EXPECT_EQ(count_of(bytes, kShort.name), 0) << file;
    }
}

TEST(WithdrawCommand, LogsTheIdOnlyWhenItIsOne) {
    DeviceCopy copy(true);
    const Device& device = copy.device;
    const auto typed_name =
        run_oyunlab({"withdraw", "--participant", "Ayşe Yılmaz", "--data-dir", device.data()});
    EXPECT_EQ(typed_name.exit_code, 1);
    EXPECT_EQ(read_bytes(device.folder() / "oyunlab.log").find("Yılmaz"), std::string::npos);
    EXPECT_EQ(typed_name.errors.find("Yılmaz"), std::string::npos) << typed_name.errors;
    // An ID copied by hand is logged as the program writes it.
    const auto unknown =
        run_oyunlab({"withdraw", "--participant", "p-0000-0000-000o", "--data-dir", device.data()});
    EXPECT_EQ(unknown.exit_code, 1);
    EXPECT_NE(read_bytes(device.folder() / "oyunlab.log")
                  .find("no record carries the participant ID P-0000-0000-0000"),
              std::string::npos);
}

}  // namespace
