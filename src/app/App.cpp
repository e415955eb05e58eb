#include "app/App.h"

#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/ExportCommand.h"
#include "app/GameLoop.h"
#include "app/PrefsCommands.h"
#include "app/Runtime.h"
#include "platform/services/UrlOpener.h"

namespace app {

namespace {

void trace_writes(Runtime& runtime) {
    // Printed after each commit, so a test that kills the process knows what was acknowledged.
    runtime.prefs->set_write_observer(
        [&log = runtime.log](std::string_view key) { log.line("trace-write: " + std::string(key)); });
}

}  // namespace

int run(int argc, char** argv) {
    const Options options = parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.error.empty()) {
        std::cerr << "oyunlab: " << options.error << "\n" << usage();
        return 2;
    }
    if (options.command == Options::Command::Help) {
        std::cout << usage();
        return 0;
    }
    if (options.command == Options::Command::Version) {
        // The same version the research tables stamp on every record.
        std::cout << "oyunlab " OYUNLAB_VERSION "\n";
        return 0;
    }

    // Commands print data on standard output, so their log lines go to standard error.
    const bool game = options.command == Options::Command::Game;
    Runtime runtime(options.data_dir.value_or(engine::default_data_folder()),
                    game ? engine::Log::Echo::StandardOutput : engine::Log::Echo::StandardError);
    switch (options.command) {
        case Options::Command::PrefsDump:
            return dump_prefs(*runtime.prefs);
        case Options::Command::PrefsImport:
            return import_prefs(*runtime.prefs, options.import_file, runtime.log);
        case Options::Command::Export:
            return export_records(*runtime.prefs,
                                  {.format = options.export_format,
                                   .out = options.export_out,
                                   .events = options.export_events,
                                   .consents = options.export_consents,
                                   .pseudonymous = options.pseudonymous},
                                  runtime.log);
        case Options::Command::Withdraw:
            return withdraw(*runtime.prefs, options.participant, runtime.log);
        default:
            break;
    }
    if (options.trace_writes) trace_writes(runtime);
    // Without a window, links the game opens are written to a file in the data folder.
    engine::set_headless_links(options.headless);
    runtime.log.line("oyunlab " OYUNLAB_VERSION ": data folder " + runtime.data_folder.string());
    runtime.start_event_log(options.headless);
    return run_game(runtime, options);
}

}  // namespace app
