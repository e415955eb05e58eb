/*
 * Drives the real executable through registrations, further plays, withdrawal and erasing, then
 * checks which child each consent belongs to and what stays on disk. Every test builds a device
 * with its own data folder and settings file, plays scripts on it one after another, and reads the
 * outcome through the export command or straight from the files' bytes. The runs share state only
 * through that folder, so their order matters: a first registration must come before any step that
 * starts from the menu. The consent tests run with the per-child setting both on and off.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProcess.h"
#include "support/TempDir.h"

using nlohmann::json;
using testing_support::ProcessResult;
using testing_support::run_oyunlab;

namespace {

// Four different texts, so a leftover found by the erase test shows which child and which field it
// came from. The first child's hold non-ASCII letters, which take another form once
// percent-encoded.
constexpr const char* kFirstName = "Ayşe";
constexpr const char* kFirstInfo = "gözlüklü";
constexpr const char* kSecondName = "Mert";
constexpr const char* kSecondInfo = "ikizlerden biri";

// Reads in binary mode so that a search sees the bytes exactly as stored, also in the SQLite file.
std::string read_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/// A data folder driven only through the real executable: scripted taps from a fresh
/// start, registration, a second record of the same child, a new player from the menu.
class Device {
public:
    // The folder has to exist before the settings file is opened, because an output stream creates
    // no directories. The setting is fixed here, ahead of the first run, and holds for each later
    // run on this device.
    explicit Device(bool consent_per_child) {
        std::filesystem::create_directories(data());
        std::ofstream(dir_.file("data/oyunlab.toml"))
            << "supervisor_codes = [\"Deneme\", \"deneme\"]\n"
            << "report_mailbox = \"rapor@oyunlab.test\"\n"
            << "consent_per_child = " << (consent_per_child ? "true" : "false") << "\n";
    }

    std::string data() const { return (dir_.path() / "data").string(); }
    std::filesystem::path folder() const { return dir_.path() / "data"; }

    // Returns the result unchecked, since some tests expect the run to fail; callers that need
    // success pass it to `expect_ok`. Reusing a name overwrites the earlier script.
    ProcessResult play(const std::string& name, const std::vector<std::string>& steps) {
        const auto file = dir_.file(name + ".script");
        std::ofstream out(file);
        for (const auto& step : steps) out << step << "\n";
        // The steps must be flushed to disk before the executable opens the script; the stream
        // would otherwise close only after the run.
        out.close();
        return run_oyunlab({"--headless", "--data-dir", data(), "--script", file.string()});
    }

    /// The entry screen's registration; `consent` taps the policy panel's accept first.
    static std::vector<std::string> registration(bool consent, const char* guide, const std::string& name,
                                                 const std::string& info) {
        // `consent` has to match what the screen will show: the accept step belongs in the script
        // only when the policy panel is up, and without it an open panel covers the guide button.
        std::vector<std::string> steps = {"until-scene 5 Entry"};
        if (consent) steps.insert(steps.end(), {"click PolicyAccepted", "wait 1"});
        steps.insert(steps.end(), {std::string("click ") + guide, "wait 2", "type inputField " + name,
                                   "type inputFieldInfo " + info, "select dSex 1", "select dAge 4",
                                   "click oynaTiklandi", "until-scene 5 Entry 2", "wait 0.5", "quit"});
        return steps;
    }
    static std::vector<std::string> new_player_then(std::vector<std::string> steps) {
        // The inserted steps lead from the menu to the entry screen, so the given steps may begin
        // by waiting for `Entry`, as a registration does.
        steps.insert(steps.begin(),
                     {"until-scene 5 Entry 1", "click NewPlayerPanelOpen", "click OpenNewPlayerScene"});
        return steps;
    }
    // The registered child's menu opens the Shapes game: a further record of the same child.
    static std::vector<std::string> same_child_again() {
        return {"until-scene 5 Entry 1", "wait 1.6", "click MatchClick",
                "until-scene 5 Match",   "wait 0.5", "quit"};
    }

    /// Ayşe on a fresh device, her second record, then Mert through the new-player panel
    /// and his second record. The policy panel is accepted whenever the device asks.
    void two_children(bool consent_per_child) {
        // The four runs leave four records in this order: indexes 0 and 1 for the first child, 2
        // and 3 for the second. A failure inside `expect_ok` returns only from that helper, so the
        // remaining runs still go ahead; callers wrap this method in `ASSERT_NO_FATAL_FAILURE` to
        // stop the test.
        expect_ok(play("first", registration(true, "GirlClicked", kFirstName, kFirstInfo)));
        expect_ok(play("first-again", same_child_again()));
        expect_ok(play("second", new_player_then(registration(consent_per_child, "BoyClicked", kSecondName,
                                                              kSecondInfo))));
        expect_ok(play("second-again", same_child_again()));
    }

    // The flags choose the table: none for records, `--consents` or `--events` for the others. The
    // exit code is checked with EXPECT because ASSERT needs a function returning void; output that
    // is not JSON makes the parse throw.
    json export_json(const std::vector<std::string>& flags) const {
        std::vector<std::string> arguments = {"export", "--format", "json", "--data-dir", data()};
        arguments.insert(arguments.end(), flags.begin(), flags.end());
        auto run = run_oyunlab(arguments);
        EXPECT_EQ(run.exit_code, 0) << run.errors;
        return json::parse(run.output)["rows"];
    }

    /// For every file under the data folder, the needles it holds.
    std::map<std::string, std::set<std::string>> files_holding(
        const std::vector<std::string>& needles) const {
        // An entry is created only on a hit, so `contains(file)` means that the file holds at
        // least one needle. Keys are bare file names, so files of the same name in different
        // subfolders share one entry.
        std::map<std::string, std::set<std::string>> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder())) {
            if (!entry.is_regular_file()) continue;
            const std::string bytes = read_bytes(entry.path());
            for (const auto& needle : needles)
                if (bytes.find(needle) != std::string::npos)
                    found[entry.path().filename().string()].insert(needle);
        }
        return found;
    }

    static void expect_ok(const ProcessResult& run) {
        ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    }

private:
    engine::TempDir dir_{"oyunlab-e2e-consent"};
};

// The parameter is the `consent_per_child` setting.
class ConsentPerChild : public ::testing::TestWithParam<bool> {};

TEST_P(ConsentPerChild, EachChildsRecordsCarryTheConsentGivenForThatChild) {
    const bool per_child = GetParam();
    Device device(per_child);
    ASSERT_NO_FATAL_FAILURE(device.two_children(per_child));

    const json records = device.export_json({});
    const json consents = device.export_json({"--consents"});
    ASSERT_EQ(records.size(), 4u) << records.dump(1);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(records[r]["player_name"], r < 2 ? kFirstName : kSecondName) << "record " << r + 1;
    // Both records of a child must carry one participant ID and the two children different ones;
    // the consent checks below compare against these IDs.
    const std::string first = records[0]["participant"], second = records[2]["participant"];
    EXPECT_EQ(records[1]["participant"], first);
    EXPECT_EQ(records[3]["participant"], second);
    EXPECT_NE(first, second);

    if (per_child) {
        ASSERT_EQ(consents.size(), 2u) << "the new player's adult was asked again\n" << consents.dump(1);
        EXPECT_EQ(consents[0]["participant"], first);
        EXPECT_EQ(consents[1]["participant"], second);
        for (int r = 0; r < 4; ++r) {
            // Records 0 and 1 go with consent 0, records 2 and 3 with consent 1.
            const json& consent = consents[r < 2 ? 0 : 1];
            EXPECT_EQ(records[r]["consent_participant"], records[r]["participant"]) << "record " << r + 1;
            EXPECT_EQ(records[r]["consent_time"], consent["accepted_at"]) << "record " << r + 1;
            EXPECT_EQ(records[r]["consent_version"], consent["text_version"]) << "record " << r + 1;
        }
    } else {
        ASSERT_EQ(consents.size(), 1u) << "once per device\n" << consents.dump(1);
        EXPECT_TRUE(consents[0]["participant"].is_null()) << "a device's consent belongs to no child";
        for (int r = 0; r < 4; ++r) {
            EXPECT_TRUE(records[r]["consent_participant"].is_null()) << "record " << r + 1;
            EXPECT_EQ(records[r]["consent_time"], consents[0]["accepted_at"]) << "record " << r + 1;
        }
    }

    // Withdrawing Ayşe takes her own consent with her; a device's consent stays.
    auto withdrawn = run_oyunlab({"withdraw", "--participant", first, "--data-dir", device.data()});
    ASSERT_EQ(withdrawn.exit_code, 0) << withdrawn.errors;
    // One consent is left in either mode, but for different reasons: with the setting on, the
    // second child's remains out of two; with it off, the single device consent was never tied to
    // the withdrawn child.
    const json left = device.export_json({"--consents"});
    ASSERT_EQ(left.size(), 1u) << left.dump(1);
    EXPECT_EQ(left[0]["participant"], per_child ? json(second) : json(nullptr));
}

TEST_P(ConsentPerChild, TheNewPlayersPolicyPanelComesBeforeTheGuideChoiceOnlyWhenAskedFor) {
    const bool per_child = GetParam();
    Device device(per_child);
    Device::expect_ok(
        device.play("first", Device::registration(true, "GirlClicked", kFirstName, kFirstInfo)));
    // Straight to the guide, as a child would tap.
    const auto run =
        device.play("guide-first",
                    Device::new_player_then({"until-scene 5 Entry", "wait 0.5", "click BoyClicked", "quit"}));
    if (per_child) {
        // A failed exit alone could have another cause, so the message must also say that the
        // button was covered.
        EXPECT_NE(run.exit_code, 0) << "the policy panel covers the guide choice\n" << run.output;
        EXPECT_NE((run.output + run.errors).find("covered by"), std::string::npos)
            << run.output << run.errors;
    } else {
        EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
    }
}

INSTANTIATE_TEST_SUITE_P(Setting, ConsentPerChild, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "On" : "Off");
                         });

TEST(EraseAll, LeavesNoByteOfAnyChildInAnyFileOfTheDataFolder) {
    Device device(true);
    ASSERT_NO_FATAL_FAILURE(device.two_children(true));
    // The names as typed, and as a mail link carries them (percent-encoded UTF-8).
    const std::vector<std::string> traces = {kFirstName,  kFirstInfo,  kSecondName,
                                             kSecondInfo, "Ay%C5%9Fe", "g%C3%B6zl%C3%BCkl%C3%BC"};
    const std::vector<std::string> to_data_screen = {"until-scene 5 Entry 1",   "click AnketPanelOpen",
                                                     "click SifrePanelOpen",    "type inputSifre Deneme",
                                                     "until-scene 5 DataScene", "wait 0.5"};
    // The supervisor shares the report by mail link and tries a mailing that cannot go
    // out (no mail server set): the opened link and the mailing copy now hold the records.
    auto shared = to_data_screen;
    // `until-mail` fails the script when the mailing is not done, hence the expected exit code of
    // 1 below; the message checked after it ties the failure to the report not being mailed.
    shared.insert(shared.end(), {"click SendEmail", "wait 0.5", "click ClickedMain", "until-mail 5", "quit"});
    const auto share = device.play("share", shared);
    EXPECT_EQ(share.exit_code, 1) << "the mailing was not done\n" << share.output << share.errors;
    EXPECT_NE(share.output.find("; the report is not mailed"), std::string::npos) << share.output;
    // A store once found damaged and moved aside still holds what it had.
    std::ofstream(device.folder() / "prefs.sqlite3.damaged-20260301-101500") << "PlayerName1 Ayşe";

    // Proves that the search finds the traces while they are there. Without this, an empty result
    // after the erase would say nothing.
    const auto before = device.files_holding(traces);
    for (const char* file : {"Data.txt", "DataCopied.txt", "opened-links.txt", "prefs.sqlite3",
                             "prefs.sqlite3.damaged-20260301-101500"})
        EXPECT_TRUE(before.contains(file)) << file << " holds a child's name before the erase";
    EXPECT_FALSE(before.contains("oyunlab.log")) << "typed names go to the console, never to the log file";

    auto erase = to_data_screen;
    erase.insert(erase.end(),
                 {"click OpenErasePanel", "click ResAllPrefs", "wait 0.5", "expect-scene DataScene", "quit"});
    const auto run = device.play("erase", erase);
    Device::expect_ok(run);
    EXPECT_NE(run.output.find("erase all: every record"), std::string::npos) << run.output;

    // Passes only when no file holds any of the six traces; otherwise each leftover is reported
    // with its file.
    for (const auto& [file, found] : device.files_holding(traces))
        for (const auto& trace : found) ADD_FAILURE() << file << " still holds \"" << trace << "\"";
    // The erase empties `Data.txt` but leaves it in place, while the exports below must have no
    // rows for records, consents and events.
    EXPECT_TRUE(std::filesystem::exists(device.folder() / "Data.txt"));
    EXPECT_EQ(std::filesystem::file_size(device.folder() / "Data.txt"), 0u);
    EXPECT_EQ(device.export_json({}).size(), 0u);
    EXPECT_EQ(device.export_json({"--consents"}).size(), 0u);
    EXPECT_EQ(device.export_json({"--events"}).size(), 0u);
}

TEST(Version, IsTheVersionTheRecordsAreStampedWith) {
    Device device(false);
    Device::expect_ok(
        device.play("first", Device::registration(true, "GirlClicked", kFirstName, kFirstInfo)));
    const json records = device.export_json({});
    ASSERT_EQ(records.size(), 1u);
    // The expected version is taken from a freshly stored record, not from a constant, so a new
    // version number needs no change here. An empty stamp is ruled out first, as two empty
    // versions would otherwise agree.
    const std::string stamped = records[0]["app_version"];
    ASSERT_FALSE(stamped.empty());

    const auto run = run_oyunlab({"--version"});
    EXPECT_EQ(run.exit_code, 0) << run.errors;
    EXPECT_EQ(run.output, "oyunlab " + stamped + "\n");
}

}  // namespace
