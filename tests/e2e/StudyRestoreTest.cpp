// A store that comes back in another state than the server knows it: an older copy put back
// over the live file (same path, same inode, so only the server can tell), put back twice,
// the whole folder put back, the folder moved to another machine. Through the real
// executables, every event, record and consent the store holds reaches the server exactly
// once with its content, under a new identity when the store is not the one the server
// knows; rows that differ from the stored ones under the same key are quarantined, and then
// no sync counts as clean.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/StudyDevice.h"
#include "support/StudyServer.h"
#include "support/TempDir.h"

using study_tests::Device;
using testing_support::StudyServer;

namespace {

namespace fs = std::filesystem;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

/// Every event, record and consent of the store, one content line each.
std::vector<std::string> store_rows(const Device& device) {
    return lines_of(device.sql(
        "SELECT 'event|' || e.id || '|' || e.play || '|' || e.kind || '|' || e.time_ms || '|' || "
        "coalesce(e.wall_time, '') || '|' || coalesce(e.stimulus, '') || '|' || coalesce(e.answer, '') || "
        "'|' "
        "|| coalesce(s.participant, '') FROM events e LEFT JOIN record_stamps s ON s.session = e.session; "
        "SELECT 'record|' || s.session || '|' || s.participant || '|' || coalesce((SELECT min(wall_time) "
        "FROM "
        "events WHERE session = s.session), '') FROM record_stamps s WHERE s.participant <> ''; "
        "SELECT 'consent|' || id || '|' || participant || '|' || accepted_at || '|' || text_version FROM "
        "consents"));
}

/// The identity a store enrolled as and every identity that replaced it, as SQL.
std::string family(const std::string& root) {
    return "(WITH RECURSIVE f (id) AS (SELECT '" + root +
           "'::text UNION SELECT d.id FROM devices d JOIN f ON d.replaces = f.id) SELECT id FROM f)";
}

/// The server's rows of those identities, as store_rows() writes them.
std::vector<std::string> server_rows(StudyServer& server, const std::string& root) {
    const std::string of = " WHERE device_id IN " + family(root);
    std::vector<std::string> rows = server.query(
        "SELECT 'event|' || number || '|' || play || '|' || kind || '|' || time_ms || '|' || "
        "coalesce(wall_time, '') || '|' || coalesce(stimulus, '') || '|' || coalesce(answer, '') || '|' || "
        "coalesce(participant, '') FROM events" +
        of);
    for (const std::string& row :
         server.query("SELECT 'record|' || record || '|' || coalesce(participant, '') || '|' || "
                      "coalesce(started_at, '') FROM records" +
                      of))
        rows.push_back(row);
    for (const std::string& row :
         server.query("SELECT 'consent|' || number || '|' || coalesce(participant, '') || '|' || accepted_at "
                      "|| '|' || text_version FROM consents" +
                      of))
        rows.push_back(row);
    return rows;
}

/// Each of the store's rows on the server once (none lost, none doubled), and no row of the
/// server twice.
void expect_each_row_once(const Device& device, StudyServer& server, const std::string& root,
                          const std::string& name) {
    std::map<std::string, int> held;
    for (const std::string& row : server_rows(server, root)) ++held[row];
    for (const auto& [row, times] : held) EXPECT_EQ(times, 1) << name << ": doubled on the server: " << row;
    const auto local = store_rows(device);
    ASSERT_FALSE(local.empty()) << name;
    for (const std::string& row : local)
        EXPECT_EQ(held.count(row), 1u) << name << ": not on the server with its content: " << row;
    EXPECT_EQ(server.count("SELECT count(*) FROM quarantine WHERE device_id IN " + family(root)), 0) << name;
}

/// What a case does to the device and its folder after the first two synced visits.
struct Paths {
    fs::path folder, saved_store, saved_folder;
};

struct RestoreCase {
    std::string name;
    std::function<void(Device&, StudyServer&, const Paths&)> act;
    bool new_identity;
};

void put_back_store(Device& device, const Paths& paths) {
    device.sql("PRAGMA wal_checkpoint(TRUNCATE)");
    // Over the live file (cp, not mv): the same inode, the fingerprint sees nothing.
    fs::copy_file(paths.saved_store, paths.folder / "prefs.sqlite3", fs::copy_options::overwrite_existing);
}

void put_back_folder(Device& device, const Paths& paths) {
    device.sql("PRAGMA wal_checkpoint(TRUNCATE)");
    for (const auto& entry : fs::directory_iterator(paths.saved_folder))
        if (entry.is_regular_file())
            fs::copy_file(entry.path(), paths.folder / entry.path().filename(),
                          fs::copy_options::overwrite_existing);
}

/// A visit the server does not hear of: the game's own syncs find no server.
void play_offline(Device& device, StudyServer& server, const std::string& name) {
    server.stop_server();
    ASSERT_NO_FATAL_FAILURE(device.play(name, false));
    ASSERT_TRUE(server.start_server());
}

void sync_ok(const Device& device, const std::string& name) {
    const auto synced = device.sync();
    ASSERT_EQ(synced.exit_code, 0) << name << ": " << synced.errors;
}

class StudyRestore : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.ready()) << server.problem(); }

    StudyServer server;
    engine::TempDir dir{"oyunlab-study-restore"};
};

TEST_F(StudyRestore, EveryRowOfAStoreThatComesBackReachesTheServerOnceWithItsContent) {
    const std::vector<RestoreCase> cases = {
        {"the usual case, no copy",
         [](Device& device, StudyServer&, const Paths&) {
             ASSERT_NO_FATAL_FAILURE(device.play("Can", false));
         },
         false},
        {"put back and played before its first sync",
         [](Device& device, StudyServer& server, const Paths& paths) {
             put_back_store(device, paths);
             ASSERT_NO_FATAL_FAILURE(play_offline(device, server, "Can"));
         },
         true},
        {"put back and not played",
         [](Device& device, StudyServer&, const Paths& paths) { put_back_store(device, paths); }, true},
        {"put back twice",
         [](Device& device, StudyServer& server, const Paths& paths) {
             put_back_store(device, paths);
             ASSERT_NO_FATAL_FAILURE(play_offline(device, server, "Can"));
             ASSERT_NO_FATAL_FAILURE(sync_ok(device, "the first put-back"));
             ASSERT_NO_FATAL_FAILURE(device.play("Deniz", false));
             ASSERT_NO_FATAL_FAILURE(sync_ok(device, "after the first put-back"));
             put_back_store(device, paths);
             ASSERT_NO_FATAL_FAILURE(play_offline(device, server, "Ece"));
         },
         true},
        {"the whole folder put back",
         [](Device& device, StudyServer& server, const Paths& paths) {
             put_back_folder(device, paths);
             ASSERT_NO_FATAL_FAILURE(play_offline(device, server, "Can"));
         },
         true},
        {"the folder moved to another machine",
         [](Device& device, StudyServer& server, const Paths&) {
             setenv("OYUNLAB_MACHINE_ID", "another-machine", 1);
             ASSERT_NO_FATAL_FAILURE(play_offline(device, server, "Can"));
         },
         true},
    };
    int index = 0;
    for (const RestoreCase& entry : cases) {
        SCOPED_TRACE(entry.name);
        const Paths paths{dir.path() / ("data" + std::to_string(index)),
                          dir.path() / ("saved" + std::to_string(index) + ".sqlite3"),
                          dir.path() / ("saved" + std::to_string(index))};
        ++index;
        Device device(paths.folder);
        ASSERT_NO_FATAL_FAILURE(device.play("Ayşe"));
        ASSERT_EQ(device.enrol(server, server.enrolment_code()).exit_code, 0);
        ASSERT_NO_FATAL_FAILURE(sync_ok(device, entry.name));
        const std::string root = device.device_id();
        device.sql("PRAGMA wal_checkpoint(TRUNCATE)");
        fs::copy_file(paths.folder / "prefs.sqlite3", paths.saved_store);
        fs::copy(paths.folder, paths.saved_folder);
        ASSERT_NO_FATAL_FAILURE(device.play("Mert", false));
        ASSERT_NO_FATAL_FAILURE(sync_ok(device, entry.name));

        entry.act(device, server, paths);
        const auto synced = device.sync();

        ASSERT_EQ(synced.exit_code, 0) << entry.name << ": " << synced.errors;
        EXPECT_EQ(device.device_id() != root, entry.new_identity) << entry.name;
        ASSERT_NO_FATAL_FAILURE(expect_each_row_once(device, server, root, entry.name));
        // Nothing is left to send: the next sync says so and sends nothing.
        const auto again = device.sync();
        EXPECT_EQ(again.exit_code, 0) << entry.name << ": " << again.errors;
        EXPECT_NE(again.errors.find("sending 0 events"), std::string::npos)
            << entry.name << ": " << again.errors;
        unsetenv("OYUNLAB_MACHINE_ID");
    }
}

// A row sent again with other content under the same key is kept apart on the server, and
// from then on no sync of that store counts as clean: the command says so with its exit code,
// the data screen in Turkish.
TEST_F(StudyRestore, AQuarantinedRowMakesEverySyncFailAndTheDataScreenSaysSo) {
    Device device(dir.path() / "data");
    ASSERT_NO_FATAL_FAILURE(device.play("Ayşe"));
    ASSERT_EQ(device.enrol(server, server.enrolment_code()).exit_code, 0);
    ASSERT_NO_FATAL_FAILURE(sync_ok(device, "first"));
    // The store's first event changed after it was acknowledged, and sent again.
    device.sql(
        "UPDATE events SET time_ms = time_ms + 1 WHERE id = (SELECT min(id) FROM events); "
        "UPDATE sync_identities SET event_watermark = 0");

    const auto altered = device.sync();
    const auto later = device.sync();

    EXPECT_EQ(altered.exit_code, 10) << altered.errors;
    EXPECT_NE(altered.errors.find("quarantined 1 rows"), std::string::npos) << altered.errors;
    EXPECT_EQ(later.exit_code, 10) << later.errors;
    EXPECT_EQ(server.count("SELECT count(*) FROM quarantine"), 1);
    EXPECT_EQ(device.sql("SELECT failure FROM sync_outcome"), "quarantined\n");
    const auto screen = device.on_server_panel(
        {"until-text 60 SyncStatus Sunucu 1 satırı ayrı tuttu (içerik farklı): gönderim "
         "temiz değil.",
         "click CloseServerPanel",
         "until-text 60 EraseStatus son gönderim olmadı: sunucu içeriği farklı satırları "
         "ayrı tuttu, gönderim temiz değil"});
    EXPECT_EQ(screen.exit_code, 0) << screen.output << screen.errors;
}

}  // namespace
