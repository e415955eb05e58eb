#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

namespace app {

namespace {

bool parse_size(const std::string& text, int& width, int& height) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    auto w = std::from_chars(text.data(), text.data() + x, width);
    auto h = std::from_chars(text.data() + x + 1, text.data() + text.size(), height);
    return w.ec == std::errc{} && h.ec == std::errc{} && w.ptr == text.data() + x &&
           h.ptr == text.data() + text.size() && width >= 160 && height >= 120 && width <= 8192 &&
           height <= 8192;
}

// Game time to run: finite and not negative; 0 runs until the game quits.
bool parse_seconds(const std::string& text, double& seconds) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc{} || result.ptr != text.data() + text.size() || !std::isfinite(value) ||
        value < 0 || value > 1e6)
        return false;
    seconds = value;
    return true;
}

// A seed for the game's random source: a whole number from 0 to 2^64 - 1.
bool parse_seed(const std::string& text, std::uint64_t& seed) {
    const auto result = std::from_chars(text.data(), text.data() + text.size(), seed);
    return result.ec == std::errc{} && result.ptr == text.data() + text.size();
}

}  // namespace

Options parse_command_line(const std::vector<std::string>& arguments) {
    Options options;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&](const char* flag) -> std::optional<std::string> {
            if (i + 1 < arguments.size()) return arguments[++i];
            options.error = std::string(flag) + " needs a value";
            return std::nullopt;
        };
        if (argument == "--data-dir") {
            if (auto v = value("--data-dir")) options.data_dir = *v;
        } else if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--script") {
            if (auto v = value("--script")) options.script = *v;
        } else if (argument == "--autoplay") {
            options.autoplay = true;
        } else if (argument == "--autoplay-code") {
            if (auto v = value("--autoplay-code")) options.autoplay_code = *v;
        } else if (argument == "--screenshots") {
            if (auto v = value("--screenshots")) options.screenshots = *v;
        } else if (argument == "--scene") {
            if (auto v = value("--scene")) options.scene = *v;
        } else if (argument == "--without-supervisor-code") {
            options.without_supervisor_code = true;
        } else if (argument == "--trace-writes") {
            options.trace_writes = true;
        } else if (argument == "--seed") {
            if (auto v = value("--seed")) {
                std::uint64_t seed = 0;
                if (parse_seed(*v, seed))
                    options.seed = seed;
                else
                    options.error = "--seed needs a whole number from 0";
            }
        } else if (argument == "--step-erasures") {
            options.step_erasures = true;
        } else if (argument == "--seconds") {
            if (auto v = value("--seconds")) {
                if (!parse_seconds(*v, options.seconds))
                    options.error = "--seconds needs a number of seconds from 0 to 1000000";
            }
        } else if (argument == "--size") {
            if (auto v = value("--size"); v && !parse_size(*v, options.width, options.height))
                options.error = "--size needs WIDTHxHEIGHT, for example 1280x800";
        } else if (argument == "--format") {
            if (auto v = value("--format")) options.export_format = *v;
        } else if (argument == "--out") {
            if (auto v = value("--out")) options.export_out = *v;
        } else if (argument == "--events") {
            options.export_events = true;
        } else if (argument == "--consents") {
            options.export_consents = true;
        } else if (argument == "--plays") {
            options.export_plays = true;
        } else if (argument == "--codebook") {
            options.export_codebook = true;
        } else if (argument == "--pseudonymous") {
            options.pseudonymous = true;
        } else if (argument == "--import-unknown-keys") {
            options.import_unknown_keys = true;
        } else if (argument == "--participant") {
            if (auto v = value("--participant")) options.participant = *v;
        } else if (argument == "--help" || argument == "-h") {
            options.command = Options::Command::Help;
        } else if (argument == "--version") {
            options.command = Options::Command::Version;
        } else if (!argument.empty() && argument[0] == '-') {
            options.error = "unknown option " + argument;
        } else {
            positional.push_back(argument);
        }
        if (!options.error.empty()) return options;
    }

    if (positional.empty()) {
        // The game itself; a command's flag here means the command was left out.
    } else if (positional[0] == "prefs" && positional.size() == 2 && positional[1] == "dump") {
        options.command = Options::Command::PrefsDump;
    } else if (positional[0] == "prefs" && positional.size() == 3 && positional[1] == "import") {
        options.command = Options::Command::PrefsImport;
        options.import_file = positional[2];
    } else if (positional[0] == "export" && positional.size() == 1) {
        options.command = Options::Command::Export;
        if (options.export_format != "csv" && options.export_format != "json" &&
            options.export_format != "xlsx")
            options.error = "export needs --format csv, json or xlsx";
        if (options.export_events + options.export_consents + options.export_plays + options.export_codebook >
            1)
            options.error = "export takes one of --events, --plays, --consents and --codebook";
    } else if (positional[0] == "backup" && positional.size() == 1) {
        options.command = Options::Command::Backup;
        if (!options.export_out) options.error = "backup needs --out FILE";
    } else if (positional[0] == "restore" && positional.size() == 2) {
        options.command = Options::Command::Restore;
        options.restore_file = positional[1];
    } else if (positional[0] == "hash-code" && positional.size() == 1) {
        options.command = Options::Command::HashCode;
    } else if (positional[0] == "withdraw" && positional.size() == 1) {
        options.command = Options::Command::Withdraw;
        if (options.participant.empty()) options.error = "withdraw needs --participant ID";
    } else {
        options.error = "unknown command: " + positional[0];
    }
    const bool export_flags = !options.export_format.empty() || options.export_events ||
                              options.export_consents || options.export_plays || options.export_codebook ||
                              options.pseudonymous;
    if (options.command != Options::Command::Export && export_flags)
        options.error =
            "--format, --events, --plays, --consents, --codebook and --pseudonymous belong to "
            "the export command";
    if (options.command != Options::Command::Export && options.command != Options::Command::Backup &&
        options.export_out)
        options.error = "--out belongs to the export and backup commands";
    if (options.command != Options::Command::Withdraw && !options.participant.empty())
        options.error = "--participant belongs to the withdraw command";
    if ((options.command != Options::Command::Game || !options.autoplay) && !options.autoplay_code.empty())
        options.error = "--autoplay-code belongs to --autoplay";
    if (options.step_erasures && options.command != Options::Command::Game &&
        options.command != Options::Command::Withdraw && options.command != Options::Command::PrefsImport)
        options.error = "--step-erasures belongs to the game, withdraw and prefs import";
    if (options.command != Options::Command::Game && options.without_supervisor_code)
        options.error = "--without-supervisor-code belongs to the game";
    if (options.command != Options::Command::PrefsImport && options.import_unknown_keys)
        options.error = "--import-unknown-keys belongs to the prefs import command";
    return options;
}

std::string usage() {
    return "usage: oyunlab [--data-dir DIR] [--headless] [--script FILE] [--autoplay] [--screenshots DIR]\n"
           "               [--trace-writes] [--step-erasures] [--seconds S] [--size WxH] [--scene NAME]\n"
           "               [--seed N]                           (the same shapes and balls on every run)\n"
           "               [--autoplay-code CODE]               (the code the autoplay types when the\n"
           "                                                    settings hold only hashes)\n"
           "               [--without-supervisor-code]          (for developers: --scene DataScene opens\n"
           "                                                    without the supervisor code)\n"
           "       oyunlab --version                            print the application's version\n"
           "       oyunlab prefs dump [--data-dir DIR]          print the keys as JSON (the keys only: not\n"
           "                                                    the events, consents, record stamps or\n"
           "                                                    numbers given; a backup is `oyunlab backup`)\n"
           "       oyunlab backup --out FILE [--data-dir DIR]   a whole copy of the store, safe while the\n"
           "                                                    game runs\n"
           "       oyunlab restore FILE [--data-dir DIR]        put a backup in place in a folder with no\n"
           "                                                    records\n"
           "       oyunlab prefs import FILE [--import-unknown-keys] [--data-dir DIR]\n"
           "                                                    load keys from a JSON file\n"
           "       oyunlab export --format csv|json|xlsx [--events|--plays|--consents|--codebook]\n"
           "                      [--pseudonymous]\n"
           "                      [--out FILE] [--data-dir DIR] every session record (or, with --events, "
           "every\n"
           "                                                    event of the plays; --plays, every play;\n"
           "                                                    --consents, every consent given; "
           "--codebook,\n"
           "                                                    what every column of these holds) as CSV or\n"
           "                                                    JSON; xlsx: all of them, a sheet each, into\n"
           "                                                    --out; --pseudonymous leaves out names and\n"
           "                                                    free text\n"
           "       oyunlab withdraw --participant ID [--step-erasures] [--data-dir DIR]\n"
           "                                                    erase one child's records and events\n"
           "       oyunlab hash-code < CODE                     print the salted hash of the supervisor "
           "code\n"
           "                                                    read from standard input (asked for unseen "
           "on a\n"
           "                                                    terminal), for supervisor_codes in "
           "oyunlab.toml\n";
}

}  // namespace app
