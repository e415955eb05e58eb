/*
 * Copies a data folder's store out to a file, and puts such a file back as the store of a folder
 * that has no records. Both directions leave the work on the store to the engine, tell the outcome
 * in the log and answer with an exit code. Only the restore takes the folder's lock, since it
 * alone changes the folder, and it keeps that lock until it returns.
 */
#include "app/BackupCommand.h"

#include <system_error>

#include "app/CommandRunner.h"
#include "app/ExportCommand.h"
#include "app/Runtime.h"
#include "platform/services/DataFolderLock.h"
#include "platform/services/Log.h"
#include "platform/store/StoreBackup.h"

namespace app {

namespace {

/// Why the folder cannot take a restored store; empty when it can.
std::string folder_refusal(const std::filesystem::path& folder) {
    const std::filesystem::path store = prefs_file(folder);
    std::error_code error;
    if (!std::filesystem::exists(store, error)) return {};
    engine::StoreContents contents;
    std::string problem;
    // Records in a store that cannot be read cannot be ruled out, so it is refused just like one
    // that holds some.
    if (!engine::read_store_contents(store, contents, problem))
        return "the data folder " + folder.string() + " already has a store that cannot be read (" + problem +
               "); restore into a new, empty folder";
    // A store file without contents passes, so a folder whose store was created but never filled
    // can still be restored into.
    if (!contents.empty())
        return "the data folder " + folder.string() + " already holds records (" + contents.text() +
               "); restore only into a new, empty folder, so that no record is replaced";
    return {};
}

}  // namespace

int back_up(const std::filesystem::path& folder, const std::filesystem::path& out, engine::Log& log) {
    // Tested before the store is touched: an --out that names the store itself would make the
    // copy's source its target.
    if (is_protected(out, folder)) {
        log.line("backup: " + out.string() +
                 " is one of the data folder's own files; choose another --out; nothing was written");
        return kExitUsage;
    }
    engine::StoreContents contents;
    std::string problem;
    if (!engine::back_up_store(prefs_file(folder), out, contents, problem)) {
        log.line("backup: " + problem + "; no backup was written");
        return kExitFailed;
    }
    log.line("backup: " + out.string() + " written: " + contents.text());
    return kExitOk;
}

int restore(const std::filesystem::path& folder, const std::filesystem::path& backup, engine::Log& log) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    const auto lock = engine::DataFolderLock::acquire(folder);
    if (lock.status() == engine::DataFolderLock::Status::in_use) {
        log.line("restore: the data folder " + folder.string() +
                 " is in use by another oyunlab; close it first; nothing was changed");
        return kExitFolderInUse;
    }
    if (!lock.held()) {
        log.line("restore: cannot lock the data folder " + folder.string() + " (" + lock.problem() +
                 "); nothing was changed");
        return kExitFailed;
    }
    // Asked only with the lock held, so that no other oyunlab can add records between this answer
    // and the replacement below.
    if (const std::string refusal = folder_refusal(folder); !refusal.empty()) {
        log.line("restore: " + refusal + "; nothing was changed");
        return kExitFailed;
    }
    engine::StoreContents contents;
    std::string problem;
    if (!engine::restore_store(backup, prefs_file(folder), contents, problem)) {
        log.line("restore: " + backup.string() + " is not a backup that can be restored: " + problem +
                 "; nothing was changed");
        return kExitFailed;
    }
    log.line("restore: " + contents.text() + " restored from " + backup.string() + " into " +
             folder.string());
    return kExitOk;
}

}  // namespace app
