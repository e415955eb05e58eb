/*
 * Checks that event and play numbers are never handed out again after a participant's data is
 * withdrawn. Each test takes an export as a snapshot, withdraws the child who owns the newest
 * plays, lets somebody play again and compares the new export with the snapshot. Every step is a
 * separate run of the executable, so the only state carried from one to the next is the data
 * folder. Two tests build their records by playing through Device, and the third starts from a
 * store written directly in SQL with the older tables.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/SqliteScript.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::ProcessResult;
using testing_support::run_oyunlab;

namespace {

/// One exported event: its number, its play and the whole CSV line.
struct Exported {
    // A play of 0 marks an event that belongs to no play.
    long long number = 0, play = 0;
    std::string line;
};

/// The event export keyed by event number; items here hold no commas.
std::map<long long, Exported> exported_events(const std::string& data) {
    const auto out = run_oyunlab({"export", "--events", "--format", "csv", "--data-dir", data});
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function returning
    // void. After a failed export the caller still gets a map, possibly an empty one.
    EXPECT_EQ(out.exit_code, 0) << out.errors;
    std::map<long long, Exported> events;
    std::stringstream in(out.output);
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        // getline removes only the line feed, so a carriage return would otherwise stay in the
        // stored line and in its last cell.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
        std::stringstream fields(line);
        for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
        // The fourth cell is read below, so a shorter line has to be skipped first.
        if (cells.size() < 4) continue;
        // The first column is the event number and the fourth the play. The whole line is kept as
        // well, so that any changed column shows when two exports are compared.
        events[std::stoll(cells[0])] = {std::stoll(cells[0]), std::stoll(cells[3]), line};
    }
    return events;
}

// Collects the distinct play numbers and leaves out 0, which many unrelated events may share.
std::set<long long> plays_of(const std::map<long long, Exported>& events) {
    std::set<long long> plays;
    for (const auto& [number, e] : events)
        if (e.play != 0) plays.insert(e.play);
    return plays;
}

/// Every number of the later export that the earlier one gave names the same event
/// (same line), and every play number of the later one either was in the earlier one for
/// the same events or is new.
void expect_no_number_given_twice(const std::map<long long, Exported>& before,
                                  const std::map<long long, Exported>& after) {
    // A number missing from the later export is no failure, since a withdrawal removes events.
    // Only a number that is present in both with different lines is one.
    for (const auto& [number, e] : after) {
        const auto earlier = before.find(number);
        if (earlier != before.end()) {
            EXPECT_EQ(e.line, earlier->second.line) << "event " << number;
        }
    }
    const std::set<long long> plays_before = plays_of(before);
    for (const auto& [number, e] : after) {
        // Events already in the earlier export keep their old play rightly, so only new events are
        // tested. If the snapshot held plays 1 and 2 and play 2 was withdrawn, a new event with
        // play 2 fails and one with play 3 passes. A new event added to an old play would fail
        // too, so callers must start a new play between the two exports.
        if (before.contains(number) || e.play == 0) continue;
        EXPECT_FALSE(plays_before.contains(e.play)) << "event " << number << " reuses play " << e.play;
    }
}

// The map is ordered by event number, so its last key is the highest; an empty export counts as 0.
long long highest(const std::map<long long, Exported>& events) {
    return events.empty() ? 0 : events.rbegin()->first;
}

/// A device driven through the real executable, with a supervisor code for the data screen.
class Device {
public:
    Device() {
        // The folder must exist before the stream opens, since ofstream creates a file but not its
        // directories.
        std::filesystem::create_directories(data());
        std::ofstream(dir_.file("data/oyunlab.toml")) << "supervisor_codes = [\"Deneme\", \"deneme\"]\n";
    }

    std::string data() const { return (dir_.path() / "data").string(); }

    // Runs one visit on the device, one script step per line. The ASSERT inside ends only this
    // function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void play(const std::string& name, const std::vector<std::string>& steps) {
        const auto file = dir_.file(name + ".script");
        std::ofstream out(file);
        for (const auto& step : steps) out << step << "\n";
        // Closing flushes the steps to disk before the other process opens the script.
        out.close();
        const ProcessResult run =
            run_oyunlab({"--headless", "--data-dir", data(), "--script", file.string()});
        ASSERT_EQ(run.exit_code, 0) << name << "\n" << run.output << run.errors;
    }

    /// Registration on the entry screen, then a short Shapes play from the new child's menu.
    static std::vector<std::string> registers_and_plays(bool consent, const std::string& name) {
        std::vector<std::string> steps = {"until-scene 5 Entry"};
        // The tests pass true only for the first child registered on a device; the later
        // registrations go without this click.
        if (consent) steps.insert(steps.end(), {"click PolicyAccepted", "wait 1"});
        steps.insert(steps.end(),
                     {"click GirlClicked", "wait 2", "type inputField " + name,
                      "type inputFieldInfo bilgi " + name, "select dSex 1", "select dAge 4",
                      "click oynaTiklandi", "until-scene 5 Entry 2", "wait 1.6", "click MatchClick",
                      "until-scene 5 Match", "wait 3", "click RouterShapesButton", "wait 0.5", "quit"});
        return steps;
    }
    // Puts the way from a returning child's menu to the registration in front of the given steps.
    // The list is taken by value, so the caller's own copy stays as it was.
    static std::vector<std::string> new_player_then(std::vector<std::string> steps) {
        steps.insert(steps.begin(),
                     {"until-scene 5 Entry 1", "click NewPlayerPanelOpen", "click OpenNewPlayerScene"});
        return steps;
    }

    // Returns the last ID in the export's text, which relies on the newest record being listed
    // last. With no ID in the text the result is empty, which the caller catches by checking the
    // length.
    std::string participant_of_newest_record() const {
        const auto out = run_oyunlab({"export", "--format", "csv", "--data-dir", data()});
        // Whole IDs from the front: "P" is one of the ID's own letters, so the last "P-" of
        // the text can lie inside the newest ID.
        static const std::regex id("P-[0-9A-Z]{4}-[0-9A-Z]{4}-[0-9A-Z]{4}");
        std::string newest;
        for (std::sregex_iterator it(out.output.begin(), out.output.end(), id), end; it != end; ++it)
            newest = it->str();
        return newest;
    }

private:
    engine::TempDir dir_{"oyunlab-stable-numbers"};
};

TEST(StableNumbers, AWithdrawalByCommandOfTheNewestEventsOwnerLeavesTheirNumbersUnused) {
    Device device;
    ASSERT_NO_FATAL_FAILURE(device.play("ayse", Device::registers_and_plays(true, "Ayşe")));
    ASSERT_NO_FATAL_FAILURE(
        device.play("mert", Device::new_player_then(Device::registers_and_plays(false, "Mert"))));
    const auto before = exported_events(device.data());
    // With a single play there would be nothing left to compare once the second child is
    // withdrawn.
    ASSERT_GE(plays_of(before).size(), 2u) << "both children played";

    const std::string mert = device.participant_of_newest_record();
    // "P-", three groups of four and two dashes make 2 + 12 + 2 = 16 characters.
    ASSERT_EQ(mert.size(), 16u);
    const auto withdrawn = run_oyunlab({"withdraw", "--participant", mert, "--data-dir", device.data()});
    ASSERT_EQ(withdrawn.exit_code, 0) << withdrawn.output << withdrawn.errors;
    const auto between = exported_events(device.data());
    // The withdrawal must have taken the top of the number range. If older events were removed
    // instead, numbering by highest plus one would pass the test without proving anything.
    ASSERT_LT(highest(between), highest(before)) << "the newest events were Mert's";

    // The device starts at the registration of a new child.
    ASSERT_NO_FATAL_FAILURE(device.play("can", Device::registers_and_plays(false, "Can")));
    const auto after = exported_events(device.data());
    ASSERT_GT(after.size(), between.size()) << "the new child's play was logged";
    expect_no_number_given_twice(before, after);
    // Looks up the first event after the ones that were kept. If the snapshot ended at 20 and the
    // kept events at 11, numbering by highest plus one would give 12 here, while the rule asks for
    // more than 20.
    EXPECT_GT(after.upper_bound(highest(between))->first, highest(before))
        << "the first new event follows the highest number ever given";
}

TEST(StableNumbers, AWithdrawalOnTheDataScreenOfTheOnlyChildLeavesTheirNumbersUnused) {
    Device device;
    ASSERT_NO_FATAL_FAILURE(device.play("ayse", Device::registers_and_plays(true, "Ayşe")));
    const auto before = exported_events(device.data());
    ASSERT_FALSE(before.empty());

    // The word typed into inputSifre is one of the supervisor codes that the Device constructor
    // wrote to oyunlab.toml.
    ASSERT_NO_FATAL_FAILURE(device.play(
        "withdraw", {"until-scene 5 Entry 1", "click AnketPanelOpen", "click SifrePanelOpen",
                     "type inputSifre Deneme", "until-scene 5 DataScene", "wait 0.5",
                     "click WithdrawParticipant", "wait 0.3", "click WithdrawConfirm", "wait 0.5", "quit"}));
    for (const auto& [number, e] : exported_events(device.data()))
        EXPECT_EQ(e.play, 0) << "only events outside a play stay, event " << number;

    ASSERT_NO_FATAL_FAILURE(device.play("can", Device::registers_and_plays(false, "Can")));
    const auto after = exported_events(device.data());
    expect_no_number_given_twice(before, after);
    // Shows that the new child's play was logged, so the comparison above had new numbers to look
    // at.
    EXPECT_FALSE(plays_of(after).empty());
}

// The schema the store had before it kept the numbers given: rowid numbers, max + 1.
constexpr const char* kOlderStore = R"sql(
CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL CHECK (kind IN (0, 1)), int_value INTEGER, text_value TEXT) WITHOUT ROWID;
CREATE TABLE events (id INTEGER PRIMARY KEY, play INTEGER NOT NULL, session INTEGER NOT NULL, game TEXT NOT NULL, kind TEXT NOT NULL, time_ms INTEGER NOT NULL, item TEXT NOT NULL, x REAL, y REAL);
CREATE INDEX events_by_session ON events (session);
CREATE TABLE record_stamps (session INTEGER PRIMARY KEY, participant TEXT NOT NULL, consent_time TEXT NOT NULL, consent_version TEXT NOT NULL, app_version TEXT NOT NULL, consent_participant TEXT NOT NULL DEFAULT '');
CREATE TABLE consents (id INTEGER PRIMARY KEY, accepted_at TEXT NOT NULL, text_version TEXT NOT NULL, participant TEXT NOT NULL DEFAULT '');
INSERT INTO prefs VALUES ('Session', 0, 2, NULL), ('Policy', 0, 1, NULL), ('Guide', 0, 1, NULL), ('FirstScene', 0, 1, NULL),
  ('PlayerName1', 1, NULL, 'Elif'), ('PlayerName2', 1, NULL, 'Deniz');
INSERT INTO record_stamps VALUES (1, 'P-AAAA-BBBB-CCCC', '', '', '0.1.0', ''), (2, 'P-DDDD-EEEE-FFFF', '', '', '0.1.0', '');
INSERT INTO consents VALUES (1, '2026-12-01T10:00:00Z', '1', 'P-AAAA-BBBB-CCCC'), (2, '2026-12-02T10:00:00Z', '1', 'P-DDDD-EEEE-FFFF');
INSERT INTO events VALUES (1, 1, 1, 'Shapes', 'play_started', 0, '', NULL, NULL),
  (2, 1, 1, 'Shapes', 'right', 900, 'Kare', NULL, NULL), (3, 1, 1, 'Shapes', 'left', 2000, 'router', NULL, NULL),
  (10, 4, 2, 'Cards', 'play_started', 0, '', NULL, NULL), (11, 4, 2, 'Cards', 'wrong', 700, 'Stack s1', NULL, NULL),
  (12, 4, 2, 'Cards', 'left', 1500, 'router', NULL, NULL);
)sql";

TEST(StableNumbers, AnOlderStoreKeepsEveryNumberAndGoesOnAfterTheHighestEvenOnceItWasErased) {
    engine::TempDir dir{"oyunlab-older-numbers"};
    const std::string data = (dir.path() / "data").string();
    std::filesystem::create_directories(data);
    std::string error;
    // The file is laid down before the executable first touches the folder, so the program meets
    // the older tables as an existing store. Its numbers have gaps on purpose of the checks below:
    // events 1 to 3 in play 1 and 10 to 12 in play 4.
    ASSERT_TRUE(engine::run_sql_script(dir.path() / "data" / "prefs.sqlite3", kOlderStore, error)) << error;
    // An export reads only a file as new as itself: a writing open that changes nothing
    // (importing a key as it is) brings the file's tables up to date first.
    const auto unchanged = dir.file("unchanged.json");
    std::ofstream(unchanged) << R"({"Policy": 1})";
    const auto upgraded = run_oyunlab({"prefs", "import", unchanged.string(), "--data-dir", data});
    ASSERT_EQ(upgraded.exit_code, 0) << upgraded.output << upgraded.errors;

    const auto before = exported_events(data);
    ASSERT_EQ(before.size(), 6u);
    for (long long number : {1, 2, 3, 10, 11, 12}) EXPECT_TRUE(before.contains(number)) << number;

    // The child of the newest events and plays leaves.
    const auto withdrawn = run_oyunlab({"withdraw", "--participant", "p-ddddeeeeffff", "--data-dir", data});
    // The ID was given in lower case and without its inner dashes, and still has to find the
    // stored P-DDDD-EEEE-FFFF.
    ASSERT_EQ(withdrawn.exit_code, 0) << withdrawn.output << withdrawn.errors;
    const auto kept = exported_events(data);
    // Events 1, 2 and 3 belong to session 1, the other child's record, and stay.
    ASSERT_EQ(kept.size(), 3u);
    for (const auto& [number, e] : kept) EXPECT_EQ(e.line, before.at(number).line);

    const auto script = dir.file("play.txt");
    std::ofstream(script) << "wait 2\nclick RouterShapesButton\nwait 0.5\n";
    const auto run =
        run_oyunlab({"--headless", "--scene", "Match", "--script", script.string(), "--data-dir", data});
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    const auto after = exported_events(data);
    ASSERT_GT(after.size(), kept.size());
    expect_no_number_given_twice(before, after);
    // The general comparison is not enough here because of the gaps. Numbering by highest plus one
    // would go on with event 4 and play 2, which the snapshot never held, so nothing would clash
    // at first. The new numbers must therefore lie above the old maxima, 12 for events and 4 for
    // plays.
    for (const auto& [number, e] : after) {
        if (kept.contains(number)) continue;
        EXPECT_GT(number, 12) << "a new event";
        if (e.play != 0) {
            EXPECT_GT(e.play, 4) << "a new play, event " << number;
        }
    }
}

}  // namespace
