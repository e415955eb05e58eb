// Withdrawal and erase-all as jobs, through the real executable and real files: two
// children whose names and infos contain one another ("Şu" / "Şusan"), shared by mail
// link, exported, named by an older version's rotated log; then a withdrawal by command or
// by the data screen, with and without a damaged copy, a kill at each step of it, a reader
// holding the store, a symbolic link in place of the program's files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/services/UrlOpener.h"
#include "platform/store/SqliteScript.h"
#include "support/LiveProcess.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::LiveProcess;
using testing_support::ProcessResult;
using testing_support::run_oyunlab;

namespace {

struct Child {
    std::string name, info;
};
// Each value of the short child is a part of the long child's.
// A Turkish letter in each: a random temporary folder name (in the log's first line) never
// holds one, so a count of the name in a file counts only the name.
const Child kShort{"Şu", "Kırmızı"};
const Child kLong{"Şusan", "Kırmızı kalem"};

std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

int count_of(const std::string& bytes, const std::string& needle) {
    int count = 0;
    for (auto at = bytes.find(needle); at != std::string::npos; at = bytes.find(needle, at + 1)) ++count;
    return count;
}

/// Every regular file under the folder (links are not followed), by path inside it.
std::map<std::string, std::string> folder_bytes(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && !entry.is_symlink())
            files[fs::relative(entry.path(), folder).string()] = read_bytes(entry.path());
    return files;
}

/// A value as the files carry it: typed, form-escaped (links) and with %20 (mail bodies).
std::vector<std::string> forms_of(const std::string& value) {
    std::string mail = engine::url_escape(value);
    for (std::size_t at = mail.find('+'); at != std::string::npos; at = mail.find('+', at))
        mail.replace(at, 1, "%20");
    std::vector<std::string> forms = {value, engine::url_escape(value), mail};
    std::sort(forms.begin(), forms.end());
    forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
    return forms;
}

/// The forms an ID was written or typed in: as given, lower case without hyphens.
std::vector<std::string> id_forms(const std::string& id) {
    std::string by_hand;
    for (char c : id)
        if (c != '-') by_hand += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return {id, by_hand};
}

/// Erasure jobs the store still holds (read with a connection of the test's own).
int pending_jobs(const fs::path& folder) {
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2((folder / "prefs.sqlite3").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* query = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM erasures", -1, &query, nullptr) == SQLITE_OK &&
            sqlite3_step(query) == SQLITE_ROW)
            count = sqlite3_column_int(query, 0);
        sqlite3_finalize(query);
    }
    sqlite3_close(db);
    return count;
}

const std::vector<std::string> kToDataScreen = {"until-scene 5 Entry 1",   "click AnketPanelOpen",
                                                "click SifrePanelOpen",    "answer-gate", "type inputSifre Deneme",
                                                "until-scene 5 DataScene", "wait 0.5"};

std::vector<std::string> on_data_screen(std::vector<std::string> steps) {
    steps.insert(steps.begin(), kToDataScreen.begin(), kToDataScreen.end());
    steps.push_back("quit");
    return steps;
}

const std::vector<std::string> kWithdrawFirstRecord = {"click WithdrawParticipant", "wait 0.3",
                                                       "click WithdrawConfirm", "wait 0.5"};
const std::vector<std::string> kEraseAll = {"click OpenErasePanel", "click ResAllPrefs", "wait 0.5"};

/// A data folder driven through the real executable.
class Device {
public:
    explicit Device(const fs::path& folder) : folder_(folder) {}

    const fs::path& folder() const { return folder_; }
    std::string data() const { return folder_.string(); }

    ProcessResult play(const std::string& name, const std::vector<std::string>& steps,
                       const std::vector<std::string>& flags = {}) const {
        const fs::path script = folder_.parent_path() / (name + ".script");
        std::ofstream out(script);
        for (const auto& step : steps) out << step << "\n";
        out.close();
        std::vector<std::string> arguments = {"--headless", "--data-dir", data(), "--script",
                                              script.string()};
        arguments.insert(arguments.end(), flags.begin(), flags.end());
        return run_oyunlab(arguments);
    }

    std::vector<std::string> script_file(const std::string& name,
                                         const std::vector<std::string>& steps) const {
        const fs::path script = folder_.parent_path() / (name + ".script");
        std::ofstream out(script);
        for (const auto& step : steps) out << step << "\n";
        return {"--headless", "--data-dir", data(), "--script", script.string()};
    }

    /// The participant ID of each record, in record order.
    std::vector<std::string> participants() const {
        std::vector<std::string> ids;
        for (const auto& record : records()) ids.push_back(participant_in(record));
        return ids;
    }

    /// The rows of the records export.
    json records() const {
        return json::parse(run_oyunlab({"export", "--format", "json", "--data-dir", data()}).output)["rows"];
    }
    static std::string participant_in(const json& record) {
        const json& id = record["participant"];
        return id.is_string() ? id.get<std::string>() : std::string();
    }
    /// The record of the child with this ID; null when none.
    json record_of(const std::string& id) const {
        for (const auto& record : records())
            if (participant_in(record) == id) return record;
        return nullptr;
    }

private:
    fs::path folder_;
};

std::vector<std::string> registration(bool consent, const char* guide, const Child& child) {
    std::vector<std::string> steps = {"until-scene 5 Entry"};
    if (consent) steps.insert(steps.end(), {"click PolicyAccepted", "answer-gate", "wait 1"});
    steps.insert(steps.end(), {std::string("click ") + guide, "wait 2", "type inputField " + child.name,
                               "type inputFieldInfo " + child.info, "select dSex 1", "select dAge 4",
                               "click oynaTiklandi", "until-scene 5 Entry 2", "wait 0.5", "quit"});
    return steps;
}

/// Both children registered (`first` as record 1), the report shared by mail link and by a
/// mailing that fails (the mailing copy stays), exported with names, and an older
/// version's rotated log naming both: what a device in use holds. Built once per order.
void fill_device(const Device& device, const Child& first, const Child& second) {
    fs::create_directories(device.folder());
    std::ofstream(device.folder() / "oyunlab.toml") << "supervisor_codes = [\"Deneme\", \"deneme\"]\n"
                                                    << "report_mailbox = \"rapor@oyunlab.test\"\n";
    auto runs = {device.play("first", registration(true, "GirlClicked", first)), device.play("second", [&] {
                     auto steps = registration(false, "BoyClicked", second);
                     steps.insert(steps.begin(), {"until-scene 5 Entry 1", "click NewPlayerPanelOpen",
                                                  "hold OpenNewPlayerScene 1"});
                     return steps;
                 }())};
    for (const auto& run : runs) ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    device.play("share",
                on_data_screen({"click SendEmail", "wait 0.5", "click OpenExportPanel",
                                "click ExportWithNames", "wait 0.5", "click ClickedMain", "until-mail 5"}));
    const auto ids = device.participants();
    ASSERT_EQ(ids.size(), 2u);
    // A JSON export the supervisor wrote into the exports folder by command.
    const auto json_export =
        run_oyunlab({"export", "--format", "json", "--out",
                     (device.folder() / "exports" / "kayitlar.json").string(), "--data-dir", device.data()});
    ASSERT_EQ(json_export.exit_code, 0) << json_export.errors;
    std::ofstream old_log(device.folder() / "oyunlab.log.1");
    for (std::size_t k = 0; k < 2; ++k) {
        const Child& child = k == 0 ? first : second;
        old_log << "Ogrencinin Adı: " << child.name << "\n"
                << "withdraw: no record carries the participant ID " << id_forms(ids[k])[1]
                << "; nothing was erased\n"
                << "store: record " << k + 1 << " opened for " << ids[k] << "\n";
    }
}

const fs::path& device_template(bool short_first) {
    static engine::TempDir dir{"oyunlab-erasure-templates"};
    static std::map<bool, fs::path> made;
    if (!made.contains(short_first)) {
        const fs::path folder = dir.path() / (short_first ? "short-first" : "long-first") / "data";
        fill_device(Device(folder), short_first ? kShort : kLong, short_first ? kLong : kShort);
        made[short_first] = folder;
    }
    return made[short_first];
}

/// A fresh copy of a filled device.
struct DeviceCopy {
    explicit DeviceCopy(bool short_first) {
        fs::create_directories(dir.path() / "data");
        fs::copy(device_template(short_first), dir.path() / "data", fs::copy_options::recursive);
    }
    engine::TempDir dir{"oyunlab-erasure"};
    Device device{dir.path() / "data"};
};

void make_damaged_copy(const Device& device) {
    std::string error;
    ASSERT_TRUE(engine::run_sql_script(
        device.folder() / "prefs.sqlite3",
        "VACUUM INTO '" + (device.folder() / "prefs.sqlite3.damaged-20261201-101010").string() + "'", error))
        << error;
}

/// Nothing of the withdrawn child in any file (its values match only inside the other
/// child's longer values), and every file but the store holds the kept child's values as
/// often as before.
void expect_only_the_other_child_left(const std::map<std::string, std::string>& before,
                                      const fs::path& folder, const Child& gone, const std::string& gone_id,
                                      const Child& kept, const std::string& kept_id) {
    const auto after = folder_bytes(folder);
    for (const auto& [file, bytes] : after) {
        for (const std::string& form : id_forms(gone_id))
            EXPECT_EQ(count_of(bytes, form), 0) << file << " still holds the ID " << form;
        for (const auto& [gone_value, kept_value] :
             {std::pair{gone.name, kept.name}, std::pair{gone.info, kept.info}})
            for (std::size_t f = 0; f < forms_of(gone_value).size(); ++f) {
                const std::string form = forms_of(gone_value)[f];
                int inside_kept = 0;
                for (const std::string& kept_form : forms_of(kept_value))
                    if (kept_form.find(form) != std::string::npos) inside_kept += count_of(bytes, kept_form);
                EXPECT_LE(count_of(bytes, form), inside_kept) << file << " still holds \"" << form << "\"";
            }
        if (file.starts_with("prefs.sqlite3")) continue;
        const auto old = before.find(file);
        if (old == before.end()) continue;
        // Counted outside the withdrawn child's longer values, which went.
        const auto own = [&](const std::string& text, const std::string& form) {
            int count = count_of(text, form);
            for (const std::string& value : {gone.name, gone.info})
                for (const std::string& gone_form : forms_of(value))
                    if (gone_form != form && gone_form.find(form) != std::string::npos)
                        count -= count_of(text, gone_form) * count_of(gone_form, form);
            return count;
        };
        for (const std::string& value : {kept.name, kept.info, kept_id})
            for (const std::string& form : forms_of(value))
                EXPECT_EQ(own(bytes, form), own(old->second, form))
                    << file << " lost the kept child's \"" << form << "\"";
    }
    for (const auto& [file, bytes] : before)
        if (!file.starts_with("prefs.sqlite3") && count_of(bytes, kept.name) > 0) {
            EXPECT_TRUE(after.contains(file)) << file << " held the kept child and is gone";
        }
}

// --- withdrawal by command and by screen, with and without a damaged copy -----------------

struct WithdrawalCase {
    const char* name;
    bool by_screen;
    bool damaged_copy;
    bool short_first;  // record 1, the one withdrawn, is "Şu"; else "Şusan"
};

class WithdrawalJob : public ::testing::TestWithParam<WithdrawalCase> {};

TEST_P(WithdrawalJob, LeavesNoByteOfTheChildAndEveryByteOfTheOther) {
    const WithdrawalCase& c = GetParam();
    DeviceCopy copy(c.short_first);
    const Device& device = copy.device;
    if (c.damaged_copy) {
        ASSERT_NO_FATAL_FAILURE(make_damaged_copy(device));
    }
    const auto ids = device.participants();
    ASSERT_EQ(ids.size(), 2u);
    const Child& gone = c.short_first ? kShort : kLong;
    const Child& kept = c.short_first ? kLong : kShort;
    const auto before = folder_bytes(device.folder());
    for (const char* file : {"opened-links.txt", "DataCopied.txt", "Data.txt", "oyunlab.log.1"}) {
        int held = 0;  // as written, or escaped in a link
        for (const std::string& form : forms_of(gone.name)) held += count_of(before.at(file), form);
        ASSERT_NE(held, 0) << file << " holds the child before";
    }
    for (const std::string prefix : {"exports/oyunlab-kayitlar-", "exports/kayitlar.json"})
        ASSERT_TRUE(std::any_of(before.begin(), before.end(),
                                [&](const auto& file) {
                                    return file.first.starts_with(prefix) &&
                                           count_of(file.second, ids[0]) > 0;
                                }))
            << prefix << " holds the child before";
    const json kept_record = device.record_of(ids[1]);
    ASSERT_FALSE(kept_record.is_null());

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

enum class Erasure { withdraw_by_command, withdraw_by_screen, erase_all };

std::vector<std::string> erasure_arguments(const Device& device, Erasure erasure, const std::string& id) {
    if (erasure == Erasure::withdraw_by_command)
        return {"withdraw", "--participant", id, "--step-erasures", "--data-dir", device.data()};
    auto arguments = device.script_file(
        "erase", on_data_screen(erasure == Erasure::erase_all ? kEraseAll : kWithdrawFirstRecord));
    arguments.push_back("--step-erasures");
    return arguments;
}

/// The steps an erasure run named ("erasure step N: NAME"), in order.
std::vector<std::string> steps_in(const std::string& output) {
    std::vector<std::string> steps;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const auto at = line.find("erasure step ");
        const auto colon = line.find(": ", at);
        if (at != std::string::npos && colon != std::string::npos) steps.push_back(line.substr(colon + 2));
    }
    return steps;
}

/// Runs the erasure one step at a time: each step waits for a line on its input. With
/// `kill_at`, the program gets that many lines and is killed while it waits at step
/// `kill_at`, before doing it; else it goes through. Returns the steps it named.
std::vector<std::string> run_steps(const Device& device, Erasure erasure, const std::string& id,
                                   std::optional<int> kill_at) {
    LiveProcess::Options options;
    options.input_pipe = true;
    LiveProcess process(erasure_arguments(device, erasure, id), options);
    const int lines = kill_at ? *kill_at : 1000;
    for (int k = 0; k < lines; ++k) process.send_line("");
    if (kill_at) {
        EXPECT_TRUE(process.wait_for_line("erasure step " + std::to_string(*kill_at) + ": "))
            << process.output();
        process.send(SIGKILL);
    }
    process.wait();
    return steps_in(process.output());
}

struct KillCase {
    const char* name;
    Erasure erasure;
};

class KilledErasure : public ::testing::TestWithParam<KillCase> {};

TEST_P(KilledErasure, IsFinishedByTheNextStartAtEveryStep) {
    const KillCase& c = GetParam();
    std::vector<std::string> steps;
    {
        DeviceCopy dry(true);
        steps = run_steps(dry.device, c.erasure, dry.device.participants()[0], std::nullopt);
    }
    ASSERT_GE(steps.size(), 4u) << "the report file, the links, the logs, an export, the checkpoint";
    EXPECT_EQ(steps.back().ends_with("checkpoint"), true) << steps.back();
    for (int k = 0; k < static_cast<int>(steps.size()); ++k) {
        SCOPED_TRACE("killed at step " + std::to_string(k) + ": " + steps[k]);
        DeviceCopy copy(true);
        const Device& device = copy.device;
        const auto ids = device.participants();
        const auto before = folder_bytes(device.folder());
        run_steps(device, c.erasure, ids[0], k);
        EXPECT_EQ(pending_jobs(device.folder()), 1) << "the store knows the erasure is not finished";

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
                EXPECT_FALSE(bytes.empty()) << file << " is empty";
            }
        }
        if (c.erasure == Erasure::erase_all) {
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
    run_steps(device, Erasure::withdraw_by_command, ids[0], 2);
    ASSERT_EQ(pending_jobs(device.folder()), 1);
    const fs::path keys = copy.dir.path() / "keys.json";
    std::ofstream(keys) << "{\"Guide\": 1}";
    const auto imported = run_oyunlab({"prefs", "import", keys.string(), "--data-dir", device.data()});
    EXPECT_EQ(imported.exit_code, 0) << imported.errors;
    EXPECT_EQ(pending_jobs(device.folder()), 0) << imported.errors;
    for (const auto& [file, bytes] : folder_bytes(device.folder()))
        EXPECT_EQ(count_of(bytes, ids[0]), 0) << file;
}

// --- a full disk --------------------------------------------------------------------------------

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
    const auto shown = device.play("look", {"wait 0.5", "quit"}, {"--scene", "DataScene", "--without-supervisor-code"});
    EXPECT_NE(shown.output.find("data screen: an erasure is not finished; the screen says so"),
              std::string::npos)
        << shown.output;

    // Once the link is gone, the next command finishes the job.
    fs::remove(place);
    const auto again = run_oyunlab({"withdraw", "--participant", ids[0], "--data-dir", device.data()});
    EXPECT_EQ(again.exit_code, erase_all ? 1 : 0) << again.errors;
    EXPECT_EQ(pending_jobs(device.folder()), 0) << again.errors;
}

INSTANTIATE_TEST_SUITE_P(Cases, LinkedFile,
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
