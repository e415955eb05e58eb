#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/LiveProcess.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

using nlohmann::json;
using testing_support::ProcessResult;
using testing_support::run_oyunlab;

namespace {

using Steps = std::vector<std::string>;

/// A data folder driven through the real executable, run after run, with the
/// consent_per_child setting as each run finds it.
class Device {
public:
    Device() { std::filesystem::create_directories(data()); }

    std::string data() const { return (dir_.path() / "data").string(); }

    void set_consent_per_child(bool on) const {
        std::ofstream(dir_.path() / "data" / "oyunlab.toml")
            << "supervisor_codes = [\"Deneme\", \"deneme\"]\n"
            << "consent_per_child = " << (on ? "true" : "false") << "\n";
    }

    /// Runs the steps; every step must be done (a tap on a panel that is not shown fails).
    ProcessResult play(const Steps& steps) {
        const auto file = dir_.file("run-" + std::to_string(++runs_) + ".script");
        std::ofstream out(file);
        for (const auto& step : steps) out << step << "\n";
        out.close();
        auto run = run_oyunlab({"--headless", "--data-dir", data(), "--script", file.string()});
        EXPECT_EQ(run.exit_code, 0) << "run " << runs_ << "\n" << run.output << run.errors;
        return run;
    }

    json export_json(const Steps& flags) const {
        Steps arguments = {"export", "--format", "json", "--data-dir", data()};
        arguments.insert(arguments.end(), flags.begin(), flags.end());
        const auto run = run_oyunlab(arguments);
        EXPECT_EQ(run.exit_code, 0) << run.errors;
        return json::parse(run.output)["rows"];
    }
    std::string consents_csv() const {
        return run_oyunlab({"export", "--consents", "--format", "csv", "--data-dir", data()}).output;
    }
    json store() const { return json::parse(run_oyunlab({"prefs", "dump", "--data-dir", data()}).output); }

    /// Runs the steps and kills the run with SIGKILL once it has begun the last one.
    void play_and_kill(const Steps& steps) {
        const auto file = dir_.file("run-" + std::to_string(++runs_) + ".script");
        std::ofstream out(file);
        for (const auto& step : steps) out << step << "\n";
        out.close();
        testing_support::LiveProcess game({"--headless", "--data-dir", data(), "--script", file.string()});
        const std::string last = "script " + std::to_string(steps.size()) + ": " + steps.back();
        ASSERT_TRUE(game.wait_for_line(last)) << game.output();
        game.send(SIGKILL);
        EXPECT_EQ(game.wait(), -1) << "killed, not ended\n" << game.output();
    }

    /// The participant ID of the child registered under `name`.
    std::string participant_of(const std::string& name) const {
        for (const auto& record : export_json({}))
            if (record["player_name"] == name) return record["participant"];
        ADD_FAILURE() << "no record of " << name;
        return {};
    }

private:
    engine::TempDir dir_{"oyunlab-e2e-consent-sequence"};
    int runs_ = 0;
};

// The entry screen's policy answer, the guide and the registration, into the menu.
Steps accept_and_register(const std::string& name) {
    return {"until-scene 5 Entry",
            "click PolicyAccepted",
            "answer-gate",
            "wait 1",
            "click GirlClicked",
            "wait 2",
            "type inputField " + name,
            "type inputFieldInfo okul",
            "select dSex 1",
            "select dAge 4",
            "click oynaTiklandi",
            "until-scene 5 Entry 2",
            "wait 0.5",
            "quit"};
}
Steps from_new_player_panel(Steps steps) {
    steps.insert(steps.begin(),
                 {"until-scene 5 Entry 1", "click NewPlayerPanelOpen", "hold OpenNewPlayerScene 1"});
    return steps;
}

/// One consent as the export lists it: its status and the name of the child holding it.
struct ExpectedConsent {
    std::string status;
    std::string child;  ///< empty: held by no child
};
/// One record still held (a withdrawn one is no row of the export): the child's name and
/// which consent of the export it carries (-1: none).
struct ExpectedRecord {
    std::string name;
    int consent = -1;
};

struct ConsentSequence {
    const char* name;
    std::function<void(Device&)> run;
    std::vector<ExpectedConsent> consents;
    std::vector<ExpectedRecord> records;
};

void usual(Device& device) {
    device.set_consent_per_child(true);
    device.play(accept_and_register("Ayşe"));
}

void withdraw_newest_then_register(Device& device) {
    device.set_consent_per_child(true);
    device.play(accept_and_register("Ayşe"));
    const auto withdrawn = run_oyunlab(
        {"withdraw", "--participant", device.participant_of("Ayşe"), "--data-dir", device.data()});
    ASSERT_EQ(withdrawn.exit_code, 0) << withdrawn.errors;
    EXPECT_EQ(device.store()["Policy"], 0) << "her consent went with her";
    // Tapping the accept button proves the panel was there to answer.
    device.play(accept_and_register("Mert"));
}

// The supervisor withdraws the newest child on the data screen and goes home: in the
// same run, the next child's adult is asked.
void withdraw_newest_on_the_data_screen_then_register(Device& device) {
    device.set_consent_per_child(true);
    device.play(accept_and_register("Ayşe"));
    Steps steps = {"until-scene 5 Entry 1",
                   "click AnketPanelOpen",
                   "click SifrePanelOpen",
                   "answer-gate",
                   "type inputSifre Deneme",
                   "until-scene 5 DataScene",
                   "wait 0.5",
                   "click WithdrawParticipant",
                   "wait 0.3",
                   "click WithdrawConfirm",
                   "until-job 60",
                   "click GoHome"};
    const Steps registration = accept_and_register("Mert");
    steps.insert(steps.end(), registration.begin(), registration.end());
    device.play(steps);
}

void quit_before_registering(Device& device) {
    device.set_consent_per_child(true);
    device.play({"until-scene 5 Entry", "click PolicyAccepted", "answer-gate", "wait 1", "quit"});
    device.play(accept_and_register("Ayşe"));
}

void decline(Device& device) {
    device.set_consent_per_child(true);
    const auto run =
        device.play({"until-scene 5 Entry", "click PolicyDeclined", "wait 0.5",
                     // The notice and its way back, then the start again: the policy panel
                     // itself, not covered, declined once more and left to return alone.
                     "click ReturnToStart", "wait 0.5", "expect-scene Entry", "click PolicyDeclined",
                     "wait 8.5", "expect-scene Entry", "click PolicyDeclined", "wait 0.5", "quit"});
    EXPECT_NE(run.output.find("consent: the policy was declined; nothing was recorded"), std::string::npos)
        << run.output;
    const json store = device.store();
    EXPECT_FALSE(store.contains("Session")) << store.dump(1);
    EXPECT_NE(store.value("Policy", 0), 1) << store.dump(1);
}

void killed_before_registering(Device& device) {
    device.set_consent_per_child(true);
    ASSERT_NO_FATAL_FAILURE(
        device.play_and_kill({"until-scene 5 Entry", "click PolicyAccepted", "answer-gate", "wait 3600"}));
    device.play(accept_and_register("Ayşe"));
}

void setting_on_after_device_consent(Device& device) {
    device.set_consent_per_child(false);
    device.play(accept_and_register("Ayşe"));
    // The next child's registration is opened, but no one registers in this run.
    device.play(from_new_player_panel({"until-scene 5 Entry", "wait 0.5", "quit"}));
    device.set_consent_per_child(true);
    device.play(accept_and_register("Mert"));
}

// Consents per child, then once per device: the device's first consent is asked for.
void setting_off_after_child_consents(Device& device) {
    device.set_consent_per_child(true);
    device.play(accept_and_register("Ayşe"));
    device.set_consent_per_child(false);
    // Her menu opens the Shapes game: a further record of hers, still under her consent.
    device.play(
        {"until-scene 5 Entry 1", "wait 1.6", "click MatchClick", "until-scene 5 Match", "wait 0.5", "quit"});
    device.play(from_new_player_panel(accept_and_register("Mert")));
}

const ConsentSequence kSequences[] = {
    {"AcceptThenRegister", usual, {{"child", "Ayşe"}}, {{"Ayşe", 0}}},
    {"WithdrawTheNewestThenRegister",
     withdraw_newest_then_register,
     {{"child", "Mert"}},
     {{"Mert", 0}}},  // the withdrawn record is stored no more, so not exported
    {"WithdrawTheNewestOnTheDataScreenThenRegister",
     withdraw_newest_on_the_data_screen_then_register,
     {{"child", "Mert"}},
     {{"Mert", 0}}},  // the withdrawn record is stored no more, so not exported
    {"AcceptQuitAndRegisterInALaterRun",
     quit_before_registering,
     {{"unclaimed", ""}, {"child", "Ayşe"}},
     {{"Ayşe", 1}}},
    {"AcceptKilledAndRegisterInALaterRun",
     killed_before_registering,
     {{"unclaimed", ""}, {"child", "Ayşe"}},
     {{"Ayşe", 1}}},
    {"Decline", decline, {}, {}},
    {"SettingOnAfterADeviceConsent",
     setting_on_after_device_consent,
     {{"device", ""}, {"child", "Mert"}},
     {{"Ayşe", 0}, {"Mert", 1}}},
    {"SettingOffAfterChildConsents",
     setting_off_after_child_consents,
     {{"child", "Ayşe"}, {"device", ""}},
     {{"Ayşe", 0}, {"Ayşe", 0}, {"Mert", 1}}},
};

class ConsentSequences : public ::testing::TestWithParam<ConsentSequence> {};

TEST_P(ConsentSequences, EachConsentBelongsToTheRegistrationThatFollowedItOrToNoChild) {
    const ConsentSequence& sequence = GetParam();
    Device device;
    ASSERT_NO_FATAL_FAILURE(sequence.run(device));

    const json records = device.export_json({});
    const json consents = device.export_json({"--consents"});
    std::map<std::string, std::string> name_of;  // participant ID → child
    for (const auto& record : records) name_of[record["participant"]] = record["player_name"];

    ASSERT_EQ(consents.size(), sequence.consents.size()) << consents.dump(1);
    for (std::size_t c = 0; c < consents.size(); ++c) {
        const json& consent = consents[c];
        EXPECT_EQ(consent["status"], sequence.consents[c].status) << "consent " << c << "\n"
                                                                  << consents.dump(1);
        const json& participant = consent["participant"];
        EXPECT_EQ(participant.is_null() ? "" : name_of[participant], sequence.consents[c].child)
            << "consent " << c;
    }

    ASSERT_EQ(records.size(), sequence.records.size()) << records.dump(1);
    for (std::size_t r = 0; r < records.size(); ++r) {
        const json& record = records[r];
        const ExpectedRecord& expected = sequence.records[r];
        EXPECT_EQ(record["player_name"], expected.name) << "record " << r + 1;
        if (expected.consent < 0) {
            EXPECT_TRUE(record["consent_time"].is_null()) << "record " << r + 1;
            continue;
        }
        const json& consent = consents[expected.consent];
        EXPECT_EQ(record["consent_time"], consent["accepted_at"]) << "record " << r + 1;
        EXPECT_EQ(record["consent_version"], consent["text_version"]) << "record " << r + 1;
        EXPECT_EQ(record["consent_participant"], consent["participant"]) << "record " << r + 1;
        if (consent["status"] == "child") {
            EXPECT_EQ(record["consent_participant"], record["participant"]) << "record " << r + 1;
        }
    }

    // The CSV export marks the same.
    const std::string csv = device.consents_csv();
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "consent,accepted_at,text_version,participant,status,time_zone,export_app_version");
    for (const auto& expected : sequence.consents)
        EXPECT_NE(csv.find("," + expected.status + ","), std::string::npos) << csv;
}

INSTANTIATE_TEST_SUITE_P(Table, ConsentSequences, ::testing::ValuesIn(kSequences),
                         [](const ::testing::TestParamInfo<ConsentSequence>& info) {
                             return info.param.name;
                         });

}  // namespace
