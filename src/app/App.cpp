#include "app/App.h"

#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/CommandRunner.h"
#include "app/GameLoop.h"
#include "app/GameScreen.h"
#include "app/HashCodeCommand.h"
#include "app/QuitSignals.h"
#include "app/Runtime.h"
#include "app/SaveFailureNotice.h"
#include "platform/services/Alert.h"
#include "platform/services/DataFolderLock.h"
#include "platform/services/Files.h"
#include "platform/services/UrlOpener.h"
#include "platform/store/FolderKeeping.h"
#include "reports/ErasureJobs.h"
#include "research/InterruptedPlays.h"

namespace app {

namespace {

void trace_writes(Runtime& runtime) {
    // Printed after each commit, so a test that kills the process knows what was acknowledged.
    runtime.prefs->set_write_observer(
        [&log = runtime.log](std::string_view key) { log.line("trace-write: " + std::string(key)); });
}

// Printed after each commit of the event log, with the events acknowledged so far.
void trace_event_commits(Runtime& runtime) {
    runtime.events->set_commit_observer(
        [&log = runtime.log](std::int64_t acknowledged) { log.line("trace-events: " + std::to_string(acknowledged)); });
}

// The game on a folder that another copy of the game (or a writing command) holds would
// number records from its own count and merge two visits: it does not start.
int refuse_folder_in_use(const std::filesystem::path& folder, const engine::DataFolderLock& lock,
                         bool headless) {
    engine::Log log;
    log.set_file(folder / "oyunlab.log");
    log.line("oyunlab: the data folder " + folder.string() + " is in use by another oyunlab" +
             (lock.problem().empty() ? "" : " (process " + lock.problem() + ")") +
             "; this copy does not start, so that no record is lost or merged");
    if (!headless) engine::show_alert("oyunlab", std::string(kFolderInUseNotice));
    return kExitFolderInUse;
}

// A lock that cannot be taken at all proves nothing about other writers: the game does not
// start either, rather than risk two writers on one folder.
int refuse_folder_not_lockable(const std::filesystem::path& folder, const engine::DataFolderLock& lock,
                               bool headless) {
    engine::Log log;
    log.set_file(folder / "oyunlab.log");
    log.line("oyunlab: cannot lock the data folder " + folder.string() + " (" + lock.problem() +
             "); this copy does not start, so that no two programs write to it");
    if (!headless) engine::show_alert("oyunlab", std::string(kFolderNotLockableNotice));
    return kExitFailed;
}

int run_game_in(const std::filesystem::path& folder, const Options& options) {
    watch_quit_signals();
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    // In a browser the data folder is kept in the browser's storage: loaded before the store opens.
    if (!engine::mount_data_folder(folder))
        std::cerr << "oyunlab: the browser's storage is not available; nothing recorded will be kept\n";
    const auto lock = engine::DataFolderLock::acquire(folder);
    if (lock.status() == engine::DataFolderLock::Status::in_use)
        return refuse_folder_in_use(folder, lock, options.headless);
    if (!lock.held()) return refuse_folder_not_lockable(folder, lock, options.headless);

    Runtime runtime(folder, engine::Log::Echo::StandardOutput, Runtime::StartInSteps{});
    // The run's first line, before the store opens, so that it names the version and the
    // folder before any store line.
    runtime.log.line("oyunlab " OYUNLAB_VERSION ": data folder " + runtime.data_folder.string());
    remove_leftover_files(*runtime.files);
    const std::string start = start_scene(options, runtime.log);
    if (start.empty()) return kExitUsage;
    const bool headless = choose_headless(options, runtime.log);
    // The window and the GL driver take the longest part of a start: the store opens (and
    // on a fresh folder is created, synced) on a worker thread meanwhile. The lock is
    // held already, and nothing reads or writes the store before finish_start().
    runtime.open_store_in_background();
    GameScreen screen = open_game_screen(options, headless, runtime.log);
    runtime.finish_start();
    // In a browser the store's file is a copy in the page's memory: it is kept only while the
    // browser's storage takes the saves (on the desktop the folder is always kept).
    runtime.prefs->set_keeper([] { return engine::data_folder_keeping().keeping == engine::Keeping::kept; });
    if (options.trace_writes) trace_writes(runtime);
    if (options.seed) runtime.random.seed(*options.seed);
    if (options.step_erasures) step_erasures(runtime.log);
    // An erasure a crash (or a reader of the store) left unfinished is finished before
    // anything is played or shown.
    if (reports::erasure_pending(*runtime.prefs)) {
        runtime.log.line("oyunlab: an erasure left unfinished by an earlier run is being finished");
        // A job of the run: still unfinished when the run ends, the exit code says so.
        runtime.engine->jobs().started("erasure");
        const bool finished =
            reports::finish_erasures(*runtime.prefs, runtime.data_folder, runtime.log).finished;
        runtime.engine->jobs().ended("erasure", finished);
    }
    // Plays an earlier run left open (a crash, a page gone) are closed before this run's
    // first play: this process holds the folder's lock, so no other run still plays them.
    research::close_interrupted_plays(*runtime.prefs, runtime.log);
    // Without a window, links the game opens are written to a file in the data folder.
    engine::set_headless_links(options.headless);
    runtime.start_event_log(game_clock_follows_frames(options));
    if (options.trace_writes) trace_event_commits(runtime);
    return run_game(runtime, options, screen, start);
}

}  // namespace

int run(int argc, char** argv) {
    const Options options = parse_command_line(std::vector<std::string>(argv + 1, argv + argc));
    if (!options.error.empty()) {
        std::cerr << "oyunlab: " << options.error << "\n" << usage();
        return kExitUsage;
    }
    if (options.command == Options::Command::Help) {
        std::cout << usage();
        return std::cout.flush() ? kExitOk : kExitFailed;
    }
    if (options.command == Options::Command::Version) {
        // The same version the research tables stamp on every record.
        std::cout << "oyunlab " OYUNLAB_VERSION "\n";
        return std::cout.flush() ? kExitOk : kExitFailed;
    }
    // Needs no data folder: the hash goes into the settings of any folder, or of a web site.
    if (options.command == Options::Command::HashCode)
        return hash_code_command(std::cin, std::cout, std::cerr);
    const std::filesystem::path folder = options.data_dir.value_or(engine::default_data_folder());
    if (options.command != Options::Command::Game) return run_command(options, folder);
    return run_game_in(folder, options);
}

}  // namespace app
