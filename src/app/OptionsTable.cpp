/*
 * Describes the command line as data: a table of options, one of the scopes that limit them and
 * one of commands, handed out as three spans. An option's target says where its value goes: into a
 * member of Options, through a reader that converts and limits it, or to the choice of a command.
 * Scope tests and command checks judge an Options that is already filled; a check puts its
 * complaint into options.error. The usage texts are built from the same rows, and a command finds
 * its required options through an equal scope value.
 */
#include "app/OptionsTable.h"

#include <array>
#include <charconv>
#include <cmath>

namespace app {

namespace {

using Command = Options::Command;

// The window's size, WIDTHxHEIGHT, within what a screen and the renderer can take.
bool read_size(const std::string& text, Options& options) {
    // The first x splits the text: "1280x800" gives 1280 and 800. A capital X is not found, so
    // "1280X800" is refused.
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    // The numbers are written straight into options, so "100x50", refused below for its limits,
    // has already changed both members. A caller has to treat false as an error and not go on with
    // the size.
    auto w = std::from_chars(text.data(), text.data() + x, options.width);
    auto h = std::from_chars(text.data() + x + 1, text.data() + text.size(), options.height);
    // Each number must end exactly where its part ends: "1280x800px" stops at the p and
    // "1280x800x2" at the second x, so both are refused. An empty part, as in "x800", gives an
    // error code. The limits are inclusive, from 160x120 to 8192x8192.
    return w.ec == std::errc{} && h.ec == std::errc{} && w.ptr == text.data() + x &&
           h.ptr == text.data() + text.size() && options.width >= 160 && options.height >= 120 &&
           options.width <= 8192 && options.height <= 8192;
}

// Game time to run: finite and not negative; 0 runs until the game quits.
bool read_seconds(const std::string& text, Options& options) {
    // Read into a local, so that options.seconds keeps its earlier value when the text is refused.
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan". A NaN would pass both comparisons, since each is
    // false for it, so isfinite has to catch it. "1e3" is taken as 1000, while "10s" leaves the s
    // unread and is refused.
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || !std::isfinite(value) ||
        value < 0 || value > 1e6)
        return false;
    options.seconds = value;
    return true;
}

// A seed for the game's random source: a whole number from 0 to 2^64 - 1.
bool read_seed(const std::string& text, Options& options) {
    std::uint64_t seed = 0;
    // For an unsigned type from_chars takes no minus sign, so "-1" is refused, and
    // 18446744073709551616 (2^64) is reported as out of range instead of wrapping to 0. "12a"
    // stops before the a and is refused as well.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), seed);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size()) return false;
    options.seed = seed;
    return true;
}

// The format is compared as typed, so "CSV" is refused. When both rules are broken only the second
// message is left, since it overwrites the first.
void check_export(Options& options) {
    const auto& format = options.export_format;
    if (format != "csv" && format != "json" && format != "xlsx")
        options.error = "export needs --format csv, json or xlsx";
    // The flags are bools and add up as 0 or 1: --events with --plays makes 2 and is refused, one
    // flag makes 1, and none makes 0, which stands for the session records.
    if (options.export_events + options.export_consents + options.export_plays + options.export_codebook > 1)
        options.error = "export takes one of --events, --plays, --consents and --codebook";
}

// The row of --out is not marked required, because an export can do without it and write to
// standard output; backup has to ask for it here.
void check_backup(Options& options) {
    if (!options.export_out) options.error = "backup needs --out FILE";
}

// The required mark in the option's row puts it into the synopsis; the refusal comes from here. An
// ID given as empty text counts as missing.
void check_withdraw(Options& options) {
    if (options.participant.empty()) options.error = "withdraw needs --participant ID";
}

// One message serves whichever of the two is missing, so it names both.
void check_enrol(Options& options) {
    if (options.server.empty() || options.enrol_code.empty())
        options.error = "enrol needs --server URL and --code CODE";
}

// The export's flags stay in this order: their misplaced-flag error names them so.
const std::array kOptions{
    OptionRow{.name = "--data-dir",
              .argument = "DIR",
              .target = &Options::data_dir,
              .usage = "the data folder: the store, the logs and the settings"},
    OptionRow{.name = "--headless",
              .target = &Options::headless,
              .usage = "no window: dummy drivers, a clock that moves with the frames"},
    OptionRow{.name = "--script",
              .argument = "FILE",
              .target = &Options::script,
              .usage = "play the steps of FILE, one a line"},
    OptionRow{.name = "--autoplay",
              .target = &Options::autoplay,
              .usage = "play a whole visit through the input path of a finger, then quit"},
    OptionRow{.name = "--autoplay-code",
              .argument = "CODE",
              .target = &Options::autoplay_code,
              .scope = OptionScope::Autoplay,
              .usage = "the code the autoplay types when the settings hold only hashes"},
    OptionRow{.name = "--screenshots",
              .argument = "DIR",
              .target = &Options::screenshots,
              .usage = "save pictures of each scene into DIR"},
    OptionRow{
        .name = "--scene", .argument = "NAME", .target = &Options::scene, .usage = "start on the scene NAME"},
    OptionRow{.name = "--skip-supervisor-code",
              .target = &Options::skip_supervisor_code,
              .scope = OptionScope::Game,
              .usage = "developers only: --scene DataScene opens without the supervisor code (never in "
                       "a browser)"},
    OptionRow{.name = "--trace-writes",
              .target = &Options::trace_writes,
              .usage = "log each key once it is committed to the store"},
    OptionRow{.name = "--seed",
              .argument = "N",
              .target = read_seed,
              .refusal = "--seed needs a whole number from 0",
              .usage = "the same shapes and balls on every run"},
    OptionRow{.name = "--step-erasures",
              .target = &Options::step_erasures,
              .scope = OptionScope::StepErasures,
              .usage = "name each step of an erasure and wait for a line on standard input"},
    OptionRow{.name = "--seconds",
              .argument = "S",
              .target = read_seconds,
              .refusal = "--seconds needs a number of seconds from 0 to 1000000",
              .usage = "stop after S seconds of game time (0: no limit)"},
    OptionRow{.name = "--size",
              .argument = "WxH",
              .target = read_size,
              .refusal = "--size needs WIDTHxHEIGHT, for example 1280x800",
              .usage = "the window's size, for example 1280x800"},
    OptionRow{.name = "--format",
              .argument = "csv|json|xlsx",
              .target = &Options::export_format,
              .scope = OptionScope::Export,
              .required = true,
              .usage = "CSV or JSON; xlsx: all of the exports, a sheet each, into --out"},
    OptionRow{.name = "--out",
              .argument = "FILE",
              .target = &Options::export_out,
              .scope = OptionScope::Out,
              .usage = "write into FILE (an export: instead of standard output)"},
    OptionRow{.name = "--events",
              .target = &Options::export_events,
              .scope = OptionScope::Export,
              .usage = "every event of the plays instead of the session records"},
    OptionRow{.name = "--plays",
              .target = &Options::export_plays,
              .scope = OptionScope::Export,
              .usage = "every play instead of the session records"},
    OptionRow{.name = "--consents",
              .target = &Options::export_consents,
              .scope = OptionScope::Export,
              .usage = "every consent given instead of the session records"},
    OptionRow{.name = "--codebook",
              .target = &Options::export_codebook,
              .scope = OptionScope::Export,
              .usage = "what every column of the exports holds"},
    OptionRow{.name = "--pseudonymous",
              .target = &Options::pseudonymous,
              .scope = OptionScope::Export,
              .usage = "leave out names and free text"},
    OptionRow{.name = "--import-unknown-keys",
              .target = &Options::import_unknown_keys,
              .scope = OptionScope::PrefsImport,
              .usage = "load keys the game does not know as well"},
    OptionRow{.name = "--participant",
              .argument = "ID",
              .target = &Options::participant,
              .scope = OptionScope::Withdraw,
              .required = true,
              .usage = "the child whose records and events are erased"},
    OptionRow{.name = "--server",
              .argument = "URL",
              .target = &Options::server,
              .scope = OptionScope::Enrol,
              .required = true,
              .usage = "the study server: https://, or http:// to this machine only"},
    OptionRow{.name = "--code",
              .argument = "CODE",
              .target = &Options::enrol_code,
              .scope = OptionScope::Enrol,
              .required = true,
              .usage = "the enrolment code the study team gave"},
    OptionRow{.name = "--help", .alias = "-h", .target = Command::Help, .usage = "print this text"},
    OptionRow{.name = "--version", .target = Command::Version, .usage = "print the application's version"},
};

// Checked in this order; when several flags are misplaced, the last rule's error is the one told.
const std::array kScopes{
    ScopeRule{OptionScope::Export, [](const Options& o) { return o.command == Command::Export; },
              "the export command", "export: "},
    ScopeRule{OptionScope::Out,
              [](const Options& o) { return o.command == Command::Export || o.command == Command::Backup; },
              "the export and backup commands", "export, backup: "},
    ScopeRule{OptionScope::Game, [](const Options& o) { return o.command == Command::Game; }, "the game",
              "the game: "},
    ScopeRule{OptionScope::Withdraw, [](const Options& o) { return o.command == Command::Withdraw; },
              "the withdraw command", "withdraw: "},
    ScopeRule{OptionScope::Autoplay,
              [](const Options& o) { return o.command == Command::Game && o.autoplay; }, "--autoplay",
              "with --autoplay: "},
    ScopeRule{OptionScope::StepErasures,
              [](const Options& o) {
                  // The two texts below name these three commands by hand; a command added to this
                  // test has to be added to both.
                  return o.command == Command::Game || o.command == Command::Withdraw ||
                         o.command == Command::PrefsImport;
              },
              "the game, withdraw and prefs import", "the game, withdraw and prefs import: "},
    ScopeRule{OptionScope::PrefsImport, [](const Options& o) { return o.command == Command::PrefsImport; },
              "the prefs import command", "prefs import: "},
    ScopeRule{OptionScope::Enrol, [](const Options& o) { return o.command == Command::Enrol; },
              "the enrol command", "enrol: "},
};

// The game's row has no words, since it is what runs without a command. Backup keeps the default
// scope, because its one option, --out, belongs to the scope it shares with export; needs puts
// that option into its synopsis instead. Hash-code has an operand_name without an operand member:
// its code comes from standard input, so there is no argument to store.
const std::array kCommands{
    CommandRow{.command = Command::Game, .usage = "play the game"},
    CommandRow{.command = Command::PrefsDump,
               .words = {"prefs", "dump"},
               .usage = "print the keys as JSON: the keys only, not the events, consents, record stamps or "
                        "numbers given (a copy of everything is `oyunlab backup`)"},
    CommandRow{.command = Command::PrefsImport,
               .words = {"prefs", "import"},
               .operand = &Options::import_file,
               .operand_name = "FILE",
               .scope = OptionScope::PrefsImport,
               .usage = "load keys from a JSON file"},
    CommandRow{.command = Command::Export,
               .words = {"export"},
               .scope = OptionScope::Export,
               .check = check_export,
               .usage = "every session record, or what one of the export's options below names"},
    CommandRow{.command = Command::Backup,
               .words = {"backup"},
               .check = check_backup,
               .needs = "--out FILE",
               .usage = "write a whole copy of the store (every table) into FILE; safe while the game runs"},
    CommandRow{.command = Command::Restore,
               .words = {"restore"},
               .operand = &Options::restore_file,
               .operand_name = "FILE",
               .usage = "put the backup FILE in place as the store of a data folder that holds no records"},
    CommandRow{.command = Command::Withdraw,
               .words = {"withdraw"},
               .scope = OptionScope::Withdraw,
               .check = check_withdraw,
               .usage = "erase one child's records and events"},
    CommandRow{.command = Command::Enrol,
               .words = {"enrol"},
               .scope = OptionScope::Enrol,
               .check = check_enrol,
               .usage = "enrol this device with a study server, as the data screen's \"Sunucuya bağla\" does"},
    CommandRow{.command = Command::Sync,
               .words = {"sync"},
               .usage = "send everything not yet sent to the study server; 0 only when all is "
                        "acknowledged"},
    CommandRow{.command = Command::HashCode,
               .words = {"hash-code"},
               .operand_name = "< CODE",
               .usage = "print the salted hash of the supervisor code read from standard input (asked "
                        "for unseen on a terminal), for supervisor_codes in oyunlab.toml"},
};

}  // namespace

// The span looks at a constant array that lives as long as the program, so a caller may keep it;
// the rows come in the table's order.
std::span<const OptionRow> option_rows() {
    return kOptions;
}
std::span<const ScopeRule> scope_rules() {
    return kScopes;
}
// The rows hold vectors, which are filled while the program starts. A call from another file's
// static initializer could come before that and find them not yet built.
std::span<const CommandRow> command_rows() {
    return kCommands;
}

// Joins the parts in the order they are typed: the words, the operand, the required options, then
// needs. Enrol gives "oyunlab enrol --server URL --code CODE", backup gives "oyunlab backup --out
// FILE", and the game, with none of these, gives just "oyunlab".
std::string synopsis(const CommandRow& command) {
    std::string text = "oyunlab";
    for (const auto word : command.words) text.append(" ").append(word);
    // Goes by the name and not by the operand member, so that hash-code still shows "< CODE".
    if (!command.operand_name.empty()) text.append(" ").append(command.operand_name);
    // Options follow in table order, which is why --server stands before --code. The test for Any
    // matters for commands that keep the default scope, such as sync: without it a required option
    // of scope Any would match them by that default and appear in each of their synopses.
    for (const auto& option : kOptions)
        if (option.required && option.scope == command.scope && command.scope != OptionScope::Any)
            text.append(" ").append(option.name).append(" ").append(option.argument);
    if (!command.needs.empty()) text.append(" ").append(command.needs);
    return text;
}

// The alias comes before the argument, so an option with both would read "--name, -n ARG"; a
// switch without an alias is its bare name.
std::string spelling(const OptionRow& option) {
    std::string text(option.name);
    if (!option.alias.empty()) text.append(", ").append(option.alias);
    if (!option.argument.empty()) text.append(" ").append(option.argument);
    return text;
}

}  // namespace app
