/*
 * Runs the real executable on temporary data folders and checks what Cards plays leave behind in
 * the preference store and the event export. One test imports a registered child and lets the
 * autoplayer finish a game; the other scripts two registrations on one folder, so the second run
 * meets the state the first one stored. Both read results only after the run has ended, through
 * the `prefs dump` and `export` commands, and small regex helpers pick single values out of the
 * dump.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::run_oyunlab;

namespace {

/// The integer the dump gives for a key, or -1 when it is missing.
int dumped_int(const std::string& dump, const std::string& key) {
    // The quote before the key keeps `Time3` from matching inside a longer name such as
    // `PlayTime3`. The key enters the pattern unescaped, so it must hold no regex metacharacters.
    // A key stored as text does not match either and also gives -1.
    std::smatch found;
    if (!std::regex_search(dump, found, std::regex("\"" + key + "\": (-?[0-9]+)"))) return -1;
    return std::stoi(found[1]);
}

// Gives an empty string for a missing key, a key stored as a number and an empty text alike.
std::string dumped_text(const std::string& dump, const std::string& key) {
    std::smatch found;
    if (!std::regex_search(dump, found, std::regex("\"" + key + "\": \"([^\"]*)\""))) return {};
    return found[1];
}

TEST(CardsPlay, AutoplayCompletesTheCardsGameOfARegisteredChild) {
    engine::TempDir dir{"oyunlab-cards-e2e"};
    const std::string data = (dir.path() / "data").string();
    const auto child = dir.file("child.json");
    // With `Session` at 3, the results of the play are read below from the keys that end in 3.
    std::ofstream(child, std::ios::binary) << R"({"Session": 3, "Guide": 1, "Policy": 1, "FirstScene": 1,
        "PlayerName3": "Deniz", "PlayerInfo3": "deneme", "PlayerSex3": "Kız", "PlayerAge3": "6"})";
    const auto imported = run_oyunlab({"prefs", "import", child.string(), "--data-dir", data});
    ASSERT_EQ(imported.exit_code, 0) << imported.errors;

    const auto played =
        run_oyunlab({"--headless", "--autoplay", "--scene", "Cards 1", "--data-dir", data}, 300);
    ASSERT_EQ(played.exit_code, 0) << played.output << played.errors;

    const std::string dump = run_oyunlab({"prefs", "dump", "--data-dir", data}).output;
    EXPECT_EQ(dumped_int(dump, "True3"), 13) << dump;
    EXPECT_GE(dumped_int(dump, "Wrong3"), 1) << "the player touches a wrong card now and then\n" << dump;
    EXPECT_EQ(dumped_text(dump, "CardsFinished3"), "Tamamlandi");
    EXPECT_EQ(dumped_text(dump, "CardBitti"), "done");
    EXPECT_EQ(dumped_int(dump, "CardPlay"), 2);
    EXPECT_EQ(dumped_int(dump, "Time3"), dumped_int(dump, "PlayTime"));
    // Two missing keys would both read -1 and pass the comparison above, so this also proves that
    // the time was stored.
    EXPECT_GE(dumped_int(dump, "Time3"), 0);
    // Every choice is one touch: thirteen right ones and each wrong one.
    EXPECT_EQ(dumped_int(dump, "TouchNumber3"), 13 + dumped_int(dump, "Wrong3")) << dump;
    EXPECT_EQ(dumped_int(dump, "TouchCount"), dumped_int(dump, "TouchNumber3"));
    EXPECT_EQ(dumped_text(dump, "PlayerName3"), "Deniz");
    EXPECT_NE(played.output.find("\"RouterCards\" loaded"), std::string::npos)
        << "the menu scene did not load\n"
        << played.output;
}

}  // namespace

namespace {

/// The item of each `shown` event of a Cards play, in order, from the event export.
std::vector<std::string> cards_items_shown(const std::string& data) {
    const auto out = run_oyunlab({"export", "--events", "--format", "csv", "--data-dir", data});
    std::vector<std::string> items;
    std::istringstream rows(out.output);
    for (std::string row; std::getline(rows, row);)
        if (row.find(",Cards,shown,") != std::string::npos) {
            // Cuts the item to eight characters, so `Stack s1` plus whatever follows it compares
            // as `Stack s1`. A row without a stack is kept whole, which makes the comparison fail
            // and print it.
            const auto at = row.find("Stack ");
            items.push_back(at == std::string::npos ? row : row.substr(at, std::string("Stack s1").size()));
        }
    return items;
}

TEST(CardsPlay, ANewChildOnADeviceWhereTheSecondSetWasPlayedStartsOnTheFirstSet) {
    engine::TempDir dir{"oyunlab-cards-sets"};
    const std::string data = (dir.path() / "data").string();
    const auto first = dir.file("first.txt");
    std::ofstream(first)
        << "click PolicyAccepted\nanswer-gate\nwait 1\nclick GirlClicked\nwait 2\ntype inputField Ayşe\n"
           "click oynaTiklandi\nuntil-scene 5 Entry 2\nclick arrowClick\nuntil-scene 5 Cards 1\n"
           "wait 6\nhold RouterCardsButton 1\nuntil-scene 3 RouterCards\nquit\n";
    auto run = run_oyunlab({"--headless", "--script", first.string(), "--data-dir", data});
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    // Sets up the case: one question was shown, yet `CardPlay` already stands at 2. A second child
    // who took over that value would not start on the first set.
    ASSERT_EQ(cards_items_shown(data), std::vector<std::string>{"Stack s1"});
    ASSERT_EQ(dumped_int(run_oyunlab({"prefs", "dump", "--data-dir", data}).output, "CardPlay"), 2);

    const auto second = dir.file("second.txt");
    std::ofstream(second)
        << "until-scene 3 Entry 1\nclick NewPlayerPanelOpen\nhold OpenNewPlayerScene 1\n"
           "until-scene 3 Entry\nwait 1\nclick GirlClicked\nwait 2\ntype inputField Mert\n"
           "click oynaTiklandi\nuntil-scene 5 Entry 2\nclick arrowClick\nuntil-scene 5 Cards 1\n"
           "wait 6\nquit\n";
    run = run_oyunlab({"--headless", "--script", second.string(), "--data-dir", data});
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    // The export covers both runs on this folder, so the first entry is the earlier child's
    // question and the second is the new child's.
    EXPECT_EQ(cards_items_shown(data), (std::vector<std::string>{"Stack s1", "Stack s1"}))
        << "the second child's first question comes from the first set";
}

}  // namespace
