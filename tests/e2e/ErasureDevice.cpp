#include "e2e/ErasureDevice.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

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
#include "support/TempDir.h"

namespace erasure_test {

using testing_support::LiveProcess;
using testing_support::run_oyunlab;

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

const std::vector<std::string> kToDataScreen = {"until-scene 5 Entry 1",
                                                "click AnketPanelOpen",
                                                "click SifrePanelOpen",
                                                "answer-gate",
                                                "type inputSifre Deneme",
                                                "until-scene 5 DataScene",
                                                "wait 0.5"};

std::vector<std::string> on_data_screen(std::vector<std::string> steps) {
    steps.insert(steps.begin(), kToDataScreen.begin(), kToDataScreen.end());
    steps.push_back("quit");
    return steps;
}

const std::vector<std::string> kWithdrawFirstRecord = {"click WithdrawParticipant", "wait 0.3",
                                                       "click WithdrawConfirm", "until-job 60"};
const std::vector<std::string> kEraseAll = {"click OpenErasePanel", "click ResAllPrefs", "until-job 60"};

ProcessResult Device::play(const std::string& name, const std::vector<std::string>& steps,
                           const std::vector<std::string>& flags) const {
    std::vector<std::string> arguments = script_file(name, steps);
    arguments.insert(arguments.end(), flags.begin(), flags.end());
    return run_oyunlab(arguments);
}

std::vector<std::string> Device::script_file(const std::string& name,
                                             const std::vector<std::string>& steps) const {
    const fs::path script = folder_.parent_path() / (name + ".script");
    std::ofstream out(script);
    for (const auto& step : steps) out << step << "\n";
    return {"--headless", "--data-dir", data(), "--script", script.string()};
}

std::vector<std::string> Device::participants() const {
    std::vector<std::string> ids;
    for (const auto& record : records()) ids.push_back(participant_in(record));
    return ids;
}

json Device::records() const {
    return json::parse(run_oyunlab({"export", "--format", "json", "--data-dir", data()}).output)["rows"];
}

std::string Device::participant_in(const json& record) {
    const json& id = record["participant"];
    return id.is_string() ? id.get<std::string>() : std::string();
}

json Device::record_of(const std::string& id) const {
    for (const auto& record : records())
        if (participant_in(record) == id) return record;
    return nullptr;
}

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
    device.play("share", on_data_screen({"click SendEmail", "wait 0.5", "click OpenExportPanel",
                                         "click ExportWithNames", "until-job 60", "click ClickedMain",
                                         "until-mail 5"}));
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

DeviceCopy::DeviceCopy(bool short_first) {
    fs::create_directories(dir.path() / "data");
    fs::copy(device_template(short_first), dir.path() / "data", fs::copy_options::recursive);
}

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

}  // namespace erasure_test
