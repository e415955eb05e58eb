/*
 * Checks the research data kept with each child's records, from creation through export to
 * withdrawal. The fixture opens records through the game's own counter, which stamps them with
 * participant, consent and version, and adds results and events to each. The tests then read the
 * stamps directly, parse the CSV and JSON exports, or erase one child and compare what remains.
 * Most start from two_children, where records 1 to 3 belong to one child and 4 to 6 to the other,
 * so many expected counts are three times a record's share. The last test does the same through
 * the executable on the same data folder.
 */
#include <gtest/gtest.h>

#include <regex>

#include <nlohmann/json.hpp>

#include <set>
#include <string>

#include "platform/engine/Scene.h"
#include "platform/services/Device.h"
#include "platform/store/ResearchTables.h"
#include "records/Keys.h"
#include "records/RecordSchema.h"
#include "records/StoreData.h"
#include "reports/RecordExport.h"
#include "research/EventExport.h"
#include "research/EventLog.h"
#include "research/ParticipantId.h"
#include "research/Research.h"
#include "research/ResearchTestSupport.h"
#include "research/Withdrawal.h"
#include "support/RunProcess.h"
#include "support/TestWorld.h"

namespace {

using records::session_key;
using research_testing::all_events;
using research_testing::parse_csv;

// Searched for as whole strings in the exports, so each text must differ from anything else the
// tests store.
constexpr const char* kInfoA = "okula yeni başladı, gözlük takıyor";
constexpr const char* kInfoB = "ikiz kardeşi var";

class ResearchRecords : public ::testing::Test {
protected:
    // The counter that opens records lives in a scene, so the scene must be loaded before any
    // child is registered.
    ResearchRecords() {
        world.add_scene("Lab",
                        [](engine::Scene& scene) { scene.create("Counter").add<records::StoreData>(); });
        world.load("Lab");
        world.step();
    }

    records::StoreData& counter() { return world.get<records::StoreData>("Counter"); }
    engine::ResearchTables& tables() { return *world.prefs().research_tables(); }

    // SessionCountPlus opens a record for a new child and moves "Session" on to its number, so the
    // number is read back only afterwards. The four registration keys are then filed under it.
    void register_child(const std::string& name, const std::string& info) {
        counter().SessionCountPlus();
        const int n = world.prefs().get_int("Session");
        world.prefs().set_string(session_key("PlayerName", n), name);
        world.prefs().set_string(session_key("PlayerInfo", n), info);
        world.prefs().set_string(session_key("PlayerSex", n), "Kız");
        world.prefs().set_string(session_key("PlayerAge", n), "7");
        play_a_little(n);
    }
    // Opens a further record that keeps the child's participant ID. It writes no registration keys
    // here: the counter carries them over, which is why the withdrawal test finds eight keys in
    // each record.
    void next_record_of_same_child() {
        counter().SamePlayerSessionCountPlus();
        play_a_little(world.prefs().get_int("Session"));
    }
    // Results and two events under record n.
    void play_a_little(int n) {
        // The value differs by record, such as 11 for record 1 and 14 for record 4, so a mix-up
        // between records shows. The step at the end commits the two events.
        world.prefs().set_int(session_key("True", n), 10 + n);
        world.prefs().set_string(session_key("CardsFinished", n), "Tamamlandi");
        world.events().play_started("Cards");
        world.events().right("kedi");
        world.step();
    }
    // Two children with three records each: 1-3 and 4-6.
    void two_children() {
        // Consent comes first because a record is stamped with the consent in force when it is
        // opened.
        research::record_consent();
        register_child("Ayşe", kInfoA);
        next_record_of_same_child();
        next_record_of_same_child();
        register_child("Mert", kInfoB);
        next_record_of_same_child();
        next_record_of_same_child();
    }

    testing_support::TestWorld world;
};

// A consent applies from the next record on: record 1, opened before it, keeps an empty consent
// time, while records 2 and 3 carry it. The ID follows the child instead, so 1 and 2 share one and
// 3 has another.
TEST_F(ResearchRecords, RecordsCarryTheChildsIdTheConsentInForceAndTheVersion) {
    register_child("Ayşe", kInfoA);  // before any consent
    // Sets the clock to 14:22:09 UTC, the moment the consent stamp must repeat with a final Z.
    world.clock().set({std::chrono::sys_days{std::chrono::year{2026} / 3 / 5} + std::chrono::hours{14} +
                       std::chrono::minutes{22} + std::chrono::seconds{9}});
    research::record_consent();
    next_record_of_same_child();
    register_child("Mert", kInfoB);

    const auto first = tables().stamp(1), second = tables().stamp(2), third = tables().stamp(3);
    // The stamps are optional values, so all three must be there before the lines below
    // dereference them.
    ASSERT_TRUE(first && second && third);
    EXPECT_TRUE(research::is_participant_id(first->participant)) << first->participant;
    EXPECT_EQ(second->participant, first->participant) << "the same child keeps its ID";
    EXPECT_NE(third->participant, first->participant) << "a new child gets a new ID";
    EXPECT_TRUE(research::is_participant_id(third->participant));
    EXPECT_EQ(first->consent_time, "");
    EXPECT_EQ(second->consent_time, "2026-03-05T14:22:09Z");
    EXPECT_EQ(second->consent_version, research::kConsentTextVersion);
    EXPECT_EQ(third->consent_time, "2026-03-05T14:22:09Z");
    EXPECT_EQ(first->app_version, "9.8.7");
}

// Draws 2000 IDs and collects them in a set, which drops repeats: a size below 2000 would mean
// that one came twice.
TEST(ParticipantId, IdsHaveTheirFormAndDoNotRepeat) {
    std::set<std::string> seen;
    for (int i = 0; i < 2000; ++i) {
        const std::string id = research::new_participant_id();
        ASSERT_TRUE(research::is_participant_id(id)) << id;
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 2000u);
    // In order: empty, one character short, a letter I, another first letter, and a text of the
    // full 16 characters whose hyphens are in the wrong places.
    for (const char* bad :
         {"", "P-7K2M-9XQ4-RT3", "P-7K2M-9XQ4-RT3I", "Q-7K2M-9XQ4-RT3A", "P-7K2M9XQ4-RT3AA"})
        EXPECT_FALSE(research::is_participant_id(bad)) << bad;
}

TEST_F(ResearchRecords, ThePseudonymousExportsHoldNoNameOrInformationText) {
    two_children();
    // Made once, because the event export takes no pseudonymous option and must be free of names
    // in both rounds.
    const std::string events_csv = research::events_csv(tables());
    for (bool pseudonymous : {false, true}) {
        const reports::ExportOptions options{.pseudonymous = pseudonymous};
        const std::string csv = reports::export_csv(world.prefs(), options);
        const std::string json = reports::export_json(world.prefs(), options);
        const std::string* outputs[] = {&csv, &json, &events_csv};
        for (const std::string* text : outputs) {
            // One name or one information text is enough to make an output identifying.
            const bool identifying =
                text->find("Ayşe") != std::string::npos || text->find("Mert") != std::string::npos ||
                text->find(kInfoA) != std::string::npos || text->find(kInfoB) != std::string::npos;
            // The full session exports are expected to identify the children. This shows that the
            // search finds the texts at all, so that not finding them elsewhere means something.
            if (pseudonymous || text == &events_csv) {
                EXPECT_FALSE(identifying) << *text;
            } else {
                EXPECT_TRUE(identifying) << "the full export must hold them, or this test proves nothing";
            }
        }
        const auto header = parse_csv(csv).at(0);
        const bool has_name_columns =
            std::find(header.begin(), header.end(), "player_name") != header.end() ||
            std::find(header.begin(), header.end(), "player_info") != header.end();
        // The columns themselves must go, not just their contents: the pseudonymous header has
        // neither name nor information.
        EXPECT_EQ(has_name_columns, !pseudonymous);
        EXPECT_EQ(nlohmann::json::parse(json)["rows"][0].contains("player_name"), !pseudonymous);
    }
}

TEST_F(ResearchRecords, TheSessionExportGainsTheStampColumns) {
    two_children();
    const auto table = parse_csv(reports::export_csv(world.prefs(), {.pseudonymous = true}));
    // One header row and six records.
    ASSERT_EQ(table.size(), 7u);
    const auto& header = table[0];
    ASSERT_GE(header.size(), 9u);
    // The stamp columns are the last nine, so they are found from the end, whatever number of
    // columns comes before. first is participant, first + 2 consent_version, first + 3 app_version
    // and first + 4 consent_participant.
    const std::size_t first = header.size() - 9;
    EXPECT_EQ(std::vector<std::string>(header.end() - 9, header.end()),
              (std::vector<std::string>{"participant", "consent_time", "consent_version", "app_version",
                                        "consent_participant", "started_at", "ended_at", "time_zone",
                                        "export_app_version"}));
    EXPECT_EQ(table[1][first], tables().stamp(1)->participant);
    EXPECT_EQ(table[3][first], tables().stamp(1)->participant);
    EXPECT_EQ(table[4][first], tables().stamp(4)->participant);
    EXPECT_EQ(table[1][first + 2], research::kConsentTextVersion);
    EXPECT_EQ(table[1][first + 3], "9.8.7");
    EXPECT_EQ(table[1][first + 4], "") << "a consent given once for the device belongs to no child";
    // The last column is the version that makes the export, taken from the device now, while
    // app_version comes from the record's stamp.
    EXPECT_EQ(table[1].back(), engine::device().app_version);
    const auto json = nlohmann::json::parse(reports::export_json(world.prefs()))["rows"];
    // JSON rows have no header, so index 5 is record 6, whereas in the CSV table record 6 is at
    // index 6.
    EXPECT_EQ(json[5]["participant"], tables().stamp(6)->participant);
    EXPECT_EQ(json[5]["consent_version"], std::stoi(std::string(research::kConsentTextVersion)))
        << "an integer, as CSV readers take it";
}

// Takes a copy of the other child's keys and event count, erases the first child, reopens the
// store and compares. Both directions matter: nothing of records 1 to 3 may remain, and nothing of
// 4 to 6 may change.
TEST_F(ResearchRecords, WithdrawalErasesExactlyOneChildsData) {
    two_children();
    const std::string ayse = tables().stamp(1)->participant;
    const std::string mert = tables().stamp(4)->participant;
    auto mert_keys = world.prefs().snapshot();
    std::erase_if(mert_keys, [](const auto& entry) {
        // Session keys end in their record number. With six records one digit is enough to tell
        // whose key it is.
        const char last = entry.first.back();
        return !(last == '4' || last == '5' || last == '6') || entry.first == "Session";
    });
    // Guards the comparison further down, which would pass without checking anything if the filter
    // had left no keys.
    ASSERT_GE(mert_keys.size(), 3u * 8u);
    const auto mert_events = [&] {
        int count = 0;
        for (const auto& row : all_events(tables())) count += row.session >= 4;
        return count;
    };
    const int mert_events_before = mert_events();

    const auto counts = research::withdraw_participant(world.prefs(), ayse, world.log());

    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->records, 3);
    // Each record has play_started and one right answer.
    EXPECT_EQ(counts->events, 3 * 2);
    EXPECT_EQ(counts->keys, 3 * 8)
        << "SessionNumber, GuideCount, four registration keys, True, CardsFinished";
    EXPECT_TRUE(
        world.log().contains("withdraw: erased one participant: 3 records, 24 session keys, 6 events"));
    EXPECT_FALSE(world.log().contains("Ayşe"));
    EXPECT_FALSE(world.log().contains(ayse)) << "the ID would link the rest of the log to the child";
    // The checks from here on read a store opened again, so the erasure must have reached the file
    // and not only the values in memory.
    world.reopen_store();
    for (int n = 1; n <= 3; ++n) {
        // Goes through every key a record can have, not just the eight written here.
        for (const records::RecordKey* entry : records::record_keys())
            EXPECT_FALSE(world.prefs().has_key(session_key(*entry, n))) << entry->prefix << n;
        EXPECT_FALSE(tables().stamp(n));
    }
    for (const auto& [key, value] : mert_keys) {
        ASSERT_TRUE(world.prefs().has_key(key)) << key;
        EXPECT_EQ(world.prefs().snapshot().at(key), value) << key;
    }
    // The record counter is not turned back: the records that stay keep the numbers 4 to 6.
    EXPECT_EQ(world.prefs().get_int("Session"), 6);
    EXPECT_EQ(mert_events(), mert_events_before);
    for (const auto& row : all_events(tables())) EXPECT_GE(row.session, 4);
    EXPECT_EQ(tables().stamp(6)->participant, mert);
    // The export leaves the withdrawn records out: records 4 to 6 are its rows.
    const auto table = parse_csv(reports::export_csv(world.prefs()));
    // A header and three rows.
    ASSERT_EQ(table.size(), 4u);
    const auto& header = table[0];
    const auto name = std::find(header.begin(), header.end(), "player_name") - header.begin();
    EXPECT_EQ(table[1][0], "4");
    EXPECT_EQ(table[1][name], "Mert");
    EXPECT_EQ(table[3][0], "6");
    EXPECT_FALSE(research::withdraw_participant(world.prefs(), ayse, world.log())) << "nothing left to erase";
}

/// A hand copy of an ID: lower case, without hyphens, look-alike letters for 0 and 1.
std::string copied_by_hand(const std::string& id, bool lower, bool hyphens, bool look_alikes) {
    std::string copy;
    for (char c : id) {
        // The order of these steps matters: look-alikes are swapped before the case changes, so
        // with all three changes "P-1A0B" becomes "plaob", its 0 passing through O to o. The l put
        // in for 1 is already lower case.
        if (c == '-' && !hyphens) continue;
        if (look_alikes && c == '0') c = 'O';
        if (look_alikes && c == '1') c = 'l';
        if (lower && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        copy += c;
    }
    return copy;
}

// Chooses the changes copied_by_hand makes; hyphens set to true keeps them.
struct HandCopy {
    bool lower, hyphens, look_alikes;
};

// A suite of its own, so that the fixture's other tests need no parameter and run once.
class HandCopiedIds : public ResearchRecords, public ::testing::WithParamInterface<HandCopy> {};

TEST_P(HandCopiedIds, WithdrawTheChildTheIdNames) {
    two_children();
    const std::string ayse = tables().stamp(1)->participant;
    const HandCopy c = GetParam();
    const auto withdrawn = research::withdraw_participant(
        world.prefs(), copied_by_hand(ayse, c.lower, c.hyphens, c.look_alikes), world.log());
    ASSERT_TRUE(withdrawn);
    // The result names the ID as stored, not as it was typed.
    EXPECT_EQ(withdrawn->participant, ayse);
    EXPECT_EQ(withdrawn->records, 3);
    EXPECT_TRUE(tables().stamp(4)) << "the other child stays";
}

// The first form is the ID unchanged, as a baseline; the fifth combines all three changes.
INSTANTIATE_TEST_SUITE_P(Forms, HandCopiedIds,
                         ::testing::Values(HandCopy{false, true, false}, HandCopy{true, true, false},
                                           HandCopy{false, false, false}, HandCopy{true, false, false},
                                           HandCopy{true, false, true}, HandCopy{false, true, true}));

// A shortened ID must not match as a prefix, and an empty one must not match every record. Either
// would erase a child nobody named.
TEST_F(ResearchRecords, AnIdOfAnotherLengthOrLetterMatchesNoChild) {
    two_children();
    const std::string ayse = tables().stamp(1)->participant;
    EXPECT_FALSE(research::withdraw_participant(world.prefs(), ayse.substr(0, ayse.size() - 1), world.log()));
    EXPECT_FALSE(research::withdraw_participant(world.prefs(), "", world.log()));
    EXPECT_TRUE(tables().stamp(1));
}

// Whole CSV rows are compared before and after, and their first column is the event number. The
// withdrawn child's six events came first, so the rows that stay begin at 7 and must not be
// renumbered from 1.
TEST_F(ResearchRecords, EventNumbersStayTheSameAfterAWithdrawal) {
    two_children();
    const auto before = parse_csv(research::events_csv(tables()));
    std::vector<std::vector<std::string>> mert_before;
    for (std::size_t r = 1; r < before.size(); ++r)
        if (std::stoi(before[r][2]) >= 4) mert_before.push_back(before[r]);
    // With no rows collected, the comparison loop below would check nothing.
    ASSERT_FALSE(mert_before.empty());
    ASSERT_TRUE(research::withdraw_participant(world.prefs(), tables().stamp(1)->participant, world.log()));
    const auto after = parse_csv(research::events_csv(tables()));
    ASSERT_EQ(after.size() - 1, mert_before.size());
    for (std::size_t r = 0; r < mert_before.size(); ++r) EXPECT_EQ(after[r + 1], mert_before[r]);
    EXPECT_NE(after[1][0], "1") << "the numbers of the withdrawn child's events are not given again";
}

// The four items hold what a CSV writer must quote or keep intact: a comma, quotation marks, a
// line break and Turkish letters. Each gives three events, so with two from the registration, one
// play_started, a touch and a left there are 17 rows.
TEST_F(ResearchRecords, EventExportRoundTripsThroughACsvReaderAndJsonHasNumbers) {
    research::record_consent();
    register_child("Ayşe", kInfoA);
    auto& events = world.events();
    events.play_started("Emotions");
    for (const char* item : {"mutlu, gülen", "\"kızgın\"", "iki\nsatır", "üzgün"}) {
        events.shown(item, "emotion:happy");
        world.step(3);
        // A different pick before each answer, so the export must keep the answer code apart from
        // the stimulus, which stays emotion:happy.
        events.picked("emotion:sad");
        events.wrong();
        events.picked("emotion:happy");
        events.right();
    }
    // 12.25 is exact in binary, so it can be compared as text and as a number without rounding.
    events.touch(12.25f, 800);
    events.left("router");
    world.step();
    const auto rows = all_events(tables());
    const auto table = parse_csv(research::events_csv(tables()));

    ASSERT_EQ(table.size(), rows.size() + 1);
    EXPECT_EQ(table[0],
              (std::vector<std::string>{"event", "participant", "session", "play", "game", "kind", "time_ms",
                                        "item", "x", "y", "wall_time", "stimulus", "answer", "time_zone",
                                        "export_app_version"}));
    const std::string id = tables().stamp(1)->participant;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& field = table[i + 1];
        ASSERT_EQ(field.size(), 15u) << "row " << i;
        // Numbers begin at 1 here because the store is new and nothing has been withdrawn.
        EXPECT_EQ(field[0], std::to_string(i + 1));
        EXPECT_EQ(field[1], id);
        EXPECT_EQ(field[2], std::to_string(rows[i].session));
        EXPECT_EQ(field[3], std::to_string(rows[i].play));
        EXPECT_EQ(field[4], rows[i].game);
        EXPECT_EQ(field[5], rows[i].kind);
        EXPECT_EQ(field[6], std::to_string(rows[i].time_ms));
        EXPECT_EQ(field[7], rows[i].item);
        // Only the touch has a position; in the other rows the two fields are empty rather than 0.
        EXPECT_EQ(field[8], rows[i].x ? "12.25" : "");
        EXPECT_EQ(field[9], rows[i].y ? "800" : "");
        EXPECT_EQ(field[10], rows[i].wall_time);
        EXPECT_TRUE(
            std::regex_match(field[10], std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)")))
            << field[10];
        EXPECT_EQ(field[11], rows[i].stimulus);
        EXPECT_EQ(field[12], rows[i].answer);
        EXPECT_EQ(field[14], engine::device().app_version);
    }
    const auto document = nlohmann::json::parse(research::events_json(tables()));
    EXPECT_EQ(document["app_version"], engine::device().app_version);
    const auto& json = document["rows"];
    ASSERT_EQ(json.size(), rows.size());
    // The touch is the last event but one, followed only by the left.
    const auto& touch = json[json.size() - 2];
    EXPECT_EQ(touch["kind"], "touch");
    EXPECT_TRUE(touch["x"].is_number());
    EXPECT_EQ(touch["x"], 12.25);
    EXPECT_TRUE(json[3]["time_ms"].is_number_integer());
    // Two events of the registration, play_started, then shown, wrong, right for each item.
    EXPECT_EQ(json[3]["item"], "mutlu, gülen");
    EXPECT_EQ(json[6]["item"], "\"kızgın\"");
    // A code that is empty text in the CSV is null in JSON, as it is for play_started, which has
    // no stimulus.
    EXPECT_TRUE(json[2]["stimulus"].is_null());
    EXPECT_EQ(json[3]["stimulus"], "emotion:happy");
    EXPECT_TRUE(json[3]["answer"].is_null()) << "a shown has no answer";
    EXPECT_EQ(json[4]["kind"], "wrong");
    EXPECT_EQ(json[4]["stimulus"], "emotion:happy");
    EXPECT_EQ(json[4]["answer"], "emotion:sad") << "a wrong names the face picked, not the right one";
    EXPECT_EQ(json[5]["answer"], "emotion:happy");
    EXPECT_TRUE(json[3]["x"].is_null());
    EXPECT_EQ(json[0]["participant"], id);
}

// Runs export and withdraw as separate processes on the test world's folder. The exit code is 0 on
// success, 1 when no record carries the ID and 2 when the participant is not given.
TEST_F(ResearchRecords, TheCommandsExportEventsAndWithdrawThroughTheRealExecutable) {
    two_children();
    const std::string ayse = tables().stamp(1)->participant;
    const std::string folder = world.data_folder().string();
    // The other process sees only what is in the store, so events still queued must be written
    // first.
    world.events().commit();

    // No game holds the folder, so the export closes the six plays the world left open (one
    // event each, and the Cards left mark, seconds and touches of each record).
    const auto exported =
        testing_support::run_oyunlab({"export", "--events", "--format", "csv", "--data-dir", folder});
    ASSERT_EQ(exported.exit_code, 0) << exported.errors;
    // The header, two events for each of six records, and one closing event for each of the six
    // plays.
    EXPECT_EQ(parse_csv(exported.output).size(), 1 + 12u + 6u);
    const auto unknown =
        testing_support::run_oyunlab({"withdraw", "--participant", "P-0000-0000-0000", "--data-dir", folder});
    EXPECT_EQ(unknown.exit_code, 1);
    EXPECT_NE(unknown.errors.find("no record carries the participant ID"), std::string::npos)
        << unknown.errors;

    const auto withdrawn =
        testing_support::run_oyunlab({"withdraw", "--participant", ayse, "--data-dir", folder});
    // The closing done by the export raises the counts above those of the direct withdrawal: per
    // record 8 + 3 keys and 2 + 1 events, so 33 and 9 for three records.
    ASSERT_EQ(withdrawn.exit_code, 0) << withdrawn.errors;
    EXPECT_NE(withdrawn.errors.find("3 records, 33 session keys, 9 events"), std::string::npos)
        << withdrawn.errors;
    const auto after =
        testing_support::run_oyunlab({"export", "--events", "--format", "json", "--data-dir", folder});
    ASSERT_EQ(after.exit_code, 0) << after.errors;
    // Of 18 events, the nine of the other child remain.
    EXPECT_EQ(nlohmann::json::parse(after.output)["rows"].size(), 9u);
    // No participant is named, which must fail as a usage error rather than erase something.
    const auto wrong = testing_support::run_oyunlab({"withdraw", "--data-dir", folder});
    EXPECT_EQ(wrong.exit_code, 2);
}

}  // namespace
