/*
 * Reads a store file's fingerprint from the machine and the file system, and compares it with the
 * enrolled one inside a single UPDATE, so that a moved or copied store is marked by the same
 * statement that detects it.
 */
#include "platform/store/StoreFingerprint.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

namespace engine {

namespace {

std::string machine_id() {
    // Set but empty still wins: the files are then not read.
    if (const char* given = std::getenv("OYUNLAB_MACHINE_ID")) return given;
    for (const char* file : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        std::ifstream in(file);
        std::string id;
        if (in && std::getline(in, id) && !id.empty()) return id;
    }
    return {};
}

}  // namespace

StoreFingerprint store_fingerprint(const std::filesystem::path& file) {
    StoreFingerprint fingerprint{machine_id(), 0, 0};
#ifdef __EMSCRIPTEN__
    // The page's folder is loaded into memory afresh at every visit, so its file numbers
    // change with each load; the site's storage cannot be copied elsewhere as a folder can.
    fingerprint.machine_id = "browser";
    (void)file;
#else
    struct stat status {};
    // When stat fails, both numbers stay 0.
    if (::stat(file.c_str(), &status) == 0) {
        fingerprint.file_device = static_cast<std::int64_t>(status.st_dev);
        fingerprint.file_inode = static_cast<std::int64_t>(status.st_ino);
    }
#endif
    return fingerprint;
}

bool note_store_moved(sqlite3* db, const std::filesystem::path& file) {
    const StoreFingerprint now = store_fingerprint(file);
    sqlite3_stmt* statement = nullptr;
    // One differing part is enough. With inode 41 enrolled, 97 now and 1200 the last event number,
    // moved_at_event becomes 1200; being no longer NULL, it is left alone by later opens.
    if (sqlite3_prepare_v2(db,
                           "UPDATE sync_identities SET moved_at_event = "
                           "(SELECT last FROM numbers_given WHERE name = 'event') "
                           "WHERE last_event IS NULL AND moved_at_event IS NULL AND "
                           "(machine_id <> ?1 OR file_device <> ?2 OR file_inode <> ?3)",
                           -1, &statement, nullptr) != SQLITE_OK)
        return false;
    sqlite3_bind_text(statement, 1, now.machine_id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(statement, 2, now.file_device);
    sqlite3_bind_int64(statement, 3, now.file_inode);
    // An UPDATE that matches no row also ends in SQLITE_DONE, so an unmoved store returns true.
    const bool done = sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_finalize(statement);
    return done;
}

}  // namespace engine
