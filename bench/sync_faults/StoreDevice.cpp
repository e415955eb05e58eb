/*
 * Drives the real executable through shell commands, one process per action, and reads its SQLite
 * store directly to tell what it holds. Every action goes through one runner that adds the data
 * folder and the log and counts the runs; that count also shifts the seed of the next visit.
 * Restoring switches the object to a new folder, and all later commands and reads follow it there.
 * Reading the store turns its rows into texts which the fleet's check compares whole with texts
 * built from the server's database, so both sides must list the same fields in the same order.
 */
#include "StoreDevice.h"

#include <sqlite3.h>

#include <fstream>

#include "OwnCluster.h"

namespace sync_faults {

namespace {

// Quotes for the shell without escaping, so the text must not contain a single quote itself.
std::string quoted(const std::string& text) {
    return "'" + text + "'";
}

/// Runs `sql` on the store file, read only; each row's columns joined by '|'.
template <typename Visit>
bool each_row(const std::filesystem::path& file, const char* sql, Visit&& visit) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and it must still be closed;
        // closing a null one does nothing.
        sqlite3_close(db);
        return false;
    }
    sqlite3_stmt* statement = nullptr;
    bool ok = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK;
    while (ok) {
        const int step = sqlite3_step(statement);
        if (step == SQLITE_DONE) break;
        ok = step == SQLITE_ROW;
        if (!ok) break;
        std::string joined;
        // Column 0 is the integer key and goes to the visitor separately, so the text starts at
        // column 1. A NULL becomes an empty string and keeps its place between the bars.
        for (int column = 1; column < sqlite3_column_count(statement); ++column) {
            const auto* text = sqlite3_column_text(statement, column);
            joined += (column > 1 ? "|" : "") + std::string(text ? reinterpret_cast<const char*>(text) : "");
        }
        visit(sqlite3_column_int64(statement, 0), joined);
    }
    // The statement must go before the connection, as sqlite3_close refuses while one is still
    // open. Finalizing a null statement, after a failed prepare, does nothing.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return ok;
}

}  // namespace

StoreDevice::StoreDevice(std::filesystem::path folder, std::uint32_t seed)
    : folder_(std::move(folder)), seed_(seed) {
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "oyunlab.toml") << "supervisor_codes = [\"Deneme\"]\n";
}

int StoreDevice::run(const std::string& arguments, const std::string& wrapper) {
    // The log lies beside the data folder, not in it: device-3 logs to device-3.runs.log. Runs
    // append to it, and a restore starts another log under the new folder's name.
    const std::string log = (folder_.parent_path() / (folder_.filename().string() + ".runs.log")).string();
    // The wrapper stands between the variables and the executable, so it can be further variable
    // settings, as for a visit, or a command that starts the program, as strace does.
    const int code = server_tests::run_shell(
        "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + wrapper + " " + quoted(OYUNLAB_DESKTOP_EXECUTABLE) +
        " " + arguments + " --data-dir " + quoted(folder_.string()) + " >>" + quoted(log) + " 2>&1");
    ++runs_;
    return code;
}

bool StoreDevice::play() {
    // Offline: the game's own sync worker would sync during the visit at moments no seed
    // chooses; the harness's syncs are its `oyunlab sync` runs. (The proxy is a loopback
    // port where nothing listens.)
    const int code =
        run("--headless --autoplay --seed " + std::to_string(seed_ + static_cast<unsigned>(runs_)),
            "http_proxy=http://127.0.0.1:9 HTTP_PROXY=http://127.0.0.1:9 no_proxy= NO_PROXY=");
    // Only the first problem is kept, because later ones may just follow from it.
    if (code != 0 && problem_.empty()) problem_ = "a visit ended with " + std::to_string(code);
    return code == 0;
}

bool StoreDevice::enrol(const std::string& server, const std::string& code) {
    return run("enrol --server " + quoted(server) + " --code " + quoted(code)) == 0;
}

int StoreDevice::sync() {
    return run("sync");
}

bool StoreDevice::sync_killed(const std::string& call, int when) {
    // strace follows curl's threads (-f) and kills the whole program at the call chosen.
    const std::string wrapper = "strace -f -qq -o /dev/null -e signal=none -e trace=" + call +
                                " -e inject=" + call + ":signal=SIGKILL:when=" + std::to_string(when);
    // A shell reports death by signal 9 as 128 + 9 = 137. A sync that ends before the chosen call
    // returns its own exit code, which gives false.
    return run("sync", wrapper) == 128 + 9;
}

bool StoreDevice::withdraw(const std::string& participant) {
    return run("withdraw --participant " + quoted(participant)) == 0;
}

bool StoreDevice::keep_copy(const std::filesystem::path& file) {
    return run("backup --out " + quoted(file.string())) == 0;
}

bool StoreDevice::restore_from(const std::filesystem::path& file, std::filesystem::path new_folder) {
    // The folder changes before the run, since the runner takes the data folder and log name from
    // it. The run count carries on, so visits after a restore do not repeat earlier seeds.
    folder_ = std::move(new_folder);
    std::filesystem::create_directories(folder_);
    std::ofstream(folder_ / "oyunlab.toml") << "supervisor_codes = [\"Deneme\"]\n";
    const bool restored = run("restore " + quoted(file.string())) == 0;
    if (!restored && problem_.empty()) problem_ = "the copy could not be restored into " + folder_.string();
    return restored;
}

// The participant comes first in the event, record and consent texts, because the fleet reads the
// child as everything before the first bar. Each query opens the file anew, so the rows agree with
// each other only while no run is writing to the store.
StoreRows StoreDevice::rows() const {
    StoreRows rows;
    const auto file = folder_ / "prefs.sqlite3";
    // The fields the server keeps, as the device sends them (empty and NULL alike).
    each_row(
        file,
        "SELECT e.id, coalesce(s.participant, ''), e.session, e.play, e.game, e.kind, e.time_ms, "
        "coalesce(e.item, ''), coalesce(e.wall_time, ''), coalesce(e.stimulus, ''), coalesce(e.answer, '') "
        "FROM events e LEFT JOIN record_stamps s ON s.session = e.session",
        [&](std::int64_t number, const std::string& text) { rows.events[number] = text; });
    // Once settled, a record's revision is the one the server acknowledged; its span is its
    // events' first and last wall time, as sent.
    each_row(file,
             "SELECT s.session, s.participant || '|' || coalesce(a.revision, '') || '|' || "
             "coalesce((SELECT min(wall_time) FROM events WHERE session = s.session), '') || '|' || "
             "coalesce((SELECT max(wall_time) FROM events WHERE session = s.session), '') "
             "FROM record_stamps s LEFT JOIN record_acks a ON a.record = s.session WHERE s.participant <> ''",
             [&](std::int64_t number, const std::string& text) { rows.records[number] = text; });
    // The flag is written as t or f to match the text the check builds from PostgreSQL's boolean.
    each_row(file,
             "SELECT id, coalesce(participant, ''), accepted_at, text_version, "
             "CASE for_child WHEN 0 THEN 'f' ELSE 't' END FROM consents",
             [&](std::int64_t number, const std::string& text) { rows.consents[number] = text; });
    // The constant 0 fills the key column that the reader expects. Children known only from a
    // consent are included too, so a withdrawn one left there is noticed.
    each_row(file, "SELECT 0, participant FROM record_stamps UNION SELECT 0, participant FROM consents",
             [&](std::int64_t, const std::string& text) {
                 if (!text.empty()) rows.participants.insert(text);
             });
    // All identities are gathered, since the check looks up the server's rows by any of them.
    each_row(file, "SELECT 0, device_id FROM sync_identities",
             [&](std::int64_t, const std::string& text) { rows.device_ids.insert(text); });
    return rows;
}

}  // namespace sync_faults
