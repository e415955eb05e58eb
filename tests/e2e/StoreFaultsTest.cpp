// Real faults under the real executable: commands on a missing, damaged, unreadable or
// read-only store, and a game whose saves fail (a read-only folder, a store of another
// user, a disk that fills mid-visit). Permission cases run the child as "nobody", since the
// tests run as root, whom permissions do not stop.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/render/Picture.h"
#include "support/ChildDataFolder.h"
#include "support/LiveProcess.h"
#include "support/RunProcess.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"

using testing_support::LiveProcess;
using testing_support::run_oyunlab;

using testing_support::SmallDisk;

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a missing store compares equal before
// and after a run. Callers that care whether the file exists check that separately.
std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Lists names only, without contents or subfolders' entries. With the error code passed in, a
// folder that cannot be opened gives an empty set instead of throwing.
std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(folder, ignored)) names.insert(entry.path().filename());
    return names;
}

LiveProcess::Options nobody(bool as_nobody) {
    LiveProcess::Options options;
    options.as_nobody = as_nobody;
    return options;
}

// The switch in the test body puts each state in place. unreadable and read_only_folder rest on
// file permissions and so need the child to run as "nobody"; the other two fail for root as well.
enum class StoreState { missing, damaged, unreadable, read_only_folder };
enum class Command { dump, export_records, export_events, import, withdraw };

// The default stands for read_only_folder. A state added without its own case would get the same
// name, and gtest refuses duplicate names among parameterized tests.
const char* state_name(StoreState state) {
    switch (state) {
        case StoreState::missing:
            return "Missing";
        case StoreState::damaged:
            return "Damaged";
        case StoreState::unreadable:
            return "Unreadable";
        default:
            return "ReadOnlyFolder";
    }
}

const char* command_name(Command command) {
    switch (command) {
        case Command::dump:
            return "Dump";
        case Command::export_records:
            return "Export";
        case Command::export_events:
            return "ExportEvents";
        case Command::import:
            return "Import";
        default:
            return "Withdraw";
    }
}

// Only import uses keys. The default is withdraw, so a new command needs its own case here and in
// command_name.
std::vector<std::string> arguments_of(Command command, const std::string& data, const std::string& keys) {
    switch (command) {
        case Command::dump:
            return {"prefs", "dump", "--data-dir", data};
        case Command::export_records:
            return {"export", "--format", "csv", "--data-dir", data};
        case Command::export_events:
            return {"export", "--events", "--format", "json", "--data-dir", data};
        case Command::import:
            return {"prefs", "import", keys, "--data-dir", data};
        default:
            return {"withdraw", "--participant", "P-0000-0000-0000", "--data-dir", data};
    }
}

class CommandOnBadStore : public ::testing::TestWithParam<std::tuple<StoreState, Command>> {};

// Puts the fault in place, takes a snapshot of the folder, runs one command to its end, then
// compares. Of the 20 cases, 4 must exit 0: the three reading commands in a read-only folder, and
// an import where the store is missing. The other 16 must exit 1 and say why.
TEST_P(CommandOnBadStore, FailsClearlyAndLeavesTheFolderAsItWas) {
    const auto [state, command] = GetParam();
    testing_support::ChildDataFolder child("oyunlab-bad-store", testing_support::registered_child());
    const fs::path data = child.data();
    const fs::path store = data / "prefs.sqlite3";
    const fs::path keys = child.file("import.json");
    std::ofstream(keys) << R"({"Session": 5})";
    // The temp folder is private to root; "nobody" must reach the data folder inside it.
    fs::permissions(data.parent_path(), fs::perms::owner_all | fs::perms::group_exec |
                                            fs::perms::others_exec | fs::perms::group_read |
                                            fs::perms::others_read);
    // Without read access for others, an import run as "nobody" would fail on its input file and
    // never reach the fault in the store.
    fs::permissions(keys, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    bool as_nobody = false;
    switch (state) {
        case StoreState::missing:
            fs::remove(store);
            break;
        case StoreState::damaged:
            // The stream is a temporary, closed at the end of this statement, so the text is on
            // disk before the snapshot and before the command starts.
            std::ofstream(store, std::ios::binary | std::ios::trunc) << "this is not a database, just text";
            break;
        case StoreState::unreadable:
            // The folder is open to all; the store belongs to root alone.
            fs::permissions(data, fs::perms::all);
            // Mode 0600 in a folder of mode 0777: "nobody" can create and rename files beside the
            // store but cannot open it.
            fs::permissions(store, fs::perms::owner_read | fs::perms::owner_write);
            as_nobody = true;
            break;
        case StoreState::read_only_folder:
            // Mode 0755 leaves "nobody" able to list the folder and open files in it, but not to
            // create, rename or remove any.
            fs::permissions(data, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                      fs::perms::others_read | fs::perms::others_exec);
            as_nobody = true;
            break;
    }
    // Taken after the fault is in place, so the comparison is with the damaged or missing store,
    // not with the one the child folder began with.
    const std::string before = read_all(store);
    const auto names_before = names_in(data);

    LiveProcess run(arguments_of(command, data.string(), keys.string()), nobody(as_nobody));
    const int exit_code = run.wait();

    // These commands only print what the store holds, so a folder that refuses writes must not
    // stop them.
    const bool reads =
        command == Command::dump || command == Command::export_records || command == Command::export_events;
    if (state == StoreState::read_only_folder && reads) {
        // Nothing is wrong with the store: it is read as it is.
        EXPECT_EQ(exit_code, 0) << run.output();
        if (command == Command::dump) {
            EXPECT_TRUE(run.has_line("\"PlayerName1\": \"Ali\"")) << run.output();
        }
        if (command == Command::export_records) {
            // The leading newline ties the match to the start of a row: a first field of 1, two
            // empty fields, then the name.
            EXPECT_TRUE(run.has_line("\n1,,,Ali,")) << run.output();
        }
    } else if (state == StoreState::missing && command == Command::import) {
        // Filling a folder that has no store yet is what an import is for.
        EXPECT_EQ(exit_code, 0) << run.output();
        // The import creates the store here, so the checks below that nothing changed do not
        // apply.
        return;
    } else {
        EXPECT_EQ(exit_code, 1) << run.output();
        // The wording depends on the fault, so one of these phrases is enough. The "nothing was"
        // part is required of every failing command.
        const bool said_why = run.has_line("no store file") || run.has_line("is damaged") ||
                              run.has_line("could not") || run.has_line("cannot");
        EXPECT_TRUE(said_why) << run.output();
        EXPECT_TRUE(run.has_line("nothing was")) << run.output();
    }
    EXPECT_EQ(read_all(store), before) << "the store file was changed";
    // An empty file and a missing one both read as "", so the comparison above would not notice a
    // command that left an empty store behind.
    EXPECT_EQ(fs::exists(store), state != StoreState::missing);
    // Import and withdraw on an unreadable store are let off this check: the folder is open to
    // "nobody" there, and only the store file itself is held to be unchanged.
    if (state != StoreState::unreadable || reads) {
        EXPECT_EQ(names_in(data), names_before) << "a command made or moved files in the data folder";
    }
}

// Four states by five commands. The name joins both parts, so unreadable with export_events runs
// as UnreadableExportEvents.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandOnBadStore,
    ::testing::Combine(::testing::Values(StoreState::missing, StoreState::damaged, StoreState::unreadable,
                                         StoreState::read_only_folder),
                       ::testing::Values(Command::dump, Command::export_records, Command::export_events,
                                         Command::import, Command::withdraw)),
    [](const auto& info) {
        return std::string(state_name(std::get<0>(info.param))) + command_name(std::get<1>(info.param));
    });

TEST(CommandOnBadStore, AMistypedDataFolderIsNotCreated) {
    engine::TempDir dir("oyunlab-bad-store");
    const fs::path typo = dir.path() / "no-such-folder";
    // Import is not in this list because it may fill a folder that has no store yet.
    for (const auto& arguments :
         {std::vector<std::string>{"prefs", "dump", "--data-dir", typo.string()},
          std::vector<std::string>{"export", "--format", "json", "--data-dir", typo.string()},
          std::vector<std::string>{"withdraw", "--participant", "P-1", "--data-dir", typo.string()}}) {
        const auto run = run_oyunlab(arguments);
        EXPECT_EQ(run.exit_code, 1) << arguments[0];
        EXPECT_NE(run.errors.find("there is no store file"), std::string::npos) << run.errors;
        // The message goes to standard error alone, so a program reading the output gets no
        // partial data.
        EXPECT_EQ(run.output, "");
    }
    EXPECT_FALSE(fs::exists(typo));
}

// --- The game when its saves fail ---------------------------------------------------

/// Keys traced as committed that the store must still hold (the finished flags are
/// deleted by the game on purpose).
std::set<std::string> acknowledged(const std::string& output) {
    std::set<std::string> keys;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        // rfind with position 0 matches only at the start of the line, so a line that mentions the
        // prefix further on is not counted.
        if (line.rfind("trace-write: ", 0) != 0) continue;
        // 13 is the length of "trace-write: ", so "trace-write: EmotionsTrue2" gives
        // "EmotionsTrue2". A key written several times is kept once in the set.
        const std::string key = line.substr(13);
        if (key.find("Bitti") == std::string::npos) keys.insert(key);
    }
    return keys;
}

// Uses EXPECT throughout, so the caller's own checks on the store still run after a failure here.
void expect_notice_and_failure(LiveProcess& game, int exit_code) {
    EXPECT_EQ(exit_code, 1) << game.output();
    EXPECT_TRUE(game.has_line("notice: the results are not being saved")) << game.output();
    EXPECT_TRUE(game.has_line("oyunlab: the results of this run were not all saved")) << game.output();
}

// Execute permission alone lets "nobody" pass through the parent folder without listing it. The
// data folder's own mode is left to the caller, who sets it to suit the case.
void open_to_nobody(const fs::path& folder) {
    fs::permissions(folder.parent_path(),
                    fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
}

TEST(SaveFailure, AReadOnlyFolderShowsTheNoticeOpensNoRecordAndExitsOne) {
    testing_support::ChildDataFolder child("oyunlab-save-failure", testing_support::registered_child());
    const fs::path data = child.data();
    open_to_nobody(data);
    fs::permissions(data, fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec);
    const std::string before = read_all(data / "prefs.sqlite3");

    LiveProcess game({"--headless", "--autoplay", "--data-dir", data.string()}, nobody(true));
    const int exit_code = game.wait(180);

    expect_notice_and_failure(game, exit_code);
    EXPECT_TRUE(game.has_line("it is read as it is, and nothing will be saved this run")) << game.output();
    // The store was read: the registered child goes straight to the menu, not to a new
    // registration as on a fresh device.
    EXPECT_FALSE(game.has_line("Ogrencinin Adı:")) << game.output();
    EXPECT_TRUE(game.has_line("records: the store is not saving, so no new record is opened"))
        << game.output();
    EXPECT_EQ(read_all(data / "prefs.sqlite3"), before);
    // A visit that can save raises Session to 2 for this child, so 1 shows that no record was
    // opened.
    EXPECT_EQ(child.store().value("Session", 0), 1);
}

TEST(SaveFailure, AStoreOfAnotherUserIsLeftAloneAndTheNoticeShows) {
    testing_support::ChildDataFolder child("oyunlab-save-failure", testing_support::registered_child());
    const fs::path data = child.data();
    open_to_nobody(data);
    fs::permissions(data, fs::perms::all);
    fs::permissions(data / "prefs.sqlite3", fs::perms::owner_read | fs::perms::owner_write);
    const std::string before = read_all(data / "prefs.sqlite3");

    LiveProcess game({"--headless", "--autoplay", "--data-dir", data.string()}, nobody(true));
    const int exit_code = game.wait(180);

    expect_notice_and_failure(game, exit_code);
    EXPECT_EQ(read_all(data / "prefs.sqlite3"), before);
    // The folder is writable by all, so the game could rename a store it cannot read. Being denied
    // access must not be taken for damage and the store moved aside.
    for (const auto& name : names_in(data)) EXPECT_EQ(name.find("damaged"), std::string::npos) << name;
    EXPECT_EQ(child.store().value("PlayerName1", ""), "Ali");
}

TEST(SaveFailure, ADiskThatFillsMidVisitKeepsEveryAcknowledgedWriteAndExitsOne) {
    engine::TempDir dir("oyunlab-save-failure");
    // Declared after dir, so it is destroyed before the folder that holds its mount point.
    SmallDisk disk(dir.path() / "disk", "2m");
    if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here (needs root)";
    // Room for the store's first pages, not for a whole visit's journal.
    std::ofstream(dir.path() / "disk" / "filler", std::ios::binary) << std::string(1200 * 1000, '\0');
    // The filler takes 1,200,000 of the disk's 2,097,152 bytes, leaving under 900,000 for the
    // store. The data folder does not exist yet, so the game starts as on a fresh device.
    const std::string data = (dir.path() / "disk" / "data").string();
    // Kept off the small disk, so the pictures neither use up its space nor fail with it.
    const fs::path shots = dir.path() / "shots";

    LiveProcess game(
        {"--headless", "--autoplay", "--trace-writes", "--data-dir", data, "--screenshots", shots.string()});
    const int exit_code = game.wait(180);

    expect_notice_and_failure(game, exit_code);
    // The first picture shows the game as it was; the last one, long after the failure,
    // shows the red band across the top.
    std::vector<fs::path> pictures;
    for (const auto& entry : fs::directory_iterator(shots)) pictures.push_back(entry.path());
    // With fewer than two pictures, the first and the last would be the same one, or there would
    // be none to take.
    ASSERT_GE(pictures.size(), 2u);
    // A directory iterator gives no fixed order. Sorting by path makes the front the earliest
    // picture as long as the file names sort in the order they were taken.
    std::sort(pictures.begin(), pictures.end());
    const auto first = render::load_picture(pictures.front());
    const auto last = render::load_picture(pictures.back());
    ASSERT_TRUE(first && last);
    // Samples one pixel at half the width and near the top edge, in both pictures, so the same
    // spot is compared before and after the failure.
    const engine::Color before = first->at(first->width / 2, 4);
    const engine::Color after = last->at(last->width / 2, 4);
    EXPECT_FALSE(before.r > 0.6f && before.g < 0.2f && before.b < 0.2f) << pictures.front();
    EXPECT_GT(after.r, 0.6f) << pictures.back();
    EXPECT_LT(after.g, 0.2f) << pictures.back();
    EXPECT_LT(after.b, 0.2f) << pictures.back();
    // This is SQLite's own text for a full disk, which shows the saves failed for the intended
    // reason.
    EXPECT_TRUE(game.has_line("database or disk is full")) << game.output();
    const auto dumped = run_oyunlab({"prefs", "dump", "--data-dir", data});
    ASSERT_EQ(dumped.exit_code, 0) << dumped.errors;
    const auto store = nlohmann::json::parse(dumped.output);
    const auto keys = acknowledged(game.output());
    // With no acknowledged keys the loop below would check nothing and pass.
    EXPECT_GT(keys.size(), 5u) << "the disk filled before the visit began";
    for (const auto& key : keys) EXPECT_TRUE(store.contains(key)) << key << " was acknowledged but is gone";
    // No record was opened after the failure, so the next run cannot open a number twice.
    EXPECT_EQ(store.value("Session", 0), 1) << store.dump();
}

// --- export --out onto the data folder's own files ------------------------------------

class ExportOntoOwnFile : public ::testing::TestWithParam<const char*> {};

TEST_P(ExportOntoOwnFile, IsRefusedAndTheFileStaysAsItWas) {
    testing_support::ChildDataFolder child("oyunlab-export-out", testing_support::registered_child());
    const fs::path data = child.data();
    const fs::path target = data / GetParam();
    // Some of these files may not be in the folder. For those, the refused export must not create
    // them either.
    const bool existed = fs::exists(target);
    const std::string before = existed ? read_all(target) : "";

    for (const char* format : {"csv", "json"}) {
        // Reached by another spelling too: through "..", as the folder named twice.
        for (const fs::path& out : {target, data / ".." / data.filename() / GetParam()}) {
            const auto run = run_oyunlab(
                {"export", "--format", format, "--out", out.string(), "--data-dir", data.string()});
            // A refused target exits 2, unlike the 1 that a faulty store or a failed write gives.
            EXPECT_EQ(run.exit_code, 2) << out;
            EXPECT_NE(run.errors.find("is one of the data folder's own files"), std::string::npos)
                << run.errors;
        }
    }
    EXPECT_EQ(fs::exists(target), existed);
    if (existed) {
        EXPECT_EQ(read_all(target), before);
    }
    EXPECT_EQ(child.store().value("PlayerName1", ""), "Ali");
}

INSTANTIATE_TEST_SUITE_P(Files, ExportOntoOwnFile,
                         ::testing::Values("prefs.sqlite3", "prefs.sqlite3-wal", "prefs.sqlite3-shm",
                                           "prefs.sqlite3-journal", "oyunlab.lock", "oyunlab.log", "Data.txt",
                                           "oyunlab.toml"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // Test names may hold only letters, digits and underscores, so
                             // "prefs.sqlite3-wal" becomes "prefs_sqlite3_wal".
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

TEST(ExportOut, AFileBesideTheStoreIsWrittenWholeAndOutputErrorsExitOne) {
    testing_support::ChildDataFolder child("oyunlab-export-out", testing_support::registered_child());
    const fs::path out = fs::path(child.data()) / "records.csv";
    const auto written =
        run_oyunlab({"export", "--format", "csv", "--out", out.string(), "--data-dir", child.data()});
    ASSERT_EQ(written.exit_code, 0) << written.errors;
    // The file is read in binary, so the CSV's CRLF line ends are seen as written. The match needs
    // a line before the record's row.
    EXPECT_NE(read_all(out).find("\r\n1,,,Ali,"), std::string::npos) << read_all(out);
    // No ".partial" file may stay beside a finished export.
    EXPECT_FALSE(fs::exists(out.string() + ".partial"));

    // /dev/full opens normally and fails each write with "no space left", so the error comes up
    // while writing, not on opening.
    for (const auto& arguments : {std::vector<std::string>{"export", "--format", "json", "--out", "/dev/full",
                                                           "--data-dir", child.data()},
                                  std::vector<std::string>{"export", "--events", "--format", "csv", "--out",
                                                           "/dev/full", "--data-dir", child.data()}}) {
        const auto run = run_oyunlab(arguments);
        EXPECT_EQ(run.exit_code, 1) << run.errors;
        EXPECT_NE(run.errors.find("No space left on device"), std::string::npos) << run.errors;
    }
    // Tests run as root could replace the device node, for instance by renaming a finished file
    // over it.
    EXPECT_TRUE(fs::is_character_file("/dev/full")) << "the device was replaced";

    // Standard output on a full disk: every command that prints data says it failed.
    for (const auto& arguments :
         {std::vector<std::string>{"prefs", "dump", "--data-dir", child.data()},
          std::vector<std::string>{"export", "--format", "csv", "--data-dir", child.data()},
          std::vector<std::string>{"export", "--events", "--format", "json", "--data-dir", child.data()},
          std::vector<std::string>{"--help"}}) {
        // Only standard output is sent to the full device; the exit code alone is checked, even
        // for --help, which needs no store.
        LiveProcess::Options full;
        full.standard_output = "/dev/full";
        LiveProcess run(arguments, full);
        EXPECT_EQ(run.wait(), 1) << arguments[0] << ": " << run.output();
    }
}

}  // namespace
