// The supervisor code through the real executable: the wait after too many wrong codes,
// codes kept as hashes in the settings, and the hash-code command.
#include <gtest/gtest.h>
#include <sodium.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::run_oyunlab;
using testing_support::run_oyunlab_with_input;

namespace {

/// A data folder with one registered child, so that a run starts on the child's menu.
struct CodeRun : ::testing::Test {
    engine::TempDir dir{"oyunlab-e2e-code"};
    std::string data() const { return dir.path().string(); }

    void SetUp() override {
        std::ofstream(dir.file("records.json"))
            << R"({"Session": 1, "FirstScene": 1, "Policy": 1, "Guide": 1, "SessionNumber1": 1,
                   "PlayerName1": "Ayşe", "PlayerSex1": "Kız", "PlayerAge1": "7"})";
        auto imported =
            run_oyunlab({"prefs", "import", dir.file("records.json").string(), "--data-dir", data()});
        ASSERT_EQ(imported.exit_code, 0) << imported.errors;
    }
    void settings(const std::string& text) const { std::ofstream(dir.file("oyunlab.toml")) << text; }
    std::string read(const std::string& name) const {
        std::ifstream in(dir.file(name), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    /// Runs the steps after the code panel of the child's menu is open.
    testing_support::ProcessResult on_code_panel(const std::string& steps) const {
        const auto script = dir.file("steps.script");
        std::ofstream(script) << "until-scene 5 Entry 1\nclick AnketPanelOpen\nclick SifrePanelOpen\nanswer-gate\n"
                              << steps;
        return run_oyunlab({"--headless", "--data-dir", data(), "--script", script.string()});
    }
    std::string hash_of(const std::string& code) const {
        const auto made = run_oyunlab_with_input({"hash-code"}, code + "\n");
        EXPECT_EQ(made.exit_code, 0) << made.errors;
        std::string line = made.output;
        if (!line.empty() && line.back() == '\n') line.pop_back();
        return line;
    }
};

std::string wrong_codes(int count, int first = 1) {
    std::string steps;
    for (int i = first; i < first + count; ++i) steps += "type inputSifre Yanlis-" + std::to_string(i) + "\n";
    return steps;
}

// Wrong codes, each typed once the wait the one before started is over, so that every
// one is tried and counted; `waits` holds the wait after each (5 s from the fifth on).
std::string counted_wrong_codes(int count) {
    std::string steps;
    for (int i = 1; i <= count; ++i) {
        steps += "type inputSifre Yanlis-" + std::to_string(i) + "\n";
        const int wait = i < 5 ? 0 : 5 << (i - 5);
        if (i < count && wait > 0) steps += "wait " + std::to_string(wait) + "\n";
    }
    return steps;
}

int count_of(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

struct WaitCase {
    const char* name;
    int wrong;    // wrong codes typed one after another
    int seconds;  // the wait they start
};

class CodeWait : public CodeRun, public ::testing::WithParamInterface<WaitCase> {};

// During the wait the right code is refused and a wrong one is not counted; the panel
// counts the seconds down; after the wait the right code opens the data screen.
TEST_P(CodeWait, RefusesEveryCodeUntilTheWaitIsOverAndCountsOnlyTheTriedOnes) {
    const WaitCase c = GetParam();
    settings("supervisor_codes = [\"Deneme\", \"deneme\"]\n");
    const std::string wait = std::to_string(c.seconds);
    const auto run = on_code_panel(counted_wrong_codes(c.wrong) +
                                   "expect-text CodeMessage Çok fazla yanlış kod girildi. " + wait +
                                   " saniye sonra yeniden deneyin.\n"
                                   "type inputSifre Deneme\n"
                                   "wait 0.5\n"
                                   "expect-scene Entry 1\n" +
                                   wrong_codes(1, 900) + "wait " + std::to_string(c.seconds - 1) + "\n" +
                                   "expect-text CodeMessage 1 saniye sonra yeniden deneyin.\n"
                                   "wait 1\n"
                                   "expect-text CodeMessage Şimdi yeniden deneyebilirsiniz.\n"
                                   "type inputSifre Deneme\n"
                                   "until-scene 5 DataScene\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    const std::string log = read("oyunlab.log");
    for (int i = 1; i <= c.wrong; ++i)
        EXPECT_NE(log.find("a wrong code (" + std::to_string(i) + " in a row)"), std::string::npos) << i;
    EXPECT_NE(log.find("a wrong code (" + std::to_string(c.wrong) +
                       " in a row); codes are refused for the next " + wait + " s"),
              std::string::npos)
        << log;
    EXPECT_EQ(count_of(log, "was typed during the wait"), 2) << log;
    EXPECT_EQ(log.find("a wrong code (" + std::to_string(c.wrong + 1) + " in a row)"), std::string::npos)
        << "a code during the wait is no try\n"
        << log;
    EXPECT_NE(log.find("accepted after " + std::to_string(c.wrong) + " wrong codes in a row"),
              std::string::npos)
        << log;
    EXPECT_EQ(log.find("Yanlis"), std::string::npos) << "never the text typed\n" << log;
    EXPECT_EQ(log.find("Deneme"), std::string::npos) << "never the text typed\n" << log;
}

INSTANTIATE_TEST_SUITE_P(Table, CodeWait,
                         ::testing::Values(WaitCase{"AfterFive", 5, 5}, WaitCase{"AfterTen", 10, 160}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CodeRun, FourWrongCodesStartNoWait) {
    settings("supervisor_codes = [\"Deneme\", \"deneme\"]\n");
    const auto run = on_code_panel(wrong_codes(4) + "expect-text CodeMessage Kod yanlış. Yeniden deneyin.\n" +
                                   "type inputSifre deneme\nuntil-scene 5 DataScene\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    EXPECT_EQ(read("oyunlab.log").find("codes are refused"), std::string::npos);
}

// What opened the data screen before: two thousand guesses and the right code, in one
// run with no pause (a code every few frames). Now only a handful are ever tried: the
// waits double faster than a script's game time passes.
TEST_F(CodeRun, TwoThousandGuessesInARowNeverOpenTheDataScreen) {
    settings("supervisor_codes = [\"Deneme\", \"deneme\"]\n");
    const auto run =
        on_code_panel(wrong_codes(2000) + "type inputSifre Deneme\nwait 0.5\nexpect-scene Entry 1\nquit\n");
    ASSERT_EQ(run.exit_code, 0) << run.output.substr(run.output.size() > 3000 ? run.output.size() - 3000 : 0)
                                << run.errors;
    const std::string log = read("oyunlab.log");
    EXPECT_NE(log.find("a wrong code (5 in a row)"), std::string::npos);
    EXPECT_EQ(log.find("a wrong code (11 in a row)"), std::string::npos) << "at most ten tries";
    EXPECT_GE(count_of(log, "was typed during the wait"), 1990);
    EXPECT_EQ(log.find("accepted"), std::string::npos);
}

// A hash from the command opens the data screen with its code and only with it.
TEST_F(CodeRun, AHashFromTheCommandOpensWithItsCodeAndNoOther) {
    settings("supervisor_codes = [\"" + hash_of("Kaplan") + "\", \"" + hash_of("kaplan") + "\"]\n");
    const auto wrong = on_code_panel(
        "type inputSifre KAPLAN\nwait 0.5\nexpect-scene Entry 1\n"
        "expect-text CodeMessage Kod yanlış\nquit\n");
    EXPECT_EQ(wrong.exit_code, 0) << wrong.output << wrong.errors;
    for (const char* code : {"Kaplan", "kaplan"}) {
        const auto right =
            on_code_panel(std::string("type inputSifre ") + code + "\nuntil-scene 5 DataScene\nquit\n");
        EXPECT_EQ(right.exit_code, 0) << code << "\n" << right.output << right.errors;
    }
    EXPECT_EQ(read("oyunlab.log").find("settings:"), std::string::npos) << read("oyunlab.log");
}

// A code kept in plain text still works on the desktop, beside a hash.
TEST_F(CodeRun, APlainCodeBesideAHashStillOpensOnTheDesktop) {
    settings("supervisor_codes = [\"" + hash_of("Kaplan") + "\", \"deneme\"]\n");
    const auto run = on_code_panel("type inputSifre deneme\nuntil-scene 5 DataScene\nquit\n");
    EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
}

struct BrokenHash {
    const char* name;
    std::string (*make)(const std::string& good);
};

class BrokenHashes : public CodeRun, public ::testing::WithParamInterface<BrokenHash> {};

// A hash that is not whole is a settings error naming its line; no code opens, and the
// panel says the code is not configured.
TEST_P(BrokenHashes, AreASettingsErrorWithTheirLineAndOpenNothing) {
    const std::string good = hash_of("Kaplan");
    settings("# codes\nsupervisor_codes = [\n  \"kaplan\",\n  \"" + GetParam().make(good) + "\",\n]\n");
    const auto run = on_code_panel(
        "type inputSifre Kaplan\ntype inputSifre kaplan\nwait 0.5\nexpect-scene Entry 1\n"
        "expect-text CodeMessage Gözetmen kodu ayarlanmamış\nquit\n");
    EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
    const std::string log = read("oyunlab.log");
    EXPECT_NE(log.find("oyunlab.toml line 4: element 2 of supervisor_codes is meant as a hash, but"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("supervisor code: no code is configured"), std::string::npos) << log;
    EXPECT_EQ(log.find("a wrong code"), std::string::npos) << "nothing was tried" << log;
}

INSTANTIATE_TEST_SUITE_P(
    Table, BrokenHashes,
    ::testing::Values(BrokenHash{"CutShort", [](const std::string& h) { return h.substr(0, h.size() - 6); }},
                      BrokenHash{"Argon2i", [](const std::string& h) { return "$argon2i$" + h.substr(10); }},
                      BrokenHash{"NoSalt",
                                 [](const std::string& h) { return h.substr(0, h.rfind('$') - 4); }},
                      BrokenHash{"TooCostly",
                                 [](const std::string& h) {
                                     return std::regex_replace(h, std::regex("m=65536"), "m=4194304");
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// The command's hash is what libsodium verifies: its code passes, any other fails, and
// two hashes of one code differ (each has its own salt).
TEST(HashCodeCommand, PrintsASaltedArgon2idHashThatLibsodiumVerifies) {
    ASSERT_GE(sodium_init(), 0);
    const auto first = run_oyunlab_with_input({"hash-code"}, "Kaplan\n");
    const auto second = run_oyunlab_with_input({"hash-code"}, "Kaplan\r\n");
    ASSERT_EQ(first.exit_code, 0) << first.errors;
    ASSERT_EQ(second.exit_code, 0) << second.errors;
    ASSERT_EQ(first.output.back(), '\n');
    const std::string hash = first.output.substr(0, first.output.size() - 1);
    const std::string other = second.output.substr(0, second.output.size() - 1);
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
    EXPECT_EQ(hash.find('\n'), std::string::npos);
    EXPECT_NE(hash, other);
    for (const std::string& h : {hash, other}) {
        EXPECT_EQ(crypto_pwhash_str_verify(h.c_str(), "Kaplan", 6), 0) << h;
        EXPECT_NE(crypto_pwhash_str_verify(h.c_str(), "kaplan", 6), 0) << h;
        EXPECT_NE(crypto_pwhash_str_verify(h.c_str(), "Kaplan\r", 7), 0) << h;
    }
    EXPECT_EQ((first.output + first.errors).find("Kaplan"), std::string::npos) << "the code is never echoed";
}

TEST(HashCodeCommand, WithoutACodeItSaysSoAndFails) {
    for (const std::string input : {"", "\n"}) {
        const auto run = run_oyunlab_with_input({"hash-code"}, input);
        EXPECT_EQ(run.exit_code, 1) << run.errors;
        EXPECT_TRUE(run.output.empty()) << run.output;
        EXPECT_NE(run.errors.find("no hash was made"), std::string::npos) << run.errors;
    }
    const auto help = run_oyunlab({"--help"});
    EXPECT_NE(help.output.find("oyunlab hash-code"), std::string::npos) << help.output;
}

}  // namespace

namespace {

/// A start on the data screen: refused without the code whatever the settings hold (the
/// registered child's device goes to the child's menu, where "Gözetmen" is), and opened for
/// developers only with the flag.
struct StartOnTheDataScreen {
    std::string name;
    std::string settings;
    bool developer_flag;
    std::string scene_shown;
};

class DataScreenStart : public CodeRun, public ::testing::WithParamInterface<StartOnTheDataScreen> {};

TEST_P(DataScreenStart, AsksForTheCodeUnlessTheDeveloperFlagIsGiven) {
    settings(GetParam().settings);
    std::ofstream(dir.file("look.script")) << "wait 1\nexpect-scene " << GetParam().scene_shown << "\nquit\n";
    std::vector<std::string> arguments = {
        "--headless", "--scene", "DataScene", "--script", dir.file("look.script").string(),
        "--data-dir", data()};
    if (GetParam().developer_flag) arguments.push_back("--skip-supervisor-code");
    const auto run = run_oyunlab(arguments);
    EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
    const std::string all = run.output + run.errors;
    EXPECT_EQ(all.find("opens only with the supervisor code") != std::string::npos,
              !GetParam().developer_flag)
        << all;
}

INSTANTIATE_TEST_SUITE_P(
    Settings, DataScreenStart,
    ::testing::Values(StartOnTheDataScreen{"NoCodeSet", "", false, "Entry 1"},
                      StartOnTheDataScreen{"CodeSet", "supervisor_codes = [\"Deneme\"]\n", false, "Entry 1"},
                      StartOnTheDataScreen{"DeveloperFlag", "", true, "DataScene"}),
    [](const auto& info) { return info.param.name; });

TEST_F(CodeRun, TheCodeStillOpensTheDataScreenAfterAStartThatWasRefused) {
    settings("supervisor_codes = [\"Deneme\"]\n");
    std::ofstream(dir.file("in.script")) << "until-scene 5 Entry 1\nclick AnketPanelOpen\n"
                                            "click SifrePanelOpen\nanswer-gate\ntype inputSifre Deneme\n"
                                            "until-scene 5 DataScene\nquit\n";
    const auto run = run_oyunlab({"--headless", "--scene", "DataScene", "--script",
                                  dir.file("in.script").string(), "--data-dir", data()});
    EXPECT_EQ(run.exit_code, 0) << run.output << run.errors;
}

}  // namespace
