/*
 * Checks the command line parser from two sides. A table of literal command lines fixes the
 * command and the exact error text each one gives, and single tests cover field values, defaults
 * and empty words. The last tests read the printed usage back: they cut out its left column,
 * replace placeholders with sample values and parse the result. In that way the option tables, the
 * usage text and the parser are held to one another, and a change to one of them alone tends to
 * fail here.
 */
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/OptionsTable.h"

namespace {

using app::Options;
using Command = Options::Command;

// Splits on whitespace with no quoting, so it can't produce an empty word or a word with a space
// in it. Tests that need an empty argument pass the word list directly.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The command is stated for failing lines too, because the parser still reports one beside the
// error: "backup" alone gives Command::Backup together with its complaint about --out.
struct ParseCase {
    std::string arguments;
    Command command;
    std::string error;
};

// GoogleTest uses this to print the parameter, so a failing case is named by its command line.
std::ostream& operator<<(std::ostream& out, const ParseCase& c) {
    return out << "[" << c.arguments << "]";
}

struct Parsing : ::testing::TestWithParam<ParseCase> {};

// Both are EXPECT checks, so a wrong error text doesn't hide a wrong command. An empty expected
// error means that the line must be accepted.
TEST_P(Parsing, GivesTheCommandAndTheError) {
    const auto options = app::parse_command_line(split(GetParam().arguments));
    EXPECT_EQ(options.error, GetParam().error);
    EXPECT_EQ(options.command, GetParam().command);
}

// One text serves every misplaced export flag, whichever was typed. The cases below also pin which
// error wins: "exprt --format csv" gets this text and not the one about an unknown command, and
// "--seed x --size 1" reports the seed. The last two cases give the same five misplaced flags in
// different orders and expect the same --import-unknown-keys error, so typing order must not
// decide there.
const std::string kExportFlags =
    "--format, --events, --plays, --consents, --codebook and --pseudonymous belong to the export command";

// Every error the command line can give, and the cases where the order of the checks decides.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, Parsing,
    ::testing::Values(
        ParseCase{"", Command::Game, ""}, ParseCase{"--help", Command::Help, ""},
        ParseCase{"-h", Command::Help, ""}, ParseCase{"--help --version", Command::Version, ""},
        ParseCase{"--help export --format csv", Command::Export, ""},
        ParseCase{"export --help", Command::Export, "export needs --format csv, json or xlsx"},
        ParseCase{"--data-dir", Command::Game, "--data-dir needs a value"},
        ParseCase{"--autoplay --autoplay-code Kelime", Command::Game, ""},
        ParseCase{"--autoplay-code Kelime", Command::Game, "--autoplay-code belongs to --autoplay"},
        ParseCase{"--version --autoplay --autoplay-code X", Command::Version,
                  "--autoplay-code belongs to --autoplay"},
        ParseCase{"--seed x", Command::Game, "--seed needs a whole number from 0"},
        ParseCase{"--seed 18446744073709551616", Command::Game, "--seed needs a whole number from 0"},
        ParseCase{"--seconds inf", Command::Game, "--seconds needs a number of seconds from 0 to 1000000"},
        ParseCase{"--seconds 1000001", Command::Game,
                  "--seconds needs a number of seconds from 0 to 1000000"},
        ParseCase{"--size 159x120", Command::Game, "--size needs WIDTHxHEIGHT, for example 1280x800"},
        ParseCase{"--size 1280x800x", Command::Game, "--size needs WIDTHxHEIGHT, for example 1280x800"},
        ParseCase{"--seed x --size 1", Command::Game, "--seed needs a whole number from 0"},
        ParseCase{"--no-such-flag", Command::Game, "unknown option --no-such-flag"},
        ParseCase{"-", Command::Game, "unknown option -"},
        ParseCase{"prefs", Command::Game, "unknown command: prefs"},
        ParseCase{"prefs dump extra", Command::Game, "unknown command: prefs"},
        ParseCase{"prefs dump", Command::PrefsDump, ""},
        ParseCase{"prefs import f.json --import-unknown-keys --step-erasures", Command::PrefsImport, ""},
        ParseCase{"prefs dump --import-unknown-keys", Command::PrefsDump,
                  "--import-unknown-keys belongs to the prefs import command"},
        ParseCase{"export --format xlsx", Command::Export, ""},
        ParseCase{"export --format CSV", Command::Export, "export needs --format csv, json or xlsx"},
        ParseCase{"export --format xml --events --plays", Command::Export,
                  "export takes one of --events, --plays, --consents and --codebook"},
        ParseCase{"export extra", Command::Game, "unknown command: export"},
        ParseCase{"export --format csv --step-erasures", Command::Export,
                  "--step-erasures belongs to the game, withdraw and prefs import"},
        ParseCase{"export --format csv --participant P", Command::Export,
                  "--participant belongs to the withdraw command"},
        ParseCase{"--pseudonymous", Command::Game, kExportFlags},
        ParseCase{"--out o.csv", Command::Game, "--out belongs to the export and backup commands"},
        ParseCase{"backup", Command::Backup, "backup needs --out FILE"},
        ParseCase{"backup --out b.sqlite3", Command::Backup, ""},
        ParseCase{"backup --out b.sqlite3 --format csv", Command::Backup, kExportFlags},
        ParseCase{"restore b.sqlite3", Command::Restore, ""},
        ParseCase{"restore", Command::Game, "unknown command: restore"},
        ParseCase{"restore b.sqlite3 --out c", Command::Restore,
                  "--out belongs to the export and backup commands"},
        ParseCase{"--scene DataScene --skip-supervisor-code", Command::Game, ""},
        ParseCase{"prefs dump --skip-supervisor-code", Command::PrefsDump,
                  "--skip-supervisor-code belongs to the game"},
        ParseCase{"exprt --format csv", Command::Game, kExportFlags},
        ParseCase{"withdraw", Command::Withdraw, "withdraw needs --participant ID"},
        ParseCase{"withdraw --participant P-1 --step-erasures", Command::Withdraw, ""},
        ParseCase{"withdraw --participant P-1 --format csv", Command::Withdraw, kExportFlags},
        ParseCase{"hash-code --step-erasures", Command::HashCode,
                  "--step-erasures belongs to the game, withdraw and prefs import"},
        ParseCase{
            "hash-code --format csv --participant P --autoplay-code X --step-erasures --import-unknown-keys",
            Command::HashCode, "--import-unknown-keys belongs to the prefs import command"},
        ParseCase{"--step-erasures --import-unknown-keys --autoplay-code X --participant P --format csv",
                  Command::Game, "--import-unknown-keys belongs to the prefs import command"}));

// Sets many options at once, each to a value that can be told from its default, so that an option
// stored in the wrong field shows up.
TEST(CommandLine, EachOptionSetsItsOwnField) {
    const auto game = app::parse_command_line(
        split("--data-dir d --headless --script s.txt --autoplay --autoplay-code K --screenshots shots "
              "--scene Menu --trace-writes --seed 18446744073709551615 --step-erasures --seconds 2.5 "
              "--size 640x480"));
    // Stops the test here on a parse error, since the field checks after it would then only add
    // noise.
    ASSERT_EQ(game.error, "");
    EXPECT_EQ(game.data_dir, "d");
    EXPECT_TRUE(game.headless && game.autoplay && game.trace_writes && game.step_erasures);
    EXPECT_EQ(game.script, "s.txt");
    EXPECT_EQ(game.autoplay_code, "K");
    EXPECT_EQ(game.screenshots, "shots");
    EXPECT_EQ(game.scene, "Menu");
    // This is 2^64 - 1, the largest 64-bit seed; the table above has the next number, 2^64,
    // refused.
    EXPECT_EQ(game.seed, 18446744073709551615u);
    EXPECT_EQ(game.seconds, 2.5);
    EXPECT_EQ(game.width, 640);
    EXPECT_EQ(game.height, 480);

    // Without arguments the seed is absent rather than 0, which matters because 0 is itself a seed
    // the user may ask for.
    const auto plain = app::parse_command_line({});
    EXPECT_FALSE(plain.seed.has_value());
    EXPECT_EQ(plain.width, 1280);
    EXPECT_EQ(plain.height, 800);

    const auto out =
        app::parse_command_line(split("export --format json --out o.json --plays --pseudonymous"));
    ASSERT_EQ(out.error, "");
    EXPECT_EQ(out.export_format, "json");
    EXPECT_EQ(out.export_out, "o.json");
    EXPECT_TRUE(out.export_plays && out.pseudonymous);
    // The flags that were not given are checked as well, to catch one export option switching on
    // another.
    EXPECT_FALSE(out.export_events || out.export_consents || out.export_codebook);

    const auto imported = app::parse_command_line(split("prefs import f.json --import-unknown-keys"));
    EXPECT_EQ(imported.import_file, "f.json");
    EXPECT_TRUE(imported.import_unknown_keys);
    EXPECT_EQ(app::parse_command_line(split("withdraw --participant P-1")).participant, "P-1");
}

// An option that takes a value consumes the next word unseen. Here "--headless" becomes the
// directory's name and must not also switch on headless mode.
TEST(CommandLine, AValueIsTakenAsItIsEvenWhenItLooksLikeAFlag) {
    const auto options = app::parse_command_line({"--data-dir", "--headless"});
    EXPECT_EQ(options.error, "");
    EXPECT_EQ(options.data_dir, "--headless");
    EXPECT_FALSE(options.headless);
}

// An empty text is no value given (as an empty --format, --participant or --autoplay-code always
// was); an empty path still is one.
TEST(CommandLine, AnEmptyTextIsNotAMisplacedFlagButAnEmptyPathIs) {
    // These lists are written out because split would drop the empty word.
    EXPECT_EQ(app::parse_command_line({"--format", ""}).error, "");
    EXPECT_EQ(app::parse_command_line({"--autoplay-code", ""}).error, "");
    EXPECT_EQ(app::parse_command_line({"--out", ""}).error,
              "--out belongs to the export and backup commands");
    // A lone empty word counts as a command name, so the message ends with nothing after its
    // colon.
    EXPECT_EQ(app::parse_command_line({""}).error, "unknown command: ");
}

// What the usage names, with a value for each placeholder it shows.
std::vector<std::string> invocation(const std::string& shown) {
    // The keys must match a whole word of the usage, which is why "csv|json|xlsx" is a single key.
    // The values have to be ones the parser accepts. A new placeholder in the usage needs an entry
    // here; otherwise the placeholder itself is passed to the parser as the value.
    static const std::map<std::string, std::string> kSamples{
        {"DIR", "d"}, {"FILE", "f.json"}, {"CODE", "Kelime"}, {"NAME", "Menu"},          {"N", "7"},
        {"S", "5"},   {"WxH", "640x480"}, {"ID", "P-1"},      {"csv|json|xlsx", "xlsx"},
    };
    std::vector<std::string> words;
    // Whatever follows " <" is left out. When there is none, find gives npos and substr keeps the
    // whole text.
    for (const auto& word : split(shown.substr(0, shown.find(" <")))) {
        const auto sample = kSamples.find(word);
        words.push_back(sample == kSamples.end() ? word : sample->second);
    }
    return words;
}

// The left column of the usage's lines that begin with one of `starts`.
std::vector<std::string> shown_left_columns(const std::vector<std::string>& starts) {
    std::vector<std::string> columns;
    std::istringstream in(app::usage());
    for (std::string line; std::getline(in, line);)
        for (const auto& start : starts)
            if (line.starts_with(start)) {
                // The column starts after the last space of the prefix: for "usage: oyunlab" that
                // is position 7, so the program's name is kept and "usage: " is not. It ends at
                // the first double space. If the line has none, the length becomes huge and substr
                // simply takes the rest.
                const auto at = line.find_first_not_of(' ', start.find_last_of(' ') + 1);
                columns.push_back(line.substr(at, line.find("  ", at) - at));
            }
    return columns;
}

// "usage: " and the indent of the following lines are both seven characters wide, so the column
// begins at the same place in either form.
const std::vector<std::string> kCommandLines{"usage: oyunlab", "       oyunlab"};
const std::vector<std::string> kOptionLines{"  --"};

// "--help, -h" as typed: "--help".
std::string first_spelling(std::string shown) {
    // Removes from the comma up to the space after the second spelling, so a value placeholder
    // after it would stay. In "--help, -h" there is no such space, and the erase runs to the end.
    if (const auto comma = shown.find(", "); comma != std::string::npos)
        shown.erase(comma, shown.find(' ', comma + 2) - comma);
    return shown;
}

// Searches for each spelling with its two trailing spaces, because "--autoplay" alone would also
// be found inside "--autoplay-code".
TEST(CommandLine, TheUsageShowsEveryCommandAndEveryOptionOfTheTable) {
    const std::string text = app::usage();
    for (const auto& command : app::command_rows()) {
        EXPECT_NE(text.find(app::synopsis(command) + "  "), std::string::npos) << app::synopsis(command);
        EXPECT_FALSE(command.usage.empty());
    }
    for (const auto& option : app::option_rows()) {
        EXPECT_NE(text.find("  " + app::spelling(option) + "  "), std::string::npos) << option.name;
        // Only the first 20 characters are looked for, so a description that breaks onto a second
        // line after them still matches.
        EXPECT_NE(text.find(option.usage.substr(0, 20)), std::string::npos) << option.name;
    }
}

// Pairs the shown lines with the table's rows by position, so the usage must list the commands in
// the table's order.
TEST(CommandLine, EveryCommandTheUsageShowsParsesAsThatCommand) {
    const auto shown = shown_left_columns(kCommandLines);
    // Has to stop the test when the counts differ, since the loop uses one index for both lists.
    ASSERT_EQ(shown.size(), app::command_rows().size()) << app::usage();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        auto words = invocation(shown[i]);
        // Drops the program's name, which the parser doesn't expect among its words.
        words.erase(words.begin());
        const auto options = app::parse_command_line(words);
        EXPECT_EQ(options.error, "") << shown[i];
        EXPECT_EQ(options.command, app::command_rows()[i].command) << shown[i];
    }
}

// Each option, as shown, is taken by at least one command as shown (the autoplay's code with
// the autoplay).
TEST(CommandLine, EveryOptionTheUsageShowsParsesWithACommandThatTakesIt) {
    const auto commands = shown_left_columns(kCommandLines);
    const auto options = shown_left_columns(kOptionLines);
    // Equal counts show that no option line was missed when the usage was read; a missed one would
    // otherwise go untested without a sign.
    ASSERT_EQ(options.size(), app::option_rows().size()) << app::usage();
    for (const auto& option : options) {
        const auto flag = invocation(first_spelling(option));
        bool taken = false;
        for (const auto& command : commands)
            for (const auto& with : {std::vector<std::string>{}, std::vector<std::string>{"--autoplay"}}) {
                // Builds a full line: the command as shown, perhaps --autoplay, then the option
                // with its sample value. One combination without an error is enough, as many
                // options belong to some commands only.
                auto words = invocation(command);
                words.erase(words.begin());
                words.insert(words.end(), with.begin(), with.end());
                words.insert(words.end(), flag.begin(), flag.end());
                taken = taken || app::parse_command_line(words).error.empty();
            }
        EXPECT_TRUE(taken) << option;
    }
}

}  // namespace
