#pragma once

// A device of the study-server tests, driven through the real executable: it plays by
// script, enrols and syncs by command, and its store is read with sqlite3.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProcess.h"
#include "support/StudyServer.h"

namespace study_tests {

/// A device driven through the real executable: plays by script, enrols and syncs by command.
class Device {
public:
    explicit Device(const std::filesystem::path& folder) : data_(folder.string()) {
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "oyunlab.toml") << "supervisor_codes = [\"Deneme\"]\n";
    }

    const std::string& data() const { return data_; }

    void play(const std::string& name, bool first_child = true) {
        std::vector<std::string> steps;
        if (!first_child)
            steps = {"until-scene 5 Entry 1", "click NewPlayerPanelOpen", "hold OpenNewPlayerScene 1"};
        steps.push_back("until-scene 5 Entry");
        // The policy is accepted once for the device, before its first child.
        if (first_child) steps.insert(steps.end(), {"click PolicyAccepted", "answer-gate", "wait 1"});
        steps.insert(steps.end(),
                     {"click GirlClicked", "wait 2", "type inputField " + name,
                      "type inputFieldInfo bilgi " + name, "select dSex 1", "select dAge 4",
                      "click oynaTiklandi", "until-scene 5 Entry 2", "wait 1.6", "click MatchClick",
                      "until-scene 5 Match", "wait 3", "hold RouterShapesButton 1", "wait 0.5", "quit"});
        const auto script = std::filesystem::path(data_).parent_path() / (name + ".script");
        std::ofstream out(script);
        for (const auto& step : steps) out << step << "\n";
        out.close();
        const testing_support::ProcessResult run =
            testing_support::run_oyunlab({"--headless", "--data-dir", data_, "--script", script.string()});
        ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    }

    testing_support::ProcessResult enrol(const testing_support::StudyServer& server,
                                         const std::string& code) const {
        return testing_support::run_oyunlab(
            {"enrol", "--server", server.url(), "--code", code, "--data-dir", data_});
    }
    testing_support::ProcessResult sync() const {
        return testing_support::run_oyunlab({"sync", "--data-dir", data_});
    }

    /// The supervisor opens the data screen's server panel, does `steps` and quits.
    testing_support::ProcessResult on_server_panel(const std::vector<std::string>& steps) const {
        std::vector<std::string> all = {"until-scene 5 Entry 1",  "click AnketPanelOpen",
                                        "click SifrePanelOpen",   "answer-gate",
                                        "type inputSifre Deneme", "until-scene 5 DataScene",
                                        "click OpenExportPanel",  "click OpenServerPanel"};
        all.insert(all.end(), steps.begin(), steps.end());
        all.push_back("quit");
        const auto script = std::filesystem::path(data_).parent_path() / "panel.script";
        std::ofstream out(script);
        for (const auto& step : all) out << step << "\n";
        out.close();
        return testing_support::run_oyunlab({"--headless", "--data-dir", data_, "--script", script.string()});
    }

    /// The event numbers the device's own export lists.
    std::set<long long> event_numbers() const {
        const auto out =
            testing_support::run_oyunlab({"export", "--events", "--format", "csv", "--data-dir", data_});
        std::set<long long> numbers;
        std::istringstream lines(out.output);
        std::string line;
        std::getline(lines, line);
        while (std::getline(lines, line))
            if (!line.empty()) numbers.insert(std::stoll(line.substr(0, line.find(','))));
        return numbers;
    }

    /// Every event as "number|kind|stimulus|answer", read from the store file itself.
    std::vector<std::string> events_as_rows() const {
        std::vector<std::string> rows;
        std::istringstream lines(
            sql("SELECT id || '|' || kind || '|' || coalesce(stimulus, '') || '|' || "
                "coalesce(answer, '') FROM events ORDER BY id"));
        for (std::string line; std::getline(lines, line);) rows.push_back(line);
        return rows;
    }

    /// Every participant ID the device's record export names, oldest first.
    std::vector<std::string> participants() const {
        const auto out = testing_support::run_oyunlab({"export", "--format", "csv", "--data-dir", data_});
        static const std::regex id("P-[0-9A-Z]{4}-[0-9A-Z]{4}-[0-9A-Z]{4}");
        std::vector<std::string> found;
        for (std::sregex_iterator it(out.output.begin(), out.output.end(), id), end; it != end; ++it)
            if (std::find(found.begin(), found.end(), it->str()) == found.end()) found.push_back(it->str());
        return found;
    }

    std::string sql(const std::string& statement) const {
        return testing_support::run_program("sqlite3", {data_ + "/prefs.sqlite3", statement}).output;
    }

    /// The device ID the store uses for new numbers.
    std::string device_id() const {
        std::string id = sql("SELECT device_id FROM sync_identities WHERE last_event IS NULL");
        while (!id.empty() && id.back() == '\n') id.pop_back();
        return id;
    }

private:
    std::string data_;
};

/// The server's events of a device, as numbers.
inline std::set<long long> server_events(testing_support::StudyServer& server, const std::string& device) {
    std::set<long long> numbers;
    for (const auto& row : server.query("SELECT number FROM events WHERE device_id = '" + device + "'"))
        numbers.insert(std::stoll(row));
    return numbers;
}

}  // namespace study_tests
