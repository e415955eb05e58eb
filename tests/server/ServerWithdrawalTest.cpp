// Withdrawals both ways through the real server: a child withdrawn stays gone whatever is
// resent, and a withdrawal made by the research team reaches every device.
#include <gtest/gtest.h>

#include <future>

#include "ServerHarness.h"

namespace server_tests {
namespace {

// Starts a server process on a database of its own, with one study and two enrolled devices, and
// checks what a withdrawal deletes, blocks and announces. Withdrawals enter by two ways: in a
// device's sync body, or through the withdraw command, which works on the database beside the
// running server. Their effect is read from the sync replies, from the list the withdrawals
// command prints, and from SQL counts. Where a pending list or a reply is meant to show a stage,
// it is captured at that point and checked later, so the order of the syncs matters.
class ServerWithdrawal : public ::testing::Test {
protected:
    void SetUp() override {
        study_ = make_study_site(database_);
        server_ = std::make_unique<ServerProcess>(database_.url());
        ASSERT_TRUE(server_->running()) << server_->output();
        client_ = server_->client();
        first_ = enrol(*client_, study_.code, "tablet 1");
        second_ = enrol(*client_, study_.code, "tablet 2");
        ASSERT_FALSE(second_.token.empty());
    }

    // The body carries the device's id as well as the token in the request. A body reused for
    // another device needs its device_id changed to match.
    Reply sync(const Device& device, json body) { return post(*client_, "/v1/sync", body, device.token); }

    // Numbers the events from 1 in list order and adds consent 1 for the first participant. For
    // {W, W, K} and through 3 that is events 1 and 2 for W, event 3 for K and a consent for W. The
    // list must not be empty, because front() is taken, and callers pass its length as through.
    json rows_of(const Device& device, std::int64_t through, const std::vector<std::string>& participants) {
        json rows = json::array();
        for (std::size_t i = 0; i < participants.size(); ++i)
            rows.push_back(event_row(static_cast<std::int64_t>(i) + 1, participants[i]));
        json body = sync_body(device);
        body["events"] = events_block(0, through, rows);
        body["consents"] = json::array({{{"number", 1},
                                         {"participant", participants.front()},
                                         {"accepted_at", "2027-01-03T06:00:00Z"},
                                         {"text_version", "1"},
                                         {"for_child", true}}});
        return body;
    }

    // Adds events and consents over all devices and studies, and returns the sum as text. Records
    // are not counted.
    std::string count_of(const std::string& participant) {
        return database_.value("SELECT (SELECT count(*) FROM events WHERE participant = '" + participant +
                               "') + (SELECT count(*) FROM consents WHERE participant = '" + participant +
                               "')");
    }

    // Members are destroyed in reverse order: the client first, then the server, and the database
    // after both. Keep database_ above server_.
    TestDatabase database_;
    StudySite study_;
    std::unique_ptr<ServerProcess> server_;
    std::unique_ptr<httplib::Client> client_;
    Device first_, second_;
};

TEST_F(ServerWithdrawal, ADevicesWithdrawalDeletesEverywhereAndALaterResendFromAnotherDeviceIsDropped) {
    ASSERT_EQ(sync(first_, rows_of(first_, 3, {pid("W"), pid("W"), pid("K")})).status, 200);
    ASSERT_EQ(sync(second_, rows_of(second_, 2, {pid("W"), pid("K")})).status, 200);
    // The first tablet sent two events and a consent for W, the second one event and a consent: 3
    // + 2 = 5.
    ASSERT_EQ(count_of(pid("W")), "5");

    json withdrawal = sync_body(first_);
    withdrawal["withdrawals"] =
        json::array({{{"participant", pid("W")}, {"at", "2027-01-03T09:14:05+03:00"}}});
    const Reply withdrawn = sync(first_, withdrawal);
    // The second tablet resends everything (its acknowledgement was lost), then syncs again.
    const Reply resent = sync(second_, rows_of(second_, 2, {pid("W"), pid("K")}));

    ASSERT_EQ(withdrawn.status, 200) << withdrawn.body;
    EXPECT_TRUE(withdrawn.body["withdrawals"].empty()) << "the device that withdrew is not told again";
    ASSERT_EQ(resent.status, 200) << resent.body;
    // Were the watermark to stop short of the dropped rows, the tablet would have reason to send
    // them again and again.
    EXPECT_EQ(resent.body["event_watermark"], 2) << "the dropped rows count as delivered";
    EXPECT_EQ(resent.body["consents"], json::array({1}));
    ASSERT_EQ(resent.body["withdrawals"].size(), 1u);
    EXPECT_EQ(resent.body["withdrawals"][0]["participant"], pid("W"));
    EXPECT_EQ(count_of(pid("W")), "0");
    // K keeps one event from each tablet. It has no consent, since rows_of gives that to the first
    // participant, W.
    EXPECT_EQ(count_of(pid("K")), "2");
    EXPECT_EQ(withdrawn.body["highest_numbers"]["event"], 3)
        << "the highest numbers outlive the deleted rows";
    EXPECT_EQ(database_.value("SELECT count(*) FROM withdrawals"), "1");
}

TEST_F(ServerWithdrawal, TheTeamsWithdrawalReachesEachDeviceAndItsReceiptClearsItFromThePendingList) {
    ASSERT_EQ(sync(first_, rows_of(first_, 1, {pid("T")})).status, 200);
    const CommandResult withdrawn = database_.command({"withdraw", pid("T")});
    ASSERT_EQ(withdrawn.exit_code, 0) << withdrawn.errors;
    // The command's output ends with the id of the withdrawal, which receipts and cursors refer
    // to.
    const std::string id = withdrawn.last_word();
    EXPECT_EQ(count_of(pid("T")), "0");
    // Taken before either device has confirmed, so both must be on it.
    const std::string pending_before = database_.command({"withdrawals"}).output;

    const Reply told = sync(first_, sync_body(first_));
    // A receipt names the withdrawal by id, and held is kept as the device sent it. The cursor
    // moves to the same id, so the reply lists nothing up to and including it.
    json receipt = sync_body(first_);
    receipt["receipts"] = json::array({{{"withdrawal", std::stoll(id)}, {"held", true}}});
    receipt["withdrawal_cursor"] = std::stoll(id);
    const Reply confirmed = sync(first_, receipt);
    const std::string pending_after_one = database_.command({"withdrawals"}).output;
    // The same body now speaks for the second tablet, which had sent nothing of this child and so
    // reports held as false.
    receipt["device_id"] = second_.id;
    receipt["receipts"][0]["held"] = false;
    ASSERT_EQ(sync(second_, receipt).status, 200);
    const std::string pending_after_both = database_.command({"withdrawals"}).output;

    ASSERT_EQ(told.body["withdrawals"].size(), 1u) << told.body;
    EXPECT_EQ(told.body["withdrawals"][0]["id"], std::stoll(id));
    EXPECT_EQ(told.body["withdrawals"][0]["participant"], pid("T"));
    EXPECT_TRUE(confirmed.body["withdrawals"].empty()) << "nothing above the cursor";
    EXPECT_NE(pending_before.find(first_.id), std::string::npos) << pending_before;
    EXPECT_NE(pending_before.find(second_.id), std::string::npos) << pending_before;
    EXPECT_EQ(pending_after_one.find(first_.id), std::string::npos) << pending_after_one;
    EXPECT_NE(pending_after_one.find(second_.id), std::string::npos) << pending_after_one;
    EXPECT_NE(pending_after_both.find("\tnone"), std::string::npos) << pending_after_both;
    // The cast to text gives "true" or "false", where PostgreSQL's plain boolean output would be
    // "t" or "f".
    EXPECT_EQ(
        database_.value("SELECT held::text FROM withdrawal_receipts WHERE device_id = '" + second_.id + "'"),
        "false");
}

TEST_F(ServerWithdrawal, ANewIdentityOfAStorePutBackStandsConfirmedForWhatItsPredecessorConfirmed) {
    const CommandResult withdrawn = database_.command({"withdraw", pid("K1")});
    ASSERT_EQ(withdrawn.exit_code, 0) << withdrawn.errors;
    const std::int64_t id = std::stoll(withdrawn.last_word());
    json receipt = sync_body(first_);
    receipt["receipts"] = json::array({{{"withdrawal", id}, {"held", true}}});
    receipt["withdrawal_cursor"] = id;
    ASSERT_EQ(sync(first_, receipt).status, 200);
    // The rebind is made with the old token and answers with a new id and token for the same
    // tablet.
    const Reply rebound =
        post(*client_, "/v1/rebind", {{"device_id", first_.id}, {"reason", "restored"}}, first_.token);
    ASSERT_EQ(rebound.status, 200) << rebound.body;
    const Device renewed{rebound.body["device_id"], rebound.body["token"]};
    // The second tablet's store is behind the withdrawal: its confirmation stays owed.
    ASSERT_EQ(sync(second_, sync_body(second_)).status, 200);

    // No receipt is sent here. The cursor alone says that the restored store already includes the
    // withdrawal, and that lets the predecessor's confirmation count for the new identity.
    json past_it = sync_body(renewed);
    past_it["withdrawal_cursor"] = id;
    const Reply synced = sync(renewed, past_it);
    const std::string pending = database_.command({"withdrawals"}).output;

    ASSERT_EQ(synced.status, 200) << synced.body;
    EXPECT_TRUE(synced.body["withdrawals"].empty()) << synced.body;
    EXPECT_EQ(pending.find(renewed.id), std::string::npos) << pending;
    EXPECT_NE(pending.find(second_.id), std::string::npos) << pending;
    // The new identity has a receipt row of its own, with the held value its predecessor sent.
    EXPECT_EQ(
        database_.value("SELECT held::text FROM withdrawal_receipts WHERE device_id = '" + renewed.id + "'"),
        "true");
}

TEST_F(ServerWithdrawal, ANewIdentityBehindTheWithdrawalIsToldAgainAndStaysUnconfirmedUntilItsReceipt) {
    const CommandResult withdrawn = database_.command({"withdraw", pid("K2")});
    ASSERT_EQ(withdrawn.exit_code, 0) << withdrawn.errors;
    const std::int64_t id = std::stoll(withdrawn.last_word());
    json receipt = sync_body(first_);
    // The predecessor confirms fully here as well. What differs from the test above is that the
    // new identity does not report a cursor past the withdrawal.
    receipt["receipts"] = json::array({{{"withdrawal", id}, {"held", false}}});
    receipt["withdrawal_cursor"] = id;
    ASSERT_EQ(sync(first_, receipt).status, 200);
    const Reply rebound =
        post(*client_, "/v1/rebind", {{"device_id", first_.id}, {"reason", "restored"}}, first_.token);
    ASSERT_EQ(rebound.status, 200) << rebound.body;
    const Device renewed{rebound.body["device_id"], rebound.body["token"]};

    // Without that cursor the store may date from before the withdrawal and hold the child again,
    // so the predecessor's receipt must not cover it.
    const Reply synced = sync(renewed, sync_body(renewed));
    const std::string pending = database_.command({"withdrawals"}).output;

    ASSERT_EQ(synced.status, 200) << synced.body;
    ASSERT_EQ(synced.body["withdrawals"].size(), 1u) << synced.body;
    EXPECT_NE(pending.find(renewed.id), std::string::npos) << pending;
}

TEST_F(ServerWithdrawal, AWithdrawalRacingAResendOfTheChildLeavesNothingOfItWhicheverCommitsFirst) {
    // Several rounds give both commit orders a chance to occur. Each uses a new child, because one
    // already withdrawn would have its rows dropped whatever the timing.
    for (int round = 0; round < 8; ++round) {
        const std::string child = pid("RACE" + std::to_string(round));
        json rows = json::array();
        // Event numbers run on across rounds, as they belong to the same device: round 3 sends
        // 6001 to 8000, in a block from 6000 through 8000.
        for (int i = 1; i <= 2000; ++i) rows.push_back(event_row(round * 2000 + i, child));
        json body = sync_body(first_);
        body["events"] = events_block(round * 2000, (round + 1) * 2000, rows);
        // launch::async forces a thread of its own. A deferred call would run inside get(), after
        // the withdrawal had finished, and there would be no race. The lambda uses this round's
        // locals by reference, so get() must come before the round ends.
        auto sent = std::async(std::launch::async, [&] {
            auto client = server_->client();
            return post(*client, "/v1/sync", body, first_.token);
        });
        const CommandResult withdrawn = database_.command({"withdraw", child});
        const Reply reply = sent.get();

        ASSERT_EQ(withdrawn.exit_code, 0) << withdrawn.errors;
        ASSERT_EQ(reply.status, 200) << reply.body;
        // If the rows commit first, the withdrawal must delete them; if the withdrawal commits
        // first, the rows must be dropped on arrival. Both orders end at 0.
        EXPECT_EQ(count_of(child), "0") << "round " << round;
    }
}

TEST_F(ServerWithdrawal, ARecordOrConsentOfAWithdrawnChildIsAcknowledgedButNeverStored) {
    // The server has no data of this child yet, and the withdrawal must still be accepted and
    // remembered.
    ASSERT_EQ(database_.command({"withdraw", pid("GONE")}).exit_code, 0);
    json body = sync_body(first_);
    body["records"] = json::array(
        {{{"record", 3}, {"participant", pid("GONE")}, {"revision", 2}, {"keys", json::object()}}});
    body["consents"] = json::array({{{"number", 4},
                                     {"participant", pid("GONE")},
                                     {"accepted_at", "2027-01-03T06:00:00Z"},
                                     {"text_version", "1"},
                                     {"for_child", true}}});

    const Reply reply = sync(first_, body);

    ASSERT_EQ(reply.status, 200) << reply.body;
    // The acknowledgement repeats the record's number and revision as sent, although nothing is
    // stored.
    EXPECT_EQ(reply.body["records"], json::parse(R"([{"record": 3, "revision": 2}])"));
    EXPECT_EQ(reply.body["consents"], json::array({4}));
    // The whole table is counted, which works because this test sends nothing for any other child.
    EXPECT_EQ(database_.value("SELECT count(*) FROM records"), "0");
    EXPECT_EQ(database_.value("SELECT count(*) FROM consents"), "0");
}

// The same child at a device of another study: each study's withdrawal is its own.
TEST_F(ServerWithdrawal, AWithdrawalActsInItsStudyOnlyAndTheCommandAsksWhichStudyWhenTwoHoldTheChild) {
    // Both studies live in the same database behind the same server, and pid("W") gives the same
    // participant in each.
    const StudySite other_study = make_study_site(database_, "Other");
    const Device other = enrol(*client_, other_study.code, "tablet of the other study");
    ASSERT_EQ(sync(first_, rows_of(first_, 2, {pid("W"), pid("W")})).status, 200);
    ASSERT_EQ(sync(other, rows_of(other, 2, {pid("W"), pid("W")})).status, 200);

    json withdrawal = sync_body(first_);
    withdrawal["withdrawals"] = json::array({{{"participant", pid("W")}, {"at", "2027-01-03T09:14:05Z"}}});
    ASSERT_EQ(sync(first_, withdrawal).status, 200);
    // Counts by device, since count_of would mix the rows of both studies. Two events and one
    // consent make the 3 expected below.
    const std::string in_other_study = "SELECT (SELECT count(*) FROM events WHERE device_id = '" + other.id +
                                       "') + (SELECT count(*) FROM consents WHERE device_id = '" + other.id +
                                       "')";
    EXPECT_EQ(database_.value(in_other_study), "3") << "the other study keeps its rows";
    // The other study's tablet sends the child again: stored there, and it is not told.
    json more = rows_of(other, 3, {pid("W"), pid("W"), pid("W")});
    // Events 1 and 2 and the consent are stored already, so event 3 alone adds a row: 3 becomes 4.
    const Reply resent = sync(other, more);
    ASSERT_EQ(resent.status, 200) << resent.body;
    EXPECT_TRUE(resent.body["withdrawals"].empty()) << resent.body;
    EXPECT_EQ(database_.value(in_other_study), "4");
    // A resend in the withdrawing study is still dropped.
    ASSERT_EQ(sync(second_, rows_of(second_, 1, {pid("W")})).status, 200);
    EXPECT_EQ(database_.value("SELECT count(*) FROM events WHERE device_id = '" + second_.id + "'"), "0");

    // The first study's rows are gone by now, yet it must still be named as a candidate beside the
    // study that has rows.
    const CommandResult unsure = database_.command({"withdraw", pid("W")});
    EXPECT_NE(unsure.exit_code, 0);
    EXPECT_NE(unsure.errors.find(study_.study), std::string::npos) << unsure.errors;
    EXPECT_NE(unsure.errors.find(other_study.study), std::string::npos) << unsure.errors;
    EXPECT_EQ(database_.value(in_other_study), "4") << "nothing deleted on a refusal";
    const CommandResult chosen = database_.command({"withdraw", "--study", other_study.study, pid("W")});
    ASSERT_EQ(chosen.exit_code, 0) << chosen.errors;
    // These are the 4 rows counted above: 3 events and 1 consent.
    EXPECT_NE(chosen.output.find(": 3 events, 0 records, 1 consents deleted"), std::string::npos)
        << chosen.output;
    EXPECT_EQ(database_.value(in_other_study), "0");
    // One from the tablet in the first study and one from the command in the other. The refused
    // command added none.
    EXPECT_EQ(database_.value("SELECT count(*) FROM withdrawals"), "2");
    const std::string listed = database_.command({"withdrawals"}).output;
    // The fields are separated by tabs, and "research team" marks the withdrawal as made by the
    // command. The first study's, made by a device, would not match.
    EXPECT_NE(listed.find(other_study.study + "\t" + pid("W") + "\tresearch team\t"), std::string::npos)
        << listed;
}

}  // namespace
}  // namespace server_tests
