#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::run_oyunlab;

namespace {

/// The integer the dump gives for a key, or -1 when it is missing.
int dumped_int(const std::string& dump, const std::string& key) {
    std::smatch found;
    if (!std::regex_search(dump, found, std::regex("\"" + key + "\": (-?[0-9]+)"))) return -1;
    return std::stoi(found[1]);
}

std::string dumped_text(const std::string& dump, const std::string& key) {
    std::smatch found;
    if (!std::regex_search(dump, found, std::regex("\"" + key + "\": \"([^\"]*)\""))) return {};
    return found[1];
}

TEST(CardsPlay, AutoplayCompletesTheCardsGameOfARegisteredChild) {
    engine::TempDir dir{"oyunlab-cards-e2e"};
    const std::string data = (dir.path() / "data").string();
    const auto child = dir.file("child.json");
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
