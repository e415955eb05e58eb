#include "app/CommandRunner.h"

#include <iostream>
#include <string>

#include "app/BackupCommand.h"
#include "app/CommandLine.h"
#include "app/ExportCommand.h"
#include "app/PrefsCommands.h"
#include "app/Runtime.h"
#include "app/SyncCommands.h"
#include "app/WithdrawCommand.h"
#include "platform/services/DataFolderLock.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "platform/store/StoreReader.h"
#include "reports/ErasureJobs.h"
#include "research/EventKind.h"
#include "research/InterruptedPlays.h"

namespace app {

namespace {

const char* command_name(Options::Command command) {
    switch (command) {
        case Options::Command::PrefsDump:
            return "prefs dump";
        case Options::Command::PrefsImport:
            return "prefs import";
        case Options::Command::Export:
            return "export";
        case Options::Command::Withdraw:
            return "withdraw";
        case Options::Command::Enrol:
            return "enrol";
        case Options::Command::Sync:
            return "sync";
        default:
            return "oyunlab";
    }
}

ExportRequest export_request(const Options& options, const std::filesystem::path& folder) {
    return {.format = options.export_format,
            .out = options.export_out,
            .events = options.export_events,
            .consents = options.export_consents,
            .plays = options.export_plays,
            .codebook = options.export_codebook,
            .pseudonymous = options.pseudonymous,
            .data_folder = folder};
}

// An export taken right after a crash shows the plays it left open as closed: when no
// other oyunlab holds the folder, the export takes its lock and closes them as a start of the
// game would (a running game closed them at its own start, and its open play is its own). A
// folder it cannot lock or write is exported as it is.
void close_plays_left_open(const std::filesystem::path& folder) {
    const auto lock = engine::DataFolderLock::acquire(folder);
    if (!lock.held()) return;
    // What it writes is told in the folder's log too, as a start of the game tells it.
    engine::Log log;
    log.set_echo(engine::Log::Echo::StandardError);
    log.set_file(folder / "oyunlab.log");
    std::string problem;
    const auto store = engine::PrefsStore::open_for_writing(prefs_file(folder), log, false, problem);
    if (store) research::close_interrupted_plays(*store, log);
}

// A store of an older version, or one the reader cannot take, is read by the store's own
// open (through an up-to-date copy), which also says what is wrong with one it cannot read.
int run_reading_whole(const Options& options, const std::filesystem::path& folder, engine::Log& log) {
    const std::string name = command_name(options.command);
    std::string problem;
    auto store = engine::PrefsStore::open_read_only(prefs_file(folder), log, problem);
    if (store && options.command == Options::Command::Export && research::has_open_play(*store)) {
        store.reset();
        close_plays_left_open(folder);
        store = engine::PrefsStore::open_read_only(prefs_file(folder), log, problem);
    }
    if (!store) {
        log.line(name + ": " + problem + "; nothing was read");
        return kExitFailed;
    }
    if (options.command == Options::Command::PrefsDump) return dump_prefs(*store, log);
    return export_records(*store, export_request(options, folder), log);
}

bool play_left_open(engine::StoreReader& store) {
    return store.has_play_without(research::event_kind::Completed, research::event_kind::Left)
        .value_or(false);
}

int run_reading(const Options& options, const std::filesystem::path& folder, engine::Log& log) {
    // The codebook describes the exports; it reads no store.
    if (options.command == Options::Command::Export && options.export_codebook)
        return export_codebook(export_request(options, folder), log);
    // The dump and the exports read the file row by row as they write.
    std::string problem;
    auto store = engine::StoreReader::open(prefs_file(folder), problem);
    if (store && options.command == Options::Command::Export && play_left_open(*store)) {
        store.reset();
        close_plays_left_open(folder);
        store = engine::StoreReader::open(prefs_file(folder), problem);
    }
    if (!store) return run_reading_whole(options, folder, log);
    if (options.command == Options::Command::PrefsDump) return dump_prefs(*store, log);
    return export_records(*store, export_request(options, folder), log);
}

int run_writing(const Options& options, const std::filesystem::path& folder, engine::Log& log) {
    const std::string name = command_name(options.command);
    const bool import = options.command == Options::Command::PrefsImport;
    const bool creates = import || options.command == Options::Command::Enrol;
    // An import may fill a new folder, and so may an enrolment (a device enrolled before
    // its first play); a withdrawal needs records to erase, a sync a store to send.
    std::error_code ignored;
    if (creates) std::filesystem::create_directories(folder, ignored);
    if (options.command == Options::Command::Sync && !std::filesystem::exists(prefs_file(folder), ignored)) {
        log.line("sync: there is no store in " + folder.string() +
                 ", so this device is not enrolled with a study server; nothing was sent");
        return kExitNotEnrolled;
    }
    if (!creates && !std::filesystem::exists(prefs_file(folder), ignored)) {
        log.line(name + ": there is no store file " + prefs_file(folder).string() + "; nothing was changed");
        return kExitFailed;
    }
    const auto lock = engine::DataFolderLock::acquire(folder);
    if (lock.status() == engine::DataFolderLock::Status::in_use) {
        log.line(name + ": the data folder " + folder.string() + " is in use by another oyunlab" +
                 (lock.problem().empty() ? "" : " (process " + lock.problem() + ")") +
                 "; close it first; nothing was changed");
        return kExitFolderInUse;
    }
    if (!lock.held()) {
        log.line(name + ": cannot lock the data folder " + folder.string() + " (" + lock.problem() +
                 "); nothing was changed");
        return kExitFailed;
    }
    log.set_file(folder / "oyunlab.log");
    engine::Files files(folder, log);
    remove_leftover_files(files);
    std::string problem;
    auto store = engine::PrefsStore::open_for_writing(prefs_file(folder), log, creates, problem);
    if (!store) {
        log.line(name + ": " + problem + "; nothing was changed");
        return kExitFailed;
    }
    // Erasures rewrite the report file and clean the folder's files through the engine.
    Runtime runtime(folder, engine::Log::Echo::StandardError, std::move(store));
    if (options.step_erasures) step_erasures(runtime.log);
    int code = kExitOk;
    if (options.command == Options::Command::Enrol) {
        code = enrol_device(runtime, options.server, options.enrol_code);
    } else if (options.command == Options::Command::Sync) {
        // An erasure a crash left unfinished is finished before anything is sent.
        reports::finish_erasures(*runtime.prefs, folder, runtime.log);
        code = sync_device(runtime);
    } else if (!import) {
        code = withdraw(*runtime.prefs, options.participant, runtime.log);
        research::close_interrupted_plays(*runtime.prefs, runtime.log);
    } else {
        // An erasure a crash left unfinished is finished before anything new is written.
        reports::finish_erasures(*runtime.prefs, folder, runtime.log);
        research::close_interrupted_plays(*runtime.prefs, runtime.log);
        code =
            import_prefs(prefs_file(folder), options.import_file, options.import_unknown_keys, runtime.log);
    }
    // The log is part of what a writing command writes: the job is done, but not its record.
    if (log.file_failed() || runtime.log.file_failed()) {
        runtime.log.line(name + ": the log file " + (folder / "oyunlab.log").string() +
                         " could not be written (see the log line above); exit code 1");
        if (code == kExitOk) code = kExitFailed;
    }
    return code;
}

}  // namespace

void step_erasures(engine::Log& log) {
    reports::set_erasure_step_hook([&log, number = 0](std::string_view step) mutable {
        log.console_line("erasure step " + std::to_string(number++) + ": " + std::string(step));
        std::string go_on;
        std::getline(std::cin, go_on);
    });
}

int run_command(const Options& options, const std::filesystem::path& data_folder) {
    engine::Log log;
    log.set_echo(engine::Log::Echo::StandardError);
    switch (options.command) {
        case Options::Command::PrefsDump:
        case Options::Command::Export:
            return run_reading(options, data_folder, log);
        case Options::Command::PrefsImport:
        case Options::Command::Withdraw:
        case Options::Command::Enrol:
        case Options::Command::Sync:
            return run_writing(options, data_folder, log);
        case Options::Command::Backup:
            return back_up(data_folder, *options.export_out, log);
        case Options::Command::Restore:
            return restore(data_folder, options.restore_file, log);
        default:
            return kExitUsage;
    }
}

}  // namespace app
