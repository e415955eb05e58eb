// A store that comes back in another state than the server knows it: an older copy put back
// over the live file (same path, same inode, so only the server can tell), put back twice,
// the whole folder put back, the folder moved to another machine, a copy that failed to sync
// many times or whose replies were lost. Through the real executables, every event, record
// and consent the store holds reaches the server exactly once with its content, under a new
// identity when the store is not the one the server knows; rows the server can only keep
// apart are quarantined, and no sync counts as clean while the server holds any of them.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/StudyDevice.h"
#include "support/LiveProcess.h"
#include "support/StudyServer.h"
#include "support/TempDir.h"

using study_tests::Device;
using testing_support::LiveProcess;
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

/// `times` syncs that each end without a reply (exit 5).
void syncs_without_reply(const Device& device, int times) {
    for (int attempt = 0; attempt < times; ++attempt) {
        const auto synced = device.sync();
        ASSERT_EQ(synced.exit_code, 5) << "attempt " << attempt << ": " << synced.errors;
    }
}

long long generation_of(const Device& device) {
    const std::string last = device.sql("SELECT last FROM numbers_given WHERE name = 'generation'");
    return last.empty() ? 0 : std::stoll(last);
}

int port_of(const StudyServer& server) {
    return std::stoi(server.url().substr(server.url().rfind(':') + 1));
}

/// The server's port taken by a listener that accepts every connection and closes it unanswered:
/// to the device, a request that may have been applied and whose reply was lost, as a 409 is
/// (it changes nothing on the server).
class SilentPort {
public:
    explicit SilentPort(int port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        const int on = 1;
        setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        listening_ = bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                     listen(socket_, 8) == 0;
        if (listening_)
            thread_ = std::thread([this] {
                for (int client; (client = accept(socket_, nullptr, nullptr)) >= 0;) close(client);
            });
    }
    ~SilentPort() {
        shutdown(socket_, SHUT_RDWR);
        if (thread_.joinable()) thread_.join();
        close(socket_);
    }
    bool listening() const { return listening_; }

private:
    int socket_;
    bool listening_ = false;
    std::thread thread_;
};

/// An older copy put back over the live store, then a visit while the server is away.
void put_back_and_play_offline(Device& device, StudyServer& server, const Paths& paths) {
    put_back_store(device, paths);
    ASSERT_NO_FATAL_FAILURE(play_offline(device, server, "Can"));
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
        {"the live store, its sync killed as the generation is raised",
         [](Device& device, StudyServer&, const Paths&) {
             ASSERT_NO_FATAL_FAILURE(device.play("Can", false));
             // The generation is committed before this line; the request may or may not go.
             LiveProcess killed({"sync", "--data-dir", device.data()});
             ASSERT_TRUE(killed.wait_for_line("sync: sending"));
             killed.send(SIGKILL);
             killed.wait();  // it may have finished first: either way the next sync is sound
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
        {"put back, 60 syncs found no server, played offline",
         [](Device& device, StudyServer& server, const Paths& paths) {
             put_back_store(device, paths);
             server.stop_server();
             ASSERT_NO_FATAL_FAILURE(syncs_without_reply(device, 60));
             ASSERT_NO_FATAL_FAILURE(device.play("Can", false));
             ASSERT_TRUE(server.start_server());
         },
         true},
        {"put back, played offline, 20 refusals whose replies were lost",
         [](Device& device, StudyServer& server, const Paths& paths) {
             ASSERT_NO_FATAL_FAILURE(put_back_and_play_offline(device, server, paths));
             const long long before = generation_of(device);
             server.stop_server();
             {
                 SilentPort silent(port_of(server));
                 ASSERT_TRUE(silent.listening());
                 ASSERT_NO_FATAL_FAILURE(syncs_without_reply(device, 20));
             }
             ASSERT_TRUE(server.start_server());
             // Each may have reached the server: none presents a generation again (the first may
             // present one the offline visit's syncs never got to send).
             EXPECT_GE(generation_of(device), before + 19);
         },
         true},
        {"put back, played offline, the new identity's first reply lost",
         [](Device& device, StudyServer& server, const Paths& paths) {
             ASSERT_NO_FATAL_FAILURE(put_back_and_play_offline(device, server, paths));
             const std::string old_identity = device.device_id();
             server.stop_server();
             ASSERT_TRUE(server.start_server({"OYUNLAB_SERVER_FAULT=kill-after-commit:1"}));
             const auto lost = device.sync();
             EXPECT_EQ(lost.exit_code, 5) << lost.errors;
             EXPECT_NE(device.device_id(), old_identity);
             server.stop_server();
             ASSERT_TRUE(server.start_server());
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

/// The store's first event changed after it was acknowledged, and sent again where the server
/// has not acknowledged it (a content the server can only keep apart, not refuse as a copy's).
void send_altered_first_event(Device& device, StudyServer& server, int by) {
    device.sql("UPDATE events SET time_ms = time_ms + " + std::to_string(by) +
               " WHERE id = (SELECT min(id) FROM events); UPDATE sync_identities SET event_watermark = 0");
    server.query("UPDATE devices SET event_watermark = 0");
}

// A row sent again with other content under the same key is kept apart on the server; the
// device shows, and exits on, how many such rows the server holds for it now: the same rows
// sent again count once, and when the team has cleared them the sync is clean again.
TEST_F(StudyRestore, TheDeviceShowsTheQuarantinedRowsTheServerHoldsNowAndIsCleanOnceTheyAreCleared) {
    Device device(dir.path() / "data");
    ASSERT_NO_FATAL_FAILURE(device.play("Ayşe"));
    ASSERT_EQ(device.enrol(server, server.enrolment_code()).exit_code, 0);
    ASSERT_NO_FATAL_FAILURE(sync_ok(device, "first"));
    send_altered_first_event(device, server, 1);

    const auto altered = device.sync();
    const auto later = device.sync();
    send_altered_first_event(device, server, 0);  // the same differing row once more
    const auto resent = device.sync();

    EXPECT_EQ(altered.exit_code, 10) << altered.errors;
    EXPECT_NE(altered.errors.find("holds 1 quarantined rows"), std::string::npos) << altered.errors;
    EXPECT_EQ(later.exit_code, 10) << later.errors;
    EXPECT_EQ(resent.exit_code, 10) << resent.errors;
    EXPECT_NE(resent.errors.find("holds 1 quarantined rows"), std::string::npos) << resent.errors;
    EXPECT_EQ(server.count("SELECT count(*) FROM quarantine"), 1);
    EXPECT_EQ(device.sql("SELECT failure FROM sync_outcome"), "quarantined\n");
    const auto screen = device.on_server_panel(
        {"until-text 60 SyncStatus Sunucu 1 satırı ayrı tuttu (içerik farklı): gönderim "
         "temiz değil.",
         "click CloseServerPanel",
         "until-text 60 EraseStatus son gönderim olmadı: sunucu içeriği farklı satırları "
         "ayrı tuttu, gönderim temiz değil"});
    EXPECT_EQ(screen.exit_code, 0) << screen.output << screen.errors;

    server.query("DELETE FROM quarantine");
    const auto cleared = device.sync();

    EXPECT_EQ(cleared.exit_code, 0) << cleared.errors;
    EXPECT_EQ(device.sql("SELECT quarantined || '|' || failure FROM sync_outcome"), "0|\n");
}

// A copy put back from before a quarantine goes on under a new identity, and still reports the
// rows the server keeps apart for the identity it replaces.
TEST_F(StudyRestore, ACopyFromBeforeAQuarantineReportsTheRowsOfTheIdentityItReplaces) {
    Device device(dir.path() / "data");
    ASSERT_NO_FATAL_FAILURE(device.play("Ayşe"));
    ASSERT_EQ(device.enrol(server, server.enrolment_code()).exit_code, 0);
    ASSERT_NO_FATAL_FAILURE(sync_ok(device, "first"));
    const std::string root = device.device_id();
    const Paths paths{dir.path() / "data", dir.path() / "saved.sqlite3", {}};
    device.sql("PRAGMA wal_checkpoint(TRUNCATE)");
    fs::copy_file(paths.folder / "prefs.sqlite3", paths.saved_store);
    send_altered_first_event(device, server, 1);
    ASSERT_EQ(device.sync().exit_code, 10);

    put_back_store(device, paths);
    const auto copy = device.sync();

    EXPECT_EQ(copy.exit_code, 10) << copy.errors;
    EXPECT_NE(copy.errors.find("holds 1 quarantined rows"), std::string::npos) << copy.errors;
    EXPECT_NE(device.device_id(), root);
}

// A generation is presented again after attempts that reached no server, and raised once per
// request that may have: failed syncs never carry a store past what the server has seen.
TEST_F(StudyRestore, SyncsThatReachNoServerDoNotRaiseTheGenerationAndAnEmptySyncRaisesItOnce) {
    Device device(dir.path() / "data");
    ASSERT_NO_FATAL_FAILURE(device.play("Ayşe"));
    ASSERT_EQ(device.enrol(server, server.enrolment_code()).exit_code, 0);
    ASSERT_NO_FATAL_FAILURE(sync_ok(device, "first"));
    const long long synced = generation_of(device);
    ASSERT_GT(synced, 0);

    server.stop_server();
    ASSERT_NO_FATAL_FAILURE(syncs_without_reply(device, 60));
    const long long offline = generation_of(device);
    ASSERT_TRUE(server.start_server());
    ASSERT_NO_FATAL_FAILURE(sync_ok(device, "with nothing to send"));

    EXPECT_EQ(offline, synced + 1);  // the first may be presented again, so it stands
    EXPECT_EQ(generation_of(device), synced + 1);
}

}  // namespace
