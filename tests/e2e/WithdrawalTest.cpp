#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/services/UrlOpener.h"
#include "platform/store/SqliteScript.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::run_oyunlab;

namespace {

std::string read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

/// Files of the folder (and below) that hold `needle` byte for byte.
std::vector<std::string> files_holding(const std::filesystem::path& folder, const std::string& needle) {
    // Names come back without their folder, so an export shows up as its bare file name. The
    // directory iterator promises no order, so the tests compare a count or a list of at most one
    // name.
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && read_bytes(entry.path()).find(needle) != std::string::npos)
            found.push_back(entry.path().filename().string());
    return found;
}

// An ID has 16 characters, as in P-0000-0000-0000: P and three groups of four, each after a dash.
// No record gives an empty string, and text cut short by the end of the output gives fewer than
// 16, so the callers' size check catches both.
std::string participant_of_first_record(const std::string& data) {
    const auto out = run_oyunlab({"export", "--format", "csv", "--data-dir", data});
    const auto at = out.output.find("P-");
    return at == std::string::npos ? std::string() : out.output.substr(at, 16);
}

struct Registered {
    testing_support::ProcessResult run;
    std::string id;  // empty when no record came out
};

/// Ayşe registered by the scripted taps of the real executable, and her participant ID.
Registered register_child(const std::string& data) {
    auto run = run_oyunlab({"--headless", "--script",
                            std::string(OYUNLAB_TEST_SOURCE_DIR) + "/tests/e2e/entry_register.txt",
                            "--data-dir", data});
    // The export is a second process on the same folder, so it sees only what the registration run
    // stored before it exited.
    return {std::move(run), participant_of_first_record(data)};
}

TEST(Withdrawal, TheCommandLeavesNoByteOfTheChildInTheDataFolderAndTheNextStartRegistersANewChild) {
    engine::TempDir dir{"oyunlab-withdraw-e2e"};
    const std::string data = dir.path().string();
    const auto registered = register_child(data);
    ASSERT_EQ(registered.run.exit_code, 0) << registered.run.output << registered.run.errors;
    const std::string& id = registered.id;
    ASSERT_EQ(id.size(), 16u) << "no participant ID";
    EXPECT_NE(registered.run.output.find("Ogrencinin Adı: Ayşe"), std::string::npos)
        << "the console has the name";
    EXPECT_EQ(read_bytes(dir.path() / "oyunlab.log").find("Ayşe"), std::string::npos)
        << "the log file never holds a name";
    // What an earlier version, a failed mailing and a headless mail link left behind.
    std::ofstream(dir.path() / "oyunlab.log", std::ios::app) << "Ogrencinin Adı: Ayşe\n";
    std::ofstream(dir.path() / "DataCopied.txt") << "PlayerName: Ayşe\nPlayerInfo: 1. sınıf\n";
    std::ofstream(dir.path() / "opened-links.txt")
        << "https://example.org/info\nmailto:a@b?subject=Rapor&body="
        << engine::url_escape("1,Ayşe,Kız,5,1. sınıf,\nKartlar,1,0,12,3,1,4\n") << "\n";

    // An export the data screen wrote earlier: a whole copy of the records.
    std::filesystem::create_directory(dir.path() / "exports");
    std::ofstream(dir.path() / "exports" / "records-20261224-083512.csv")
        << run_oyunlab({"export", "--format", "csv", "--data-dir", data}).output;

    // A store moved aside as damaged earlier, which SQLite can still open, with another
    // child beside her.
    const auto damaged = dir.path() / "prefs.sqlite3.damaged-20261201-101010";
    std::string error;
    ASSERT_TRUE(
        engine::run_sql_script(dir.path() / "prefs.sqlite3", "VACUUM INTO '" + damaged.string() + "'", error))
        << error;
    ASSERT_TRUE(
        engine::run_sql_script(damaged, "INSERT INTO prefs VALUES ('PlayerName9', 1, NULL, 'Zeynep')", error))
        << error;

    ASSERT_FALSE(files_holding(dir.path(), "Ayşe").empty()) << "the search finds the child before";
    EXPECT_EQ(files_holding(dir.path(), "Ayşe").size(), 5u)
        << "store, log, mailing copy, export, damaged copy";
    EXPECT_EQ(files_holding(dir.path(), id).size(), 3u) << "store, export, damaged copy";
    EXPECT_EQ(files_holding(dir.path(), engine::url_escape("Ayşe")),
              std::vector<std::string>{"opened-links.txt"});

    std::string by_hand;
    for (char c : id)
        if (c != '-') by_hand += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const auto withdrawn = run_oyunlab({"withdraw", "--participant", by_hand, "--data-dir", data});
    ASSERT_EQ(withdrawn.exit_code, 0) << withdrawn.output << withdrawn.errors;

    for (const std::string& trace : {std::string("Ayşe"), std::string("1. sınıf"), engine::url_escape("Ayşe"),
                                     engine::url_escape("1. sınıf"), id})
        EXPECT_EQ(files_holding(dir.path(), trace), std::vector<std::string>{}) << trace;
    EXPECT_NE(read_bytes(dir.path() / "opened-links.txt").find("https://example.org/info"), std::string::npos)
        << "other lines stay";
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "Data.txt")) << "the report file is rewritten";
    EXPECT_NE(read_bytes(damaged).find("Zeynep"), std::string::npos) << "the other child stays in the copy";
    EXPECT_TRUE(engine::run_sql_script(damaged, "SELECT count(*) FROM prefs", error))
        << "still a store: " << error;

    const auto script = dir.file("start.txt");
    std::ofstream(script) << "wait 1\nexpect-scene Entry\nclick GirlClicked\nwait 1\n";
    const auto started = run_oyunlab({"--headless", "--script", script.string(), "--data-dir", data});
    EXPECT_EQ(started.exit_code, 0) << "the device opens the registration of a new child\n"
                                    << started.output << started.errors;
}

// A damaged copy that SQLite cannot open and that holds the child: the withdrawal says so,
// names the file, fails, and leaves it as it is (it may hold other children too); every
// other file is cleaned all the same, and the job waits in the store until the copy was
// removed by hand: the next command finishes it.
TEST(Withdrawal, ACopyThatCannotBeCleanedIsNamedAndTheCommandFails) {
    engine::TempDir dir{"oyunlab-withdraw-damaged"};
    const std::string data = dir.path().string();
    const auto registered = register_child(data);
    ASSERT_EQ(registered.run.exit_code, 0) << registered.run.output << registered.run.errors;
    const std::string& id = registered.id;
    ASSERT_EQ(id.size(), 16u) << "no participant ID";
    const auto broken = dir.path() / "prefs.sqlite3.damaged-20261202-111111";
    const std::string bytes = std::string("SQLite format 3\0", 16) + std::string(4000, '\x5a') +
                              "PlayerName1Ayşe PlayerInfo11. sınıf" + id + std::string(100, '\x01');
    std::ofstream(broken, std::ios::binary) << bytes;

    const auto withdrawn = run_oyunlab({"withdraw", "--participant", id, "--data-dir", data});
    EXPECT_EQ(withdrawn.exit_code, 1);
    const std::string said = withdrawn.output + withdrawn.errors;
    EXPECT_NE(said.find("prefs.sqlite3.damaged-20261202-111111 still holds the child"), std::string::npos)
        << said;
    EXPECT_EQ(said.find("Ayşe"), std::string::npos) << said;
    EXPECT_EQ(read_bytes(broken), bytes) << "left as it is";
    // The store keeps the unfinished job (what to remove) until the copy is gone.
    for (const std::string& trace : {std::string("Ayşe"), std::string("1. sınıf"), id})
        EXPECT_EQ(files_holding(dir.path(), trace),
                  (std::vector<std::string>{"prefs.sqlite3", broken.filename().string()}))
            << trace;

    std::filesystem::remove(broken);
    const auto again = run_oyunlab({"withdraw", "--participant", id, "--data-dir", data});
    EXPECT_EQ(again.exit_code, 0) << again.output << again.errors;
    for (const std::string& trace : {std::string("Ayşe"), std::string("1. sınıf"), id})
        EXPECT_EQ(files_holding(dir.path(), trace), std::vector<std::string>{}) << trace;
}

// The store was replaced after damage: only the moved-aside copy still holds the child,
// and the withdrawal finds her there.
TEST(Withdrawal, AChildOnlyADamagedCopyStillHoldsIsWithdrawnFromIt) {
    engine::TempDir dir{"oyunlab-withdraw-only-copy"};
    const std::string data = dir.path().string();
    const auto registered = register_child(data);
    ASSERT_EQ(registered.run.exit_code, 0) << registered.run.output << registered.run.errors;
    const std::string& id = registered.id;
    ASSERT_EQ(id.size(), 16u) << "no participant ID";
    // Moving the store aside and starting once leaves a folder whose current store never knew the
    // child, so the ID can be matched only through the copy.
    std::filesystem::rename(dir.path() / "prefs.sqlite3",
                            dir.path() / "prefs.sqlite3.damaged-20261203-121212");
    ASSERT_EQ(run_oyunlab({"--headless", "--seconds", "1", "--data-dir", data}).exit_code, 0)
        << "a new store";

    // Tried first, while the child is still in the copy, this shows that the success below depends
    // on the ID and not merely on a copy being there.
    EXPECT_EQ(run_oyunlab({"withdraw", "--participant", "P-0000-0000-0000", "--data-dir", data}).exit_code, 1)
        << "an ID that no file holds";
    const auto withdrawn = run_oyunlab({"withdraw", "--participant", id, "--data-dir", data});
    EXPECT_EQ(withdrawn.exit_code, 0) << withdrawn.output << withdrawn.errors;
    for (const std::string& trace : {std::string("Ayşe"), std::string("1. sınıf"), id})
        EXPECT_EQ(files_holding(dir.path(), trace), std::vector<std::string>{}) << trace;
}

// The same through the data screen of the real executable, by taps: the copy SQLite can
// open loses the child, and no file of the folder keeps a byte of her.
TEST(Withdrawal, TheDataScreenCleansTheDamagedCopiesToo) {
    engine::TempDir dir{"oyunlab-withdraw-screen-copies"};
    const std::string data = dir.path().string();
    // The script below types the first of these codes on its way to DataScene, so the settings
    // must be in the folder before that run.
    std::ofstream(dir.path() / "oyunlab.toml") << "supervisor_codes = [\"Deneme\", \"deneme\"]\n";
    const auto registered = register_child(data);
    ASSERT_EQ(registered.run.exit_code, 0) << registered.run.output << registered.run.errors;
    const std::string& id = registered.id;
    ASSERT_EQ(id.size(), 16u) << "no participant ID";
    const auto damaged = dir.path() / "prefs.sqlite3.damaged-20261201-101010";
    std::string error;
    ASSERT_TRUE(
        engine::run_sql_script(dir.path() / "prefs.sqlite3", "VACUUM INTO '" + damaged.string() + "'", error))
        << error;
    ASSERT_EQ(files_holding(dir.path(), id).size(), 2u) << "store and damaged copy";

    const auto script = dir.file("withdraw.txt");
    // Two taps are needed, the request and its confirmation; the run then quits, so the folder is
    // searched after the process has ended.
    std::ofstream(script) << "until-scene 5 Entry 1\nclick AnketPanelOpen\nclick SifrePanelOpen\n"
                             "type inputSifre Deneme\nuntil-scene 5 DataScene\nwait 0.5\n"
                             "click WithdrawParticipant\nwait 0.3\nclick WithdrawConfirm\nwait 0.5\nquit\n";
    const auto run = run_oyunlab({"--headless", "--script", script.string(), "--data-dir", data});
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("erased from the damaged copy prefs.sqlite3.damaged-20261201-101010"),
              std::string::npos)
        << run.output;
    for (const std::string& trace : {std::string("Ayşe"), std::string("1. sınıf"), id})
        EXPECT_EQ(files_holding(dir.path(), trace), std::vector<std::string>{}) << trace;
}

}  // namespace
