/*
 * Runs enrolment and one whole sync as foreground commands, each returning a process exit code.
 * Both open the sync tables in the preferences file first and give up with kExitFailed if that
 * fails, before an HTTP client exists. Then a SyncSession built over the tables and the client
 * does the work in a single call, and exit_code turns its failure into the number the shell sees.
 */
#include "app/SyncCommands.h"

#include <unistd.h>

#include "app/CommandRunner.h"
#include "app/PrefsCommands.h"
#include "app/Runtime.h"
#include "app/SyncRunner.h"
#include "platform/net/HttpClient.h"
#include "platform/store/SyncTables.h"
#include "research/SyncSession.h"

namespace app {

namespace {

int exit_code(research::SyncFailure failure) {
    using research::SyncFailure;
    // There is no default case, so a compiler that warns about unhandled enumerators can point
    // here when SyncFailure gains one. The return after the switch covers a value that matches no
    // case.
    switch (failure) {
        case SyncFailure::none:
            return kExitOk;
        case SyncFailure::not_enrolled:
            return kExitNotEnrolled;
        case SyncFailure::network:
        case SyncFailure::certificate:
            return kExitNoNetwork;
        case SyncFailure::revoked:
            return kExitRevoked;
        case SyncFailure::server:
            return kExitServerError;
        case SyncFailure::refused_address:
            return kExitRefusedAddress;
        case SyncFailure::rejected:
        case SyncFailure::enrolment_code:
            return kExitRejected;
        case SyncFailure::store:
            return kExitFailed;
        case SyncFailure::quarantined:
            return kExitQuarantined;
        case SyncFailure::enrolment_wait:
            return kExitEnrolmentWait;
    }
    return kExitFailed;
}

std::string host_label() {
    // gethostname may cut a long name without ending it. The zeroed array and the byte held back
    // keep the last byte null, so the conversion to a string always stops inside the buffer.
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) return "oyunlab";
    return name;
}

}  // namespace

int enrol_device(Runtime& runtime, const std::string& server, const std::string& code) {
    std::string problem;
    auto tables = engine::SyncTables::open(prefs_file(runtime.data_folder), problem);
    if (!tables) {
        runtime.log.line("enrol: " + problem + "; the device was not enrolled");
        return kExitFailed;
    }
    auto http = engine::make_http_client();
    // Declared after the tables and the client it is given, so it is destroyed before both.
    research::SyncSession session(*tables, *http, sync_settings(runtime), runtime.log,
                                  prefs_file(runtime.data_folder));
    const research::SyncResult result = session.enrol(server, code, host_label());
    if (result.failure != research::SyncFailure::none) {
        runtime.log.line("enrol: the device was not enrolled: " + result.message);
        return exit_code(result.failure);
    }
    runtime.log.console_line("enrol: enrolled; run oyunlab sync to send what this device holds");
    return kExitOk;
}

int sync_device(Runtime& runtime) {
    std::string problem;
    auto tables = engine::SyncTables::open(prefs_file(runtime.data_folder), problem);
    if (!tables) {
        runtime.log.line("sync: " + problem + "; nothing was sent");
        return kExitFailed;
    }
    auto http = engine::make_http_client();
    research::SyncSession session(*tables, *http, sync_settings(runtime), runtime.log,
                                  prefs_file(runtime.data_folder));
    // The runner works on the runtime's own store, so this command must run on the thread that
    // owns it; SyncWorker instead hands its withdrawals over to that thread.
    const research::SyncResult result = session.sync_all(withdrawal_runner(runtime));
    if (result.failure != research::SyncFailure::none) {
        // Quarantined rows did reach the server, hence the different wording, but the command
        // still ends non-zero, with 10.
        runtime.log.line(result.failure == research::SyncFailure::quarantined
                             ? "sync: not clean: " + result.message
                             : "sync: not everything was sent: " + result.message);
        return exit_code(result.failure);
    }
    return kExitOk;
}

}  // namespace app
