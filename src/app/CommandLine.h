#pragma once

#include <filesystem>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// What the command line asked for.
struct Options {
    enum class Command {
        Game,
        PrefsDump,
        PrefsImport,
        Export,
        Withdraw,
        Backup,
        Restore,
        HashCode,
        Enrol,
        Sync,
        Help,
        Version
    };
    Command command = Command::Game;

    std::optional<std::filesystem::path> data_dir;  ///< --data-dir DIR
    bool headless = false;                          ///< --headless: no window, dummy drivers
    std::optional<std::filesystem::path> script;    ///< --script FILE
    bool autoplay = false;                          ///< --autoplay
    std::string
        autoplay_code;  ///< --autoplay-code CODE: what the autoplay types when the settings hold hashes
    std::optional<std::filesystem::path> screenshots;  ///< --screenshots DIR
    std::string scene;                                 ///< --scene NAME: start on this scene instead
    bool skip_supervisor_code = false;  ///< --skip-supervisor-code: developers open DataScene directly
    bool trace_writes = false;                         ///< --trace-writes: log each committed key
    std::optional<std::uint64_t> seed;                 ///< --seed N: the same game on every run
    bool step_erasures = false;  ///< --step-erasures: name each erasure step, wait for a line on stdin
    double seconds = 0;          ///< --seconds S: stop after S s of game time (0: no limit)
    int width = 1280;            ///< --size WxH
    int height = 800;
    std::filesystem::path import_file;                ///< prefs import FILE
    std::filesystem::path restore_file;               ///< restore FILE
    bool import_unknown_keys = false;                 ///< prefs import --import-unknown-keys
    std::string export_format;                        ///< export --format csv|json
    std::optional<std::filesystem::path> export_out;  ///< --out FILE: export (else stdout), backup
    bool export_events = false;                       ///< export --events: the event log, not the records
    bool export_consents = false;                     ///< export --consents: the consents given
    bool export_plays = false;                        ///< export --plays: one row per play
    bool export_codebook = false;                     ///< export --codebook: what every column holds
    bool pseudonymous = false;                        ///< export --pseudonymous: no names, no free text
    std::string participant;                          ///< withdraw --participant ID
    std::string server;                               ///< enrol --server URL
    std::string enrol_code;                           ///< enrol --code CODE

    std::string error;  ///< non-empty when the command line is wrong
};

Options parse_command_line(const std::vector<std::string>& arguments);

/// The text printed by --help and after a wrong command line.
std::string usage();

}  // namespace app
