/*
 * Runs a device's data folder against a live study server and compares what both sides hold after
 * enrolment, sync, withdrawal, copying, restoring and failure. The usual path is play, enrol,
 * sync, then a comparison of the event numbers in the device's store with those the server keeps
 * for that device's identity. Tests on the fixture get their own server and temporary folder, and
 * the later ones build these themselves because they need a TLS server or more than one server.
 * Event numbers are compared as sets, which hide duplicates, so several tests also compare a plain
 * row count. Enrolment has to precede a sync, and IDs must be read before a step that may change
 * them.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "e2e/StudyDevice.h"
#include "platform/store/SqliteScript.h"
#include "support/LiveProcess.h"
#include "support/RunProcess.h"
#include "support/StudyServer.h"
#include "support/TempDir.h"

using study_tests::Device;
using study_tests::server_events;
using testing_support::LiveProcess;
using testing_support::ProcessResult;
using testing_support::run_oyunlab;
using testing_support::StudyServer;

namespace {

// GoogleTest builds a new fixture object for each test, so no rows, codes or enrolments carry over
// from one test to the next. A Device or LiveProcess declared in a test body is destroyed before
// these members, so the folder and the server outlive it.
class StudySync : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
    // server without checking it again.
    void SetUp() override { ASSERT_TRUE(server.ready()) << server.problem(); }

    StudyServer server;
    engine::TempDir dir{"oyunlab-study-sync"};
};

TEST_F(StudySync, AnEnrolledDeviceSendsEveryRowOnceWithoutNamesAndASecondSyncSendsNothingNew) {
    Device device(dir.path() / "data");
    // A fatal assertion inside a helper returns from that helper alone. The wrapper ends the test
    // too, so later steps do not run on a half-made store.
    ASSERT_NO_FATAL_FAILURE(device.play("Ayşe"));
    const auto enrolled = device.enrol(server, server.enrolment_code());
    ASSERT_EQ(enrolled.exit_code, 0) << enrolled.errors;
    // The output of sql() keeps its line end, which is why expected values here and below end in a
    // newline.
    EXPECT_EQ(device.sql("SELECT count(*) FROM sync_identities WHERE length(token) = 64"), "1\n");

    const auto first = device.sync();
    ASSERT_EQ(first.exit_code, 0) << first.errors;
    const std::string id = device.device_id();
    const auto local = device.event_numbers();
    ASSERT_FALSE(local.empty());
    // Both sides are sets of numbers, so this proves that none is missing or foreign but not that
    // none was stored twice. The row count at the end of the test covers that.
    EXPECT_EQ(server_events(server, id), local);
    EXPECT_EQ(server.count("SELECT count(*) FROM records WHERE device_id = '" + id + "'"), 1);
    // The events arrive as the device holds them, stimulus and answer codes included.
    EXPECT_EQ(server.query("SELECT number || '|' || kind || '|' || coalesce(stimulus, '') || '|' || "
                           "coalesce(answer, '') FROM events ORDER BY number"),
              device.events_as_rows());
    EXPECT_EQ(server.count("SELECT count(*) FROM consents WHERE device_id = '" + id + "'"), 1);
    // Only the pseudonymous ID leaves the device: no name, no information text.
    const auto rows = server.query("SELECT participant || ' ' || keys::text FROM records");
    // Must be fatal, because the checks below index the first row.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].find("Ayşe"), std::string::npos) << rows[0];
    EXPECT_EQ(rows[0].find("PlayerName"), std::string::npos) << rows[0];
    EXPECT_EQ(rows[0].find("bilgi"), std::string::npos) << rows[0];
    // The positive check gives the negative ones their weight: the text searched really is this
    // child's record, found by its pseudonymous ID.
    EXPECT_NE(rows[0].find(device.participants().at(0)), std::string::npos) << rows[0];

    const auto second = device.sync();
    ASSERT_EQ(second.exit_code, 0) << second.errors;
    // The second sync has to report empty work, not merely leave the server unchanged, so rows
    // that were sent again and dropped there would fail here.
    EXPECT_NE(second.errors.find("sending 0 events"), std::string::npos) << second.errors;
    // The space before the first 0 matters: without it "10 records" would match as well.
    EXPECT_NE(second.errors.find(" 0 records, 0 consents"), std::string::npos) << second.errors;
    EXPECT_EQ(server.count("SELECT count(*) FROM events"), static_cast<long long>(local.size()));
}

// Many events in one store, as a long day of plays leaves them: numbers 1..n of record 1.
void add_events(const Device& device, int count) {
    std::string error;
    // The recursion starts one above the highest id held, and LIMIT ends it after count rows in
    // total. With a highest id of 12 and a count of 5000 the new ids are 13 to 5012. The closing
    // UPDATE moves the number counter to the new maximum, so a later play does not hand out a
    // number that is already taken.
    const std::string script =
        "WITH RECURSIVE n(i) AS (SELECT (SELECT max(id) FROM events) + 1 UNION ALL SELECT i + 1 FROM n "
        "LIMIT " +
        std::to_string(count) +
        ") INSERT INTO events (id, play, session, game, kind, time_ms, item, x, y, wall_time, stimulus, "
        "answer) "
        "SELECT i, 1, 1, 'Shapes', 'right', i, 'Kare', 0.5, 0.5, '2027-01-03T09:00:00+03:00', "
        "'shape:square', "
        "'hole:square' FROM n; "
        "UPDATE numbers_given SET last = (SELECT max(id) FROM events) WHERE name = 'event';";
    ASSERT_TRUE(engine::run_sql_script(std::filesystem::path(device.data()) / "prefs.sqlite3", script, error))
        << error;
}

TEST_F(StudySync, ASyncKilledMidBatchSendsEveryEventExactlyOnceWhenItRunsAgain) {
    Device device(dir.path() / "data");
    ASSERT_NO_FATAL_FAILURE(device.play("Ayşe"));
    // At 2000 events a batch, 5000 added events need at least three batches, so a kill during the
    // second leaves one acknowledged, one in doubt and the rest unsent.
    ASSERT_NO_FATAL_FAILURE(add_events(device, 5000));
    ASSERT_EQ(device.enrol(server, server.enrolment_code()).exit_code, 0);
    {
        // The second batch is on its way (or in the server's transaction) when the kill comes.
        LiveProcess sync({"sync", "--data-dir", device.data()});
        // Waiting for the two lines in this order pins the kill between the first acknowledgement
        // and the end of the run. The range in the second line is half open: 2000 is excluded and
        // 4000 included.
        ASSERT_TRUE(sync.wait_for_line("acknowledged through event 2000"));
        ASSERT_TRUE(sync.wait_for_line("sending 2000 events (2000, 4000]"));
        // SIGKILL cannot be caught, so the client gets no chance to save or tidy anything. What
        // the next run knows is what was already in the store.
        sync.send(SIGKILL);
        EXPECT_EQ(sync.wait(), -1);
    }
    // The server may or may not have committed the second batch before the kill. The checks below
    // must hold either way, so a batch that is sent twice has to end up stored once.
    const auto again = device.sync();
    ASSERT_EQ(again.exit_code, 0) << again.errors;
    const auto local = device.event_numbers();
    EXPECT_GT(local.size(), 5000u);
    EXPECT_EQ(server_events(server, device.device_id()), local);
    EXPECT_EQ(server.count("SELECT count(*) FROM events"), static_cast<long long>(local.size()));
    // The watermark has to reach the highest number on the device, the last element of the ordered
    // set.
    EXPECT_EQ(server.count("SELECT max(event_watermark) FROM devices"), *local.rbegin());
    // The added events share this stimulus and answer, so exactly 5000 shows that none of them was
    // lost or doubled, apart from the totals.
    EXPECT_EQ(server.count(
                  "SELECT count(*) FROM events WHERE stimulus = 'shape:square' AND answer = 'hole:square'"),
              5000);
    EXPECT_EQ(server.count("SELECT count(*) FROM quarantine"), 0);
}

// The newest 250,000 numbers were given and erased (a withdrawal of the last children): the
// device vouches for them in steps the server takes, never in one range it would refuse.
TEST_F(StudySync, ALongTailOfErasedNumbersIsVouchedForInStepsTheServerTakes) {
    Device device(dir.path() / "data");
    ASSERT_NO_FATAL_FAILURE(device.play("Ayşe"));
    ASSERT_EQ(device.enrol(server, server.enrolment_code()).exit_code, 0);
    // Raises the counter without adding rows, as if the events had been recorded and then erased.
    // If the last number was 40 it becomes 250040, and 41 to 250040 have no row on the device.
    device.sql("UPDATE numbers_given SET last = last + 250000 WHERE name = 'event'");
    // stoll stops at the line end that follows the number.
    const long long given = std::stoll(device.sql("SELECT last FROM numbers_given WHERE name = 'event'"));

    const auto synced = device.sync();

    ASSERT_EQ(synced.exit_code, 0) << synced.errors;
    EXPECT_EQ(synced.errors.find("400"), std::string::npos) << synced.errors;
    // The watermark must pass the highest existing row and reach the last number given, which can
    // happen only if the device accounts for the empty numbers too.
    EXPECT_EQ(server.count("SELECT event_watermark FROM devices"), given);
    EXPECT_EQ(server_events(server, device.device_id()), device.event_numbers());
}

// Walks one device through its states in order: 4 before enrolment, 8 for an unencrypted address,
// 9 for a refused code, 5 without a network and 6 once revoked. The order matters, since 4 can be
// seen only before the enrolment and 6 only after it.
TEST_F(StudySync, EachReasonASyncStopsHasItsOwnExitCodeAndIsKeptForTheDataScreen) {
    Device device(dir.path() / "data");
    ASSERT_NO_FATAL_FAILURE(device.play("Ayşe"));
    EXPECT_EQ(device.sync().exit_code, 4) << "not enrolled";
    // The address is from a range reserved for documentation. Exit code 8 instead of the network's
    // 5 shows that the command objects to the scheme and does not just fail to connect.
    const auto plain = run_oyunlab(
        {"enrol", "--server", "http://192.0.2.1:8080", "--code", "ABC-DEF", "--data-dir", device.data()});
    EXPECT_EQ(plain.exit_code, 8) << plain.errors;
    EXPECT_NE(plain.errors.find("plain http"), std::string::npos) << plain.errors;
    EXPECT_EQ(device.enrol(server, "NOT-ACODE").exit_code, 9);
    ASSERT_EQ(device.enrol(server, server.enrolment_code()).exit_code, 0);

    server.stop_server();
    const auto offline = device.sync();
    EXPECT_EQ(offline.exit_code, 5) << offline.errors;
    EXPECT_EQ(device.sql("SELECT failure FROM sync_outcome"), "network\n");
    // The next sync succeeds without a new enrolment, so the server must keep its devices across a
    // stop and a start.
    ASSERT_TRUE(server.start_server());
    ASSERT_EQ(device.sync().exit_code, 0);
    // A successful sync blanks the stored failure, so the data screen does not go on showing an
    // old reason.
    EXPECT_EQ(device.sql("SELECT failure FROM sync_outcome"), "\n");

    const auto revoked = server.admin({"devices", "revoke", device.device_id()});
    ASSERT_EQ(revoked.exit_code, 0) << revoked.errors;
    const auto refused = device.sync();
    EXPECT_EQ(refused.exit_code, 6) << refused.errors;
    EXPECT_NE(refused.errors.find("401"), std::string::npos) << refused.errors;
    EXPECT_EQ(device.sql("SELECT failure FROM sync_outcome"), "revoked\n");
    // Revoked stays revoked until the device is enrolled again: no request at all.
    const auto later = device.sync();
    EXPECT_EQ(later.exit_code, 6);
    // With no "sending" line the run ended on the stored state, before it offered the server
    // anything.
    EXPECT_EQ(later.errors.find("sending"), std::string::npos) << later.errors;
}

// Too many wrong codes: the server makes the device wait; the command says so with its own
// exit code, the data screen in Turkish, and the right code works after the wait.
TEST_F(StudySync, GuessedEnrolmentCodesMakeTheDeviceWaitAndTheRightCodeWorksAfterIt) {
    Device device(dir.path() / "data");
    ASSERT_NO_FATAL_FAILURE(device.play("Ayşe"));
    // All five wrong codes still get the ordinary refusal, 9. The wait shows from the sixth
    // attempt on, even though that one carries a valid code.
    for (int attempt = 0; attempt < 5; ++attempt) ASSERT_EQ(device.enrol(server, "AAA-AAA").exit_code, 9);
    // The same code is used three times: twice during the wait and once after it. An attempt
    // turned away by the wait must therefore not use the code up.
    const std::string code = server.enrolment_code();

    const auto waiting = device.enrol(server, code);
    const auto screen = device.on_server_panel(
        {"type ServerAddress " + server.url(), "type EnrolmentCode " + code, "click ConnectToServer",
         "until-text 60 SyncStatus çok fazla yanlış kod denendi;"});
    // Moves the end of the wait into the past, so the test need not sleep through it. RETURNING
    // makes the UPDATE yield rows, as a SELECT does.
    server.query("UPDATE enrol_waits SET wait_until = now() - interval '1 second' RETURNING 1");
    const auto after_wait = device.enrol(server, code);

    EXPECT_EQ(waiting.exit_code, 11) << waiting.errors;
    EXPECT_NE(waiting.errors.find("too many wrong codes"), std::string::npos) << waiting.errors;
    // The wait counts down from 60, so a loaded machine may see it a few seconds in.
    std::smatch seconds;
    // Fatal, because stoi throws on an empty group. The match points into waiting.errors, so that
    // string has to outlive it.
    ASSERT_TRUE(std::regex_search(waiting.errors, seconds, std::regex("for ([0-9]+) seconds"))) << waiting.errors;
    EXPECT_GE(std::stoi(seconds[1]), 1);
    EXPECT_LE(std::stoi(seconds[1]), 60);
    EXPECT_EQ(screen.exit_code, 0) << screen.output << screen.errors;
    ASSERT_EQ(after_wait.exit_code, 0) << after_wait.errors;
    EXPECT_EQ(device.sync().exit_code, 0);
}

TEST_F(StudySync, AWithdrawalOnTheDeviceReachesTheServerAheadOfTheChildsUnsentRows) {
    Device device(dir.path() / "data");
    ASSERT_NO_FATAL_FAILURE(device.play("Ayşe"));
    ASSERT_EQ(device.enrol(server, server.enrolment_code()).exit_code, 0);
    ASSERT_EQ(device.sync().exit_code, 0);
    ASSERT_NO_FATAL_FAILURE(device.play("Mert", false));
    // Read before the withdrawals, because the server checks at the end still need both IDs.
    const auto children = device.participants();
    ASSERT_EQ(children.size(), 2u);
    // Ayşe's rows are on the server; Mert's never left the device.
    for (const auto& child : children) {
        const auto withdrawn = run_oyunlab({"withdraw", "--participant", child, "--data-dir", device.data()});
        ASSERT_EQ(withdrawn.exit_code, 0) << withdrawn.errors;
    }
    const auto synced = device.sync();
    ASSERT_EQ(synced.exit_code, 0) << synced.errors;
    // Both withdrawals are sent, also the one for the child of whom the server has no rows yet.
    EXPECT_NE(synced.errors.find("2 withdrawals"), std::string::npos) << synced.errors;
    for (const auto& child : children) {
        for (const char* table : {"events", "records", "consents"})
            EXPECT_EQ(server.count(std::string("SELECT count(*) FROM ") + table + " WHERE participant = '" +
                                   child + "'"),
                      0)
                << table << " of " << child;
        // The withdrawal itself stays on the server as one row per child, while the child's data
        // is gone from the three tables above.
        EXPECT_EQ(server.count("SELECT count(*) FROM withdrawals WHERE participant = '" + child + "'"), 1);
    }
    // The queue on the device is empty once the server has taken the withdrawals, so the next sync
    // does not repeat them.
    EXPECT_EQ(device.sql("SELECT count(*) FROM outgoing_withdrawals"), "0\n");
}

TEST_F(StudySync, TheTeamsWithdrawalErasesTheChildOnTheDeviceAtItsNextSyncWithAReceipt) {
    Device device(dir.path() / "data");
    ASSERT_NO_FATAL_FAILURE(device.play("Ayşe"));
    ASSERT_NO_FATAL_FAILURE(device.play("Mert", false));
    ASSERT_EQ(device.enrol(server, server.enrolment_code()).exit_code, 0);
    ASSERT_EQ(device.sync().exit_code, 0);
    const auto children = device.participants();
    ASSERT_EQ(children.size(), 2u);

    // The withdrawal is made on the server alone; the device learns of it when it next syncs.
    const auto withdrawn = server.admin({"withdraw", children[0]});
    ASSERT_EQ(withdrawn.exit_code, 0) << withdrawn.errors;
    const auto synced = device.sync();
    ASSERT_EQ(synced.exit_code, 0) << synced.errors;
    EXPECT_EQ(device.participants(), std::vector<std::string>{children[1]});
    EXPECT_EQ(device.sql("SELECT count(*) FROM record_stamps WHERE participant = '" + children[0] + "'"),
              "0\n");
    // The join ties the receipt to this child's withdrawal, so a receipt for some other one would
    // not count.
    EXPECT_EQ(server.count(
                  "SELECT count(*) FROM withdrawal_receipts r JOIN withdrawals w ON w.id = r.withdrawal_id "
                  "WHERE r.held AND w.participant = '" +
                  children[0] + "'"),
              1);
    EXPECT_EQ(server.count("SELECT count(*) FROM events WHERE participant = '" + children[1] + "'"),
              server.count("SELECT count(*) FROM events"));
    // Without this the comparison above would also pass with 0 on both sides, if the other child's
    // events had been erased as well.
    EXPECT_GT(server.count("SELECT count(*) FROM events"), 0);
}

TEST_F(StudySync, TheRunningGameRunsTheTeamsWithdrawalOnItsMainThreadAndSendsTheReceipt) {
    Device device(dir.path() / "data");
    ASSERT_NO_FATAL_FAILURE(device.play("Ayşe"));
    ASSERT_NO_FATAL_FAILURE(device.play("Mert", false));
    ASSERT_EQ(device.enrol(server, server.enrolment_code()).exit_code, 0);
    ASSERT_EQ(device.sync().exit_code, 0);
    const auto children = device.participants();
    ASSERT_EQ(children.size(), 2u);
    ASSERT_EQ(server.admin({"withdraw", children[1]}).exit_code, 0);

    LiveProcess game({"--headless", "--data-dir", device.data()});
    ASSERT_TRUE(game.wait_for_line("sync: ran the study's withdrawal"));
    // The first line tells that the erasure ran, the second that the server has acknowledged what
    // followed. Ending the game between the two could lose the receipt that is checked below.
    ASSERT_TRUE(game.wait_for_line("sync: everything is acknowledged"));
    game.send(SIGTERM);
    // The process must be gone before its store is read. Exit code 0 shows that SIGTERM led to an
    // orderly quit.
    ASSERT_EQ(game.wait(), 0) << game.output();
    EXPECT_EQ(device.participants(), std::vector<std::string>{children[0]});
    EXPECT_EQ(server.count("SELECT count(*) FROM withdrawal_receipts WHERE held"), 1);
}

// The network returns while the game waits out its backoff: the probe sees the server again
// and the sync runs at once. The backoff is made an hour long, so only the probe can start it.
TEST_F(StudySync, TheRunningGameSyncsAsSoonAsTheServerCanBeReachedAgain) {
    Device device(dir.path() / "data");
    ASSERT_NO_FATAL_FAILURE(device.play("Ayşe"));
    ASSERT_EQ(device.enrol(server, server.enrolment_code()).exit_code, 0);
    server.stop_server();
    // A child process takes its environment at its start, so the variable is set just before the
    // game is launched and removed right after, which keeps it from programs started later. 3600
    // seconds is the hour named above.
    setenv("OYUNLAB_SYNC_RETRY_FLOOR", "3600", 1);
    LiveProcess game({"--headless", "--data-dir", device.data()});
    unsetenv("OYUNLAB_SYNC_RETRY_FLOOR");
    ASSERT_TRUE(game.wait_for_line("sync: no reply from the server")) << game.output();
    // The count still works here because stopping the server leaves its database running.
    EXPECT_EQ(server.count("SELECT count(*) FROM events"), 0);

    ASSERT_TRUE(server.start_server());
    ASSERT_TRUE(game.wait_for_line("sync: the server can be reached again")) << game.output();
    ASSERT_TRUE(game.wait_for_line("sync: everything is acknowledged")) << game.output();
    game.send(SIGTERM);
    ASSERT_EQ(game.wait(), 0) << game.output();
    EXPECT_EQ(server_events(server, device.device_id()), device.event_numbers());
}

TEST_F(StudySync, AStoreCopiedToAnotherFolderSyncsUnderANewIdentityAndItsNewRowsCollideWithNone) {
    Device original(dir.path() / "data");
    ASSERT_NO_FATAL_FAILURE(original.play("Ayşe"));
    ASSERT_EQ(original.enrol(server, server.enrolment_code()).exit_code, 0);
    ASSERT_EQ(original.sync().exit_code, 0);
    const std::string first_id = original.device_id();
    const auto sent = original.event_numbers();

    // Copies the whole folder, so the copy begins with the original's identity, its rows and its
    // number counter.
    std::filesystem::copy(dir.path() / "data", dir.path() / "copy", std::filesystem::copy_options::recursive);
    std::filesystem::remove(dir.path() / "copy" / "oyunlab.lock");
    Device copy(dir.path() / "copy");
    ASSERT_NO_FATAL_FAILURE(copy.play("Mert", false));
    // Both stores now play on from the same last number. If it was 40, each gives out 41 to a
    // different event, which is the clash that the new identity has to prevent.
    ASSERT_NO_FATAL_FAILURE(original.play("Can", false));

    const auto copied = copy.sync();
    ASSERT_EQ(copied.exit_code, 0) << copied.errors;
    // The game's own sync (at its start) may have seen the copy first: the log says so.
    std::ifstream log_file(dir.path() / "copy" / "oyunlab.log");
    // The extra parentheses around the first argument stop the line from being parsed as a
    // function declaration.
    const std::string log((std::istreambuf_iterator<char>(log_file)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("this store was copied"), std::string::npos) << log;
    const std::string second_id = copy.device_id();
    EXPECT_NE(second_id, first_id);
    ASSERT_EQ(original.sync().exit_code, 0);
    // The original keeps its identity, so the copy is the one that changes.
    EXPECT_EQ(original.device_id(), first_id);

    // Each store's rows under its own identity, every one of them once.
    std::set<long long> copy_new;
    // The copy also holds the rows it inherited, which the server already has under the first
    // identity. If 1 to 40 were sent before and the copy added 41 to 60, the second identity must
    // own 41 to 60 alone.
    for (long long number : copy.event_numbers())
        if (!sent.contains(number)) copy_new.insert(number);
    ASSERT_FALSE(copy_new.empty());
    EXPECT_EQ(server_events(server, second_id), copy_new);
    EXPECT_EQ(server_events(server, first_id), original.event_numbers());
    // The new device row names the one it came from, so the link between the two identities is
    // kept.
    EXPECT_EQ(server.count("SELECT count(*) FROM devices WHERE replaces = '" + first_id + "'"), 1);
    // The copy's first new numbers are the original's next ones too: under one identity
    // they would have met as rows of differing content.
    EXPECT_EQ(server.count("SELECT count(*) FROM quarantine"), 0);
}

TEST_F(StudySync, AnOlderCopyPutBackInPlaceGoesOnUnderANewIdentityAboveTheServersNumbers) {
    Device device(dir.path() / "data");
    ASSERT_NO_FATAL_FAILURE(device.play("Ayşe"));
    ASSERT_EQ(device.enrol(server, server.enrolment_code()).exit_code, 0);
    ASSERT_EQ(device.sync().exit_code, 0);
    const auto store = std::filesystem::path(device.data()) / "prefs.sqlite3";
    const auto backup = dir.path() / "backup.sqlite3";
    // In WAL mode recent rows may sit in a separate file. The checkpoint moves them into the main
    // file and empties the log, without which copying that one file could miss them.
    device.sql("PRAGMA wal_checkpoint(TRUNCATE)");
    std::filesystem::copy_file(store, backup);
    ASSERT_NO_FATAL_FAILURE(device.play("Mert", false));
    // This sync takes the server beyond the backup's last number, and that gap is what later gives
    // the restored store away.
    ASSERT_EQ(device.sync().exit_code, 0);
    const std::string first_id = device.device_id();
    const auto before = server_events(server, first_id);

    // The backup's bytes over the store, same file (same inode): only the server can tell.
    device.sql("PRAGMA wal_checkpoint(TRUNCATE)");
    // The log has to be empty here as well, or its leftover pages could be applied on top of the
    // older bytes.
    std::filesystem::copy_file(backup, store, std::filesystem::copy_options::overwrite_existing);
    const auto restored = device.sync();
    ASSERT_EQ(restored.exit_code, 0) << restored.errors;
    EXPECT_NE(restored.errors.find("this store was restored"), std::string::npos) << restored.errors;
    const std::string second_id = device.device_id();
    EXPECT_NE(second_id, first_id);

    ASSERT_NO_FATAL_FAILURE(device.play("Can", false));
    ASSERT_EQ(device.sync().exit_code, 0);
    EXPECT_EQ(server_events(server, first_id), before) << "the old identity's rows stay as they were";
    const auto fresh = server_events(server, second_id);
    ASSERT_FALSE(fresh.empty());
    // Compares the lowest new number with the highest old one. With a backup at 40 and a server at
    // 60, counting on from 41 would fail; 61 or more passes.
    EXPECT_GT(*fresh.begin(), *before.rbegin()) << "above every number the server held";
    EXPECT_EQ(server.count("SELECT count(*) FROM quarantine"), 0);
}

TEST_F(StudySync, TheDataScreenEnrolsWithATypedCodeAndSaysWhyASyncFailed) {
    Device device(dir.path() / "data");
    ASSERT_NO_FATAL_FAILURE(device.play("Ayşe"));
    // The last step waits until the screen reports nothing unsent, so the sync after the enrolment
    // is finished when the event numbers are compared.
    const auto enrolled = device.on_server_panel(
        {"type ServerAddress " + server.url(), "type EnrolmentCode " + server.enrolment_code(),
         "click ConnectToServer", "until-text 60 SyncStatus Gönderilmemiş: 0 kayıt, 0 olay"});
    ASSERT_EQ(enrolled.exit_code, 0) << enrolled.output << enrolled.errors;
    EXPECT_EQ(server_events(server, device.device_id()), device.event_numbers());

    server.stop_server();
    // The reason must show in two places: in the server panel, and on the data screen behind it
    // after the panel is closed.
    const auto offline =
        device.on_server_panel({"until-text 60 SyncStatus ağ bağlantısı yok", "click CloseServerPanel",
                                "until-text 60 EraseStatus son gönderim olmadı: ağ bağlantısı yok"});
    EXPECT_EQ(offline.exit_code, 0) << offline.output;
    ASSERT_TRUE(server.start_server());
    // The device is not told of the revocation; it finds out through the sync of the next run.
    ASSERT_EQ(server.admin({"devices", "revoke", device.device_id()}).exit_code, 0);
    const auto revoked = device.on_server_panel({"until-text 60 SyncStatus cihaz bağlantısı kaldırıldı"});
    EXPECT_EQ(revoked.exit_code, 0) << revoked.output;
}

TEST_F(StudySync, TheGameQuitsAtOnceWhileItsSyncWaitsForAServerThatNeverAnswers) {
    Device device(dir.path() / "data");
    ASSERT_NO_FATAL_FAILURE(device.play("Ayşe"));
    ASSERT_EQ(device.enrol(server, server.enrolment_code()).exit_code, 0);
    // A listening socket that never answers: the connection opens, no reply ever comes.
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port was left at zero, so the system picks a free one, and getsockname below reads which
    // it was.
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The system completes connections for a listening socket up to the backlog, so the client
    // connects although nothing calls accept.
    ASSERT_EQ(listen(silent, 16), 0);
    socklen_t size = sizeof address;
    getsockname(silent, reinterpret_cast<sockaddr*>(&address), &size);
    // Points the stored identity at the silent socket. The enrolment had to be made with the real
    // server first.
    device.sql("UPDATE sync_identities SET server = 'http://127.0.0.1:" +
               std::to_string(ntohs(address.sin_port)) + "'");

    LiveProcess game({"--headless", "--data-dir", device.data()});
    // Quitting earlier could end the game before its request was under way, and the test would
    // prove nothing.
    ASSERT_TRUE(game.wait_for_line("sync: sending"));
    game.send(SIGTERM);
    // The request's own deadline is 60 s: a quit that waited for it would pass this limit.
    EXPECT_EQ(game.wait(45), 0) << game.output();
    EXPECT_TRUE(game.has_line("sync: stopped as the game quits")) << game.output();
    EXPECT_EQ(device.sql("SELECT count(*) FROM sync_outcome WHERE failure <> ''"), "0\n")
        << "a quit is no failure";
    // Closed only after the game has ended, as closing it earlier would break the connection and
    // end the wait it is meant to cause.
    close(silent);
}

/// A loopback server that answers every request "503 Service Unavailable" until it ends.
class AnswersUnavailable {
public:
    // Binds and listens before the thread starts, so url() is valid once the constructor returns
    // and early connections queue until accept takes them. The thread holds this object's address,
    // so the object must stay where it is while the thread runs.
    AnswersUnavailable() {
        socket_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(socket_, 16);
        socklen_t size = sizeof address;
        getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            // Serves one connection at a time and ends when accept returns a negative value, which
            // the destructor brings about.
            for (int client; (client = accept(socket_, nullptr, nullptr)) >= 0;) {
                char request[4096];
                // A single read is enough because the reply does not depend on what was asked.
                [[maybe_unused]] const auto got = read(client, request, sizeof request);
                const std::string body = R"({"error":"database_unavailable"})";
                const std::string reply =
                    "HTTP/1.1 503 Service Unavailable\r\nContent-Type: application/json\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
                [[maybe_unused]] const auto sent = write(client, reply.data(), reply.size());
                close(client);
            }
        });
    }
    // The order matters: shutdown wakes the thread blocked in accept, which close alone need not
    // do, and join then waits for it. Destroying a thread that is still joinable would end the
    // whole program.
    ~AnswersUnavailable() {
        shutdown(socket_, SHUT_RDWR);
        close(socket_);
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

private:
    int socket_ = -1, port_ = 0;
    std::thread thread_;
};

// Every way an enrolment typed on the data screen fails is said there in Turkish alone; the
// English message is the log's and the command line's.
TEST(StudySyncScreen, EachEnrolmentFailureIsSaidOnTheDataScreenInTurkishOnly) {
    StudyServer plain, tls(true);
    ASSERT_TRUE(plain.ready()) << plain.problem();
    ASSERT_TRUE(tls.ready()) << tls.problem();
    AnswersUnavailable unavailable;
    engine::TempDir dir{"oyunlab-enrol-screen"};
    Device device(dir.path() / "data");
    ASSERT_NO_FATAL_FAILURE(device.play("Ayşe"));
    // The field why labels a failure, and screen is the reason expected after the fixed opening
    // words. The loop adds the full stop.
    struct Case {
        const char* why;
        std::string server, code, screen;
    };
    // Each row is built to fail for one reason. The certificate row carries a valid code, for
    // example, so the code cannot be what is refused.
    const std::vector<Case> cases = {
        {"no reply", "http://127.0.0.1:1", "ABC-DEF",
         "sunucudan yanıt yok; adresi ve ağ bağlantısını denetleyin"},
        {"plain http to another machine", "http://192.0.2.1:8080", "ABC-DEF",
         "sunucu adresi güvenli değil (https:// ile başlamalı)"},
        {"no https at all", "ftp://127.0.0.1", "ABC-DEF",
         "sunucu adresi güvenli değil (https:// ile başlamalı)"},
        {"an unknown code", plain.url(), "NOT-ACODE",
         "bağlantı kodu geçersiz, süresi dolmuş ya da kullanılmış"},
        {"a certificate not trusted", tls.url(), tls.enrolment_code(), "sunucunun sertifikası doğrulanamadı"},
        {"the server unavailable", unavailable.url(), "ABC-DEF",
         "sunucu hatası; biraz sonra yeniden deneyin"},
    };
    // One device goes through all the rows, so the check for an empty ID also makes sure that the
    // next row starts unenrolled.
    for (const Case& c : cases) {
        const auto run = device.on_server_panel(
            {"type ServerAddress " + c.server, "type EnrolmentCode " + c.code, "click ConnectToServer",
             "until-text 60 SyncStatus Sunucuya bağlanılamadı: " + c.screen + "."});
        EXPECT_EQ(run.exit_code, 0) << c.why << ": " << run.output << run.errors;
        EXPECT_EQ(device.device_id(), "") << c.why;
    }
    // The runs share this data folder, so the log read once at the end covers the failures of
    // several rows.
    std::ifstream log_file(std::filesystem::path(device.data()) / "oyunlab.log");
    const std::string log((std::istreambuf_iterator<char>(log_file)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("sync: no enrolment: no reply from the server http://127.0.0.1:1"), std::string::npos)
        << log;
    EXPECT_NE(log.find("sync: the server refused the enrolment code"), std::string::npos) << log;
}

TEST(StudySyncTls, ADeviceTrustsTheStudyServersCertificateOnlyThroughItsCaFile) {
    StudyServer server(true);
    ASSERT_TRUE(server.ready()) << server.problem();
    engine::TempDir dir{"oyunlab-study-tls"};
    Device device(dir.path() / "data");
    ASSERT_NO_FATAL_FAILURE(device.play("Ayşe"));
    // The same code is used before and after the certificate is trusted, so the failed attempt
    // must not use it up.
    const std::string code = server.enrolment_code(2);

    const auto untrusted = device.enrol(server, code);
    EXPECT_EQ(untrusted.exit_code, 5) << untrusted.errors;
    EXPECT_NE(untrusted.errors.find("certificate this device does not trust"), std::string::npos)
        << untrusted.errors;
    EXPECT_EQ(device.device_id(), "") << "nothing was kept";

    // Append mode keeps settings that are already in the file. The temporary stream closes at the
    // end of the statement, so the line is on disk before the next program reads it.
    std::ofstream(dir.path() / "data" / "oyunlab.toml", std::ios::app)
        << "sync_ca_file = \"" << server.cert_file() << "\"\n";
    ASSERT_EQ(device.enrol(server, code).exit_code, 0);
    const auto synced = device.sync();
    ASSERT_EQ(synced.exit_code, 0) << synced.errors;
    EXPECT_EQ(server_events(server, device.device_id()), device.event_numbers());
}

}  // namespace
