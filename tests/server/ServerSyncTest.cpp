// Sync through the real server and PostgreSQL: exactly once, differing resends kept aside,
// record revisions, watermarks over ranges with gaps, malformed bodies refused whole.
#include <gtest/gtest.h>

#include <zlib.h>

#include <future>

#include "ServerHarness.h"

namespace server_tests {
namespace {

// Gives each test its own database, a real server started on it and one enrolled device. Tests
// send JSON through sync as that device, then look at both the reply and the tables, which they
// read by SQL past the server. A reply alone would not show whether a row was stored twice or a
// refused batch left something behind.
class ServerSync : public ::testing::Test {
protected:
    void SetUp() override {
        // The order matters: the server needs the database's URL, and enrolling needs both the
        // running server and the code made with the study. A failed ASSERT here makes gtest skip
        // the test body.
        study_ = make_study_site(database_);
        server_ = std::make_unique<ServerProcess>(database_.url());
        ASSERT_TRUE(server_->running()) << server_->output();
        client_ = server_->client();
        device_ = enrol(*client_, study_.code);
        ASSERT_FALSE(device_.token.empty());
    }

    // Sends the body unchanged, so a test can spoil any part of it and still present the valid
    // token from SetUp.
    Reply sync(const json& body) { return post(*client_, "/v1/sync", body, device_.token); }

    // The range starts after the first number and includes the last: batch_of(0, 3, rows) covers
    // 1, 2 and 3. Rows may be fewer than the range covers; the numbers left out are vouched for as
    // erased.
    json batch_of(std::int64_t after, std::int64_t through, const json& rows) {
        json body = sync_body(device_);
        body["events"] = events_block(after, through, rows);
        return body;
    }

    // The text goes straight after FROM, so a caller can add a WHERE to the table name. The result
    // is text, hence comparisons with "3" and not 3.
    std::string count(const std::string& table) { return database_.value("SELECT count(*) FROM " + table); }

    // Declared before the server and the client, so it is destroyed after them: members go in
    // reverse order, and the server must not outlive its database.
    TestDatabase database_;
    StudySite study_;
    std::unique_ptr<ServerProcess> server_;
    std::unique_ptr<httplib::Client> client_;
    Device device_;
};

// Sends one body with events, a consent and a record twice, as a device does when the first reply
// is lost. The second reply must acknowledge everything again, or the device would go on sending
// it, while the tables still hold 3 events and not 6.
TEST_F(ServerSync, TheSameBatchSentTwiceIsStoredOnce) {
    json body =
        batch_of(0, 3, json::array({event_row(1, pid("A")), event_row(2, pid("A")), event_row(3, pid("A"))}));
    body["consents"] = json::array({{{"number", 1},
                                     {"participant", pid("A")},
                                     {"accepted_at", "2027-01-03T06:00:00Z"},
                                     {"text_version", "2"},
                                     {"for_child", true}}});
    body["records"] = json::array(
        {{{"record", 1}, {"participant", pid("A")}, {"revision", 1}, {"keys", {{"360Wrong", 2}}}}});

    const Reply first = sync(body);
    const Reply again = sync(body);

    ASSERT_EQ(first.status, 200) << first.body;
    ASSERT_EQ(again.status, 200) << again.body;
    EXPECT_EQ(first.body["event_watermark"], 3);
    EXPECT_EQ(again.body["event_watermark"], 3);
    // Consents are acknowledged by number and records by number and revision, also when nothing
    // new was stored.
    EXPECT_EQ(again.body["consents"], json::array({1}));
    EXPECT_EQ(again.body["records"], json::parse(R"([{"record": 1, "revision": 1}])"));
    EXPECT_TRUE(again.body["quarantined"].empty()) << again.body;
    EXPECT_EQ(again.body["highest_numbers"], json::parse(R"({"event": 3, "play": 1, "consent": 1})"));
    EXPECT_EQ(count("events"), "3");
    EXPECT_EQ(count("consents"), "1");
    EXPECT_EQ(count("records"), "1");
}

// Six identical batches of 500 rows arrive at once, so a server that looked for a row and then
// inserted it in separate steps could store it twice or take its own copy for a difference. Each
// of the six must get the full acknowledgement, whichever is stored first.
TEST_F(ServerSync, ResendsRacingTheFirstTryAreStoredOnceAndNeverQuarantined) {
    json rows = json::array();
    for (int number = 1; number <= 500; ++number) rows.push_back(event_row(number, pid("A")));
    const json body = batch_of(0, 500, rows);
    std::vector<std::future<Reply>> tries;
    // launch::async forces a thread for each try; the default policy may put the work off until
    // get() and run the tries one after another, with no race at all.
    for (int i = 0; i < 6; ++i)
        tries.push_back(std::async(std::launch::async, [&] {
            // A client of its own gives each try a separate connection, so the requests can
            // overlap.
            auto client = server_->client();
            return post(*client, "/v1/sync", body, device_.token);
        }));
    // get() waits for its try, so the counts below are taken after all six have finished.
    for (auto& attempt : tries) {
        const Reply reply = attempt.get();
        EXPECT_EQ(reply.status, 200) << reply.body;
        EXPECT_EQ(reply.body["event_watermark"], 500);
        EXPECT_TRUE(reply.body["quarantined"].empty()) << reply.body;
    }
    EXPECT_EQ(count("events"), "500");
    EXPECT_EQ(count("quarantine"), "0");
}

// Row 31 is resent unchanged and only row 32 differs, so the quarantine list must name 32 alone.
// The answer is 200 and not 409 because the watermark is still 0: neither row was acknowledged, so
// the difference does not prove an older copy.
TEST_F(ServerSync, ADifferingResendIsQuarantinedAndTheStoredRowKept) {
    // Stored but not acknowledged (its range begins past the watermark): a differing resend
    // can only be kept apart.
    ASSERT_EQ(sync(batch_of(30, 40, json::array({event_row(31, pid("A")), event_row(32, pid("A"))}))).status,
              200);
    json altered = event_row(32, pid("A"));
    altered["kind"] = "wrong";

    const Reply reply = sync(batch_of(30, 40, json::array({event_row(31, pid("A")), altered})));
    const Reply resent = sync(batch_of(30, 40, json::array({event_row(31, pid("A")), altered})));

    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.body["quarantined"], json::parse(R"([{"table": "events", "number": 32}])"));
    EXPECT_EQ(resent.body["quarantined"], reply.body["quarantined"]);
    // What the server keeps apart for the device now: the same difference sent twice is one row.
    EXPECT_EQ(reply.body["quarantine_held"], 1);
    EXPECT_EQ(resent.body["quarantine_held"], 1);
    // The first version stays in events and the differing one goes to quarantine, whole, as JSON.
    EXPECT_EQ(database_.value("SELECT kind FROM events WHERE number = 32"), "right");
    EXPECT_EQ(database_.value("SELECT content->>'kind' FROM quarantine"), "wrong");
    EXPECT_EQ(count("quarantine"), "1");  // a resend of the same difference is kept once
    // The listing separates its fields by tabs: device, table, number, and later the content kept
    // apart.
    const CommandResult listed = database_.command({"quarantine"});
    EXPECT_NE(listed.output.find(device_.id + "\tevents\t32\t"), std::string::npos) << listed.output;
    EXPECT_NE(listed.output.find("\"wrong\""), std::string::npos) << listed.output;
}

// Rows this identity already had acknowledged, sent again with other content, come from an
// older copy of its store, whatever generation it presents: the whole batch is refused as
// one, while an identical resend (a lost reply) is taken.
TEST_F(ServerSync, ADifferingRowWhereAResendWouldBeIdenticalIsRefusedAsAnOlderCopys) {
    // This range begins at the watermark 0, so rows 1 and 2 are acknowledged. That is what turns a
    // later difference into a 409 where it would otherwise be quarantined.
    ASSERT_EQ(sync(batch_of(0, 2, json::array({event_row(1, pid("A")), event_row(2, pid("A"))}))).status,
              200);
    json altered = event_row(2, pid("A"));
    altered["kind"] = "wrong";
    // Row 1 is identical, row 2 altered and row 3 new. Row 3 would show up in the count if the
    // server refused row by row and not the whole batch.
    json copy = batch_of(0, 3, json::array({event_row(1, pid("A")), altered, event_row(3, pid("A"))}));
    // Far above any generation seen so far, so the refusal can only come from the altered row and
    // not from the generation check.
    copy["generation"] = 1000;

    const Reply refused = sync(copy);
    const Reply identical =
        sync(batch_of(0, 2, json::array({event_row(1, pid("A")), event_row(2, pid("A"))})));

    EXPECT_EQ(refused.status, 409) << refused.body;
    EXPECT_EQ(refused.body["error"], "restored_copy");
    EXPECT_EQ(refused.body["highest_numbers"]["event"], 2);
    EXPECT_EQ(identical.status, 200) << identical.body;
    EXPECT_EQ(count("events"), "2");  // nothing of the refused batch, not even its new row
    EXPECT_EQ(count("quarantine"), "0");
    // The refused batch must not leave its 1000 behind: a raised value would make the server
    // refuse the device's later, lower generations.
    EXPECT_EQ(database_.value("SELECT sync_generation FROM devices"), "0");
}

// Consent 1 goes in three times: new, identical, then with a time one day later. The identical one
// is taken as a resend and the changed one refused with 409; unlike a differing event past the
// watermark, it is not put in quarantine.
TEST_F(ServerSync, AConsentSentAgainWithOtherContentIsRefusedAsAnOlderCopys) {
    // Only the time can vary, so it is the one difference the server can find.
    auto consent = [](const std::string& at) {
        return json{{"number", 1},
                    {"participant", pid("A")},
                    {"accepted_at", at},
                    {"text_version", "2"},
                    {"for_child", true}};
    };
    json body = sync_body(device_);
    body["consents"] = json::array({consent("2027-01-03T06:00:00Z")});
    ASSERT_EQ(sync(body).status, 200);

    const Reply identical = sync(body);
    body["consents"] = json::array({consent("2027-01-04T06:00:00Z")});
    const Reply other = sync(body);

    EXPECT_EQ(identical.status, 200) << identical.body;
    EXPECT_EQ(other.status, 409) << other.body;
    EXPECT_EQ(other.body["error"], "restored_copy");
    // The time first accepted must survive the refused change.
    EXPECT_EQ(database_.value("SELECT accepted_at FROM consents"), "2027-01-03T06:00:00Z");
    EXPECT_EQ(count("quarantine"), "0");
}

// Record 7 is stored at revision 5, then sent at 3, at 5 with other content, and at 6. Revision 3
// is passed over, the second 5 is refused and 6 replaces the row, so 360Wrong ends as 6 and not 4,
// 1 or 9.
TEST_F(ServerSync, ARecordIsReplacedOnlyByANewerRevision) {
    auto record = [](int revision, int wrong) {
        return json{{"record", 7},
                    {"participant", pid("A")},
                    {"revision", revision},
                    {"started_at", "2027-01-03T09:14:05+03:00"},
                    {"keys", {{"360Wrong", wrong}}}};
    };
    json body = sync_body(device_);
    body["records"] = json::array({record(5, 4)});
    ASSERT_EQ(sync(body).status, 200);
    body["records"] = json::array({record(3, 1)});
    const Reply older = sync(body);
    body["records"] = json::array({record(5, 9)});
    const Reply same_revision_other_content = sync(body);
    body["records"] = json::array({record(6, 6)});
    const Reply newer = sync(body);

    // An older revision is no error: the reply is an ordinary one that names the revision held, 5,
    // and not the 3 that was sent.
    EXPECT_EQ(older.body["records"], json::parse(R"([{"record": 7, "revision": 5}])"));
    // Other content at a revision already held: an older copy's record, refused.
    EXPECT_EQ(same_revision_other_content.status, 409) << same_revision_other_content.body;
    EXPECT_EQ(same_revision_other_content.body["error"], "restored_copy");
    EXPECT_EQ(newer.body["records"], json::parse(R"([{"record": 7, "revision": 6}])"));
    EXPECT_EQ(database_.value("SELECT keys->>'360Wrong' FROM records"), "6");
}

// The watermark moves only when a batch's range begins at or below it. Traced: 0 to 10 gives 10,
// 10 to 20 gives 20, 30 to 40 leaves it at 20, 20 to 30 gives 30. Row 31 is already stored by
// then, yet the watermark does not jump to 40; that takes the resend of 30 to 40.
TEST_F(ServerSync, RangesWithGapsAdvanceTheWatermarkAndARangeAheadOfItDoesNot) {
    // 3 and 4 were erased on the device (a withdrawal): the range still covers them.
    const Reply gap = sync(batch_of(
        0, 10, json::array({event_row(1, pid("A")), event_row(2, pid("A")), event_row(5, pid("A"))})));
    // A range without rows still counts: it says that 11 to 20 hold nothing to send.
    const Reply empty_range = sync(batch_of(10, 20, json::array()));
    // A range that begins past the watermark (an earlier batch lost): stored, not acknowledged.
    const Reply ahead = sync(batch_of(30, 40, json::array({event_row(31, pid("A"))})));
    const Reply filled = sync(batch_of(20, 30, json::array({event_row(21, pid("A"))})));
    const Reply resent_ahead = sync(batch_of(30, 40, json::array({event_row(31, pid("A"))})));

    EXPECT_EQ(gap.body["event_watermark"], 10);
    EXPECT_EQ(empty_range.body["event_watermark"], 20);
    EXPECT_EQ(ahead.body["event_watermark"], 20);
    EXPECT_EQ(filled.body["event_watermark"], 30);
    EXPECT_EQ(resent_ahead.body["event_watermark"], 40);
    // Rows 1, 2, 5, 21 and 31; the second sending of 31 adds nothing.
    EXPECT_EQ(count("events"), "5");
    // The highest number is that of a stored row, 31, while the watermark is the end of a range,
    // 40.
    EXPECT_EQ(resent_ahead.body["highest_numbers"]["event"], 31);
}

// Packs the text in a single deflate call and returns an empty string if zlib fails at either
// step, so a caller gets a whole gzip stream or nothing.
std::string gzipped(const std::string& plain) {
    z_stream stream{};
    // The window bits 31 are 15, the largest window, plus 16, which asks zlib for a gzip header
    // and trailer in place of its own.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // compressBound reckons with zlib's shorter wrapper; the 64 bytes more leave room for the gzip
    // one. The buffer must hold the whole result, as there is no loop to empty it.
    std::string packed(compressBound(static_cast<uLong>(plain.size())) + 64, '\0');
    // next_in is not a const pointer in zlib's usual declaration, but deflate only reads from it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    const int done = deflate(&stream, Z_FINISH);
    // The buffer was sized for the worst case; this cuts it to the bytes written.
    packed.resize(stream.total_out);
    deflateEnd(&stream);
    // Only Z_STREAM_END means that all input and the trailer were written; Z_OK would mean a
    // stream cut short.
    return done == Z_STREAM_END ? packed : std::string();
}

TEST_F(ServerSync, AGzippedBodyIsTakenAsThePlainOneAndOneThatUnpacksPast16MbIsRefused) {
    const std::string plain =
        batch_of(0, 2, json::array({event_row(1, pid("A")), event_row(2, pid("A"))})).dump();

    // Sent through post_raw because the body is packed bytes and not JSON; the header tells the
    // server to unpack it.
    const Reply reply =
        post_raw(*client_, "/v1/sync", gzipped(plain), device_.token, {{"Content-Encoding", "gzip"}});
    // A few kilobytes that unpack to 17 MB.
    const std::string bomb = gzipped(std::string(17 * 1024 * 1024, ' '));
    // Shows that the packed body is far below the limit, so the refusal must come from the
    // unpacked size: 17 * 1024 * 1024 is 17825792 bytes, and 16 MB is 16777216.
    ASSERT_LT(bomb.size(), 100000u);
    const Reply refused = post_raw(*client_, "/v1/sync", bomb, device_.token, {{"Content-Encoding", "gzip"}});

    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.body["event_watermark"], 2);
    EXPECT_EQ(count("events"), "2");
    EXPECT_EQ(refused.status, 400);
}

// One way to break a valid body: spoil changes the body in place, and name tells in a failure
// message which case it was.
struct MalformedCase {
    std::string name;
    std::function<void(json&)> spoil;
};

// Each case starts from a fresh valid body and breaks one thing, so the 400 can be put down to
// that change. Bodies that the list cannot express follow: too many rows, JSON cut short and a
// body over the size limit. The tables and the watermark are checked once at the end, for all of
// them together.
TEST_F(ServerSync, AMalformedBodyIsRefusedWholeAndNothingOfItStored) {
    // The valid body covers 0 to 2 with rows 1 and 2. Number 9 is therefore outside it, and an
    // after of 5 lies above the through of 2. The through of 100003 is 100001 above the highest
    // row sent, and with no rows the distance is counted from after.
    const std::vector<MalformedCase> cases = {
        {"unknown field", [](json& body) { body["extra"] = 1; }},
        {"row outside its range", [](json& body) { body["events"]["rows"][0]["number"] = 9; }},
        {"number twice", [](json& body) { body["events"]["rows"][1]["number"] = 1; }},
        {"text for a number", [](json& body) { body["events"]["rows"][0]["time_ms"] = "soon"; }},
        {"unknown row field", [](json& body) { body["events"]["rows"][0]["name"] = "Ayşe"; }},
        {"a name among the keys",
         [](json& body) {
             body["records"] =
                 json::array({{{"record", 1}, {"revision", 1}, {"keys", {{"PlayerName", "Ayşe"}}}}});
         }},
        {"through below after", [](json& body) { body["events"]["after"] = 5; }},
        {"through far above the rows sent", [](json& body) { body["events"]["through"] = 2 + 100001; }},
        {"through far above after, no rows",
         [](json& body) { body["events"] = events_block(0, 100001, json::array()); }},
        {"another device's ID", [](json& body) { body["device_id"] = "D-SOMEONE"; }},
        {"no device", [](json& body) { body.erase("device_id"); }},
    };
    for (const MalformedCase& entry : cases) {
        json body = batch_of(0, 2, json::array({event_row(1, pid("A")), event_row(2, pid("A"))}));
        entry.spoil(body);
        const Reply reply = sync(body);
        EXPECT_EQ(reply.status, 400) << entry.name << ": " << reply.body;
        EXPECT_EQ(reply.body["error"], "malformed") << entry.name;
    }
    // The range 0 to 2001 fits the rows exactly, so their number is the only thing to refuse.
    json too_many = json::array();
    for (int number = 1; number <= 2001; ++number) too_many.push_back(event_row(number, pid("A")));
    EXPECT_EQ(sync(batch_of(0, 2001, too_many)).status, 400);
    // Raw text, because a json value cannot hold an unfinished object.
    EXPECT_EQ(post_raw(*client_, "/v1/sync", "{\"device_id\": ", device_.token).status, 400);
    // Plain this time, with no Content-Encoding, so the limit is tried on the body as sent. The
    // detail must name the size, which tells this refusal from that of text that is not JSON.
    const Reply too_large = post_raw(*client_, "/v1/sync", std::string(17 * 1024 * 1024, ' '), device_.token);
    EXPECT_EQ(too_large.status, 400);
    EXPECT_EQ(too_large.body["detail"], "body over 16 MB");
    EXPECT_EQ(count("events"), "0");
    EXPECT_EQ(count("records"), "0");
    // A refused batch must not acknowledge anything either: a moved watermark would tell the
    // device that its rows had arrived.
    EXPECT_EQ(database_.value("SELECT event_watermark FROM devices"), "0");
}

// A batch vouches for numbers as erased only near what it sends: a forged range cannot move
// the watermark over numbers the device has not given; one at the bound is taken.
TEST_F(ServerSync, ABatchVouchingForNumbersFarAboveWhatItSentIsRefusedWithADetail) {
    // The highest row sent is 2 and the bound is 100000 above it, so 100002 is the last through
    // accepted and 100003 is one too many.
    const Reply far =
        sync(batch_of(0, 2 + 100001, json::array({event_row(1, pid("A")), event_row(2, pid("A"))})));
    // The same two rows again: the refusal before must have left nothing that stands in their way.
    const Reply at_bound =
        sync(batch_of(0, 2 + 100000, json::array({event_row(1, pid("A")), event_row(2, pid("A"))})));
    // Without rows the distance is counted from after: 200002 less 100002 is 100000, just at the
    // bound.
    const Reply empty_at_bound = sync(batch_of(100002, 200002, json::array()));

    EXPECT_EQ(far.status, 400) << far.body;
    // value() gives an empty text if the reply has no detail, so a missing one fails the check
    // without throwing.
    EXPECT_NE(far.body.value("detail", "").find("events.through"), std::string::npos) << far.body;
    ASSERT_EQ(at_bound.status, 200) << at_bound.body;
    EXPECT_EQ(at_bound.body["event_watermark"], 100002);
    ASSERT_EQ(empty_at_bound.status, 200) << empty_at_bound.body;
    EXPECT_EQ(empty_at_bound.body["event_watermark"], 200002);
    EXPECT_EQ(count("events"), "2");
}

// A store presents its sync generation, raised before each request: one at or below the
// highest the server has seen from the identity is an older copy put back, refused whole
// with what the server holds; a device that sends none (an older version) is taken as before.
TEST_F(ServerSync, AGenerationAlreadySeenIsRefusedAsAnOlderCopyAndNothingOfItStored) {
    // Generations in order: 5 is taken, 5 again is refused, 6 is taken, and a body without one is
    // taken too. The last three carry the same row 3, so the events go from 2 to 3 and stay there.
    json first = batch_of(0, 2, json::array({event_row(1, pid("A")), event_row(2, pid("A"))}));
    first["generation"] = 5;
    json older = batch_of(2, 3, json::array({event_row(3, pid("A"))}));
    // Equal to the one already seen, which is the edge of the rule. Row 3 is new and its range
    // follows on, so nothing but the generation can cause the refusal.
    older["generation"] = 5;

    const Reply taken = sync(first);
    const Reply refused = sync(older);
    // Only the generation changes, so the same batch passes once its number is higher.
    older["generation"] = 6;
    const Reply newer = sync(older);
    // Row 3 is held by now, so this is an identical resend; the stored generation stays at 6.
    older.erase("generation");
    const Reply without = sync(older);

    ASSERT_EQ(taken.status, 200) << taken.body;
    EXPECT_EQ(refused.status, 409) << refused.body;
    EXPECT_EQ(refused.body["error"], "restored_copy");
    EXPECT_EQ(refused.body["generation"], 5);
    EXPECT_EQ(refused.body["highest_numbers"]["event"], 2);
    EXPECT_EQ(newer.status, 200) << newer.body;
    EXPECT_EQ(without.status, 200) << without.body;
    EXPECT_EQ(count("events"), "3");
    EXPECT_EQ(database_.value("SELECT sync_generation FROM devices"), "6");
}

// After a rebind, a row the replaced identity holds with the same number and content is that
// row again (acknowledged, not stored twice); one with other content is the copy's own.
TEST_F(ServerSync, ANewIdentityDoesNotStoreAgainWhatTheIdentityItReplacedHolds) {
    // The number varies as well as the time here, as the copy sends one consent the old identity
    // holds and one it does not.
    auto consent = [](int number, const std::string& at) {
        return json{{"number", number},
                    {"participant", pid("A")},
                    {"accepted_at", at},
                    {"text_version", "2"},
                    {"for_child", true}};
    };
    json body = batch_of(0, 2, json::array({event_row(1, pid("A")), event_row(2, pid("A"))}));
    body["consents"] = json::array({consent(1, "2027-01-03T06:00:00Z")});
    ASSERT_EQ(sync(body).status, 200);
    // Asked for with the old identity's token; the reply brings the new ID and token, used for all
    // that follows.
    const Reply rebound =
        post(*client_, "/v1/rebind", {{"device_id", device_.id}, {"reason", "restored"}}, device_.token);
    ASSERT_EQ(rebound.status, 200) << rebound.body;
    const Device fresh{rebound.body["device_id"], rebound.body["token"]};
    json copy = sync_body(fresh);
    // Same number as the old identity's row 2 but another time, so it counts as a different row.
    json own = event_row(2, pid("A"));
    own["time_ms"] = 999;
    // Row 1 matches the old identity's and is not stored again; row 2 differs and row 3 is new, so
    // both are stored under the new one. Two old rows and two new ones make the 4 counted at the
    // end. Under one identity the altered row 2 would have been refused with 409.
    copy["events"] = events_block(0, 3, json::array({event_row(1, pid("A")), own, event_row(3, pid("A"))}));
    copy["consents"] = json::array({consent(1, "2027-01-03T06:00:00Z"), consent(2, "2027-01-03T07:00:00Z")});

    const Reply reply = post(*client_, "/v1/sync", copy, fresh.token);

    ASSERT_EQ(reply.status, 200) << reply.body;
    EXPECT_EQ(reply.body["event_watermark"], 3);
    // Consent 1 is acknowledged although it is stored only under the old identity; otherwise the
    // device would keep sending it.
    EXPECT_EQ(reply.body["consents"], json::array({1, 2}));
    EXPECT_TRUE(reply.body["quarantined"].empty()) << reply.body;
    EXPECT_EQ(database_.query("SELECT number FROM events WHERE device_id = '" + fresh.id + "' ORDER BY 1"),
              (std::vector<std::string>{"2", "3"}));
    EXPECT_EQ(database_.query("SELECT number FROM consents WHERE device_id = '" + fresh.id + "'"),
              std::vector<std::string>{"2"});
    EXPECT_EQ(count("events"), "4");
}

// A valid token does not make a crafted body's contents valid: a name or a free text in any
// field the device fills with an ID, a schema key or a code is refused whole, and the
// refusal says which field without repeating what it held.
TEST_F(ServerSync, ANameWhereAnIdAKeyOrACodeBelongsIsRefusedWholeWithADetail) {
    // Builds a valid body in which the fields to be spoiled are filled in properly. It has to be
    // accepted as it stands, which the end of the test checks: if the server refused it for
    // another reason, the cases below would pass without proving anything.
    auto clean = [this] {
        json body = batch_of(0, 2, json::array({event_row(1, pid("A"), 1, "shown"), event_row(2, pid("A"))}));
        body["events"]["rows"][0]["item"] = "Panel_2";
        body["events"]["rows"][0]["stimulus"] = "emotion:happy";
        body["events"]["rows"][1]["answer"] = "emotion:sad";
        body["records"] = json::array({{{"record", 1},
                                        {"participant", pid("A")},
                                        {"revision", 1},
                                        {"keys", {{"360Wrong", 2}, {"PlayerAge", "6"}}}}});
        body["consents"] = json::array({{{"number", 1},
                                         {"participant", pid("A")},
                                         {"accepted_at", "2027-01-03T06:00:00Z"},
                                         {"text_version", "1"},
                                         {"for_child", true}}});
        return body;
    };
    // Returns a function that adds one key to the record's valid ones. It holds its own copy of
    // the name, because it runs long after this call has returned.
    auto key = [](const std::string& name) {
        return [name](json& body) { body["records"][0]["keys"][name] = "Ali"; };
    };
    // The first three keys are one name in different case and spacing, so a comparison with one
    // exact spelling would not be enough. The other cases put free text into fields meant for IDs
    // and codes, with one case for an empty participant.
    const std::vector<MalformedCase> cases = {
        {"key playername", key("playername")},
        {"key PLAYERNAME", key("PLAYERNAME")},
        {"key Player Name", key("Player Name")},
        {"key Notes", key("Notes")},
        {"key PlayerName", key("PlayerName")},
        {"key PlayerInfo", key("PlayerInfo")},
        {"event participant", [](json& body) { body["events"]["rows"][0]["participant"] = "Ali Veli"; }},
        {"record participant", [](json& body) { body["records"][0]["participant"] = "Ali Veli"; }},
        {"consent participant", [](json& body) { body["consents"][0]["participant"] = "Ali Veli"; }},
        {"empty participant", [](json& body) { body["events"]["rows"][0]["participant"] = ""; }},
        {"withdrawal participant",
         [](json& body) {
             // The valid body has no withdrawals, so this case adds the whole block.
             body["withdrawals"] =
                 json::array({{{"participant", "Ali Veli"}, {"at", "2027-01-03T06:00:00Z"}}});
         }},
        {"text_version", [](json& body) { body["consents"][0]["text_version"] = "Ayşe Yılmaz"; }},
        {"item", [](json& body) { body["events"]["rows"][0]["item"] = "Ayşe Yılmaz"; }},
        {"item with a space", [](json& body) { body["events"]["rows"][0]["item"] = "Ali Veli"; }},
        {"game", [](json& body) { body["events"]["rows"][0]["game"] = "Ayşe"; }},
        {"kind", [](json& body) { body["events"]["rows"][0]["kind"] = "Ali"; }},
        {"stimulus", [](json& body) { body["events"]["rows"][0]["stimulus"] = "Ayşe Yılmaz"; }},
        {"stimulus of another form", [](json& body) { body["events"]["rows"][0]["stimulus"] = "name:ali"; }},
        {"answer", [](json& body) { body["events"]["rows"][1]["answer"] = "Ali Veli"; }},
    };
    for (const MalformedCase& entry : cases) {
        json body = clean();
        entry.spoil(body);
        const Reply reply = sync(body);
        EXPECT_EQ(reply.status, 400) << entry.name << ": " << reply.body;
        // The text is empty if the field is missing, and the next check then fails with the case's
        // name.
        const std::string detail = reply.body.value("detail", "");
        EXPECT_FALSE(detail.empty()) << entry.name;
        EXPECT_EQ(detail.find("Ali"), std::string::npos) << entry.name << ": " << detail;
        EXPECT_EQ(detail.find("Ayşe"), std::string::npos) << entry.name << ": " << detail;
    }
    // Checked after all the cases, so a row stored by a single one of them would show.
    EXPECT_EQ(count("events"), "0");
    EXPECT_EQ(count("records"), "0");
    EXPECT_EQ(count("consents"), "0");

    // The same device sends the untouched body: the refusals have not blocked it, and the valid
    // keys and codes pass.
    const Reply accepted = sync(clean());

    EXPECT_EQ(accepted.status, 200) << accepted.body;
    EXPECT_EQ(count("events"), "2");
    EXPECT_EQ(count("records"), "1");
    EXPECT_EQ(count("consents"), "1");
}

// The command gets a name first and an ID second. The name must fail with an error that asks for a
// participant ID without repeating what was typed, and must add no withdrawal.
TEST_F(ServerSync, TheWithdrawCommandTakesAParticipantIdAndNeverAName) {
    const CommandResult name = database_.command({"withdraw", "Ali Veli"});
    EXPECT_NE(name.exit_code, 0) << name.output;
    EXPECT_NE(name.errors.find("participant ID"), std::string::npos) << name.errors;
    EXPECT_EQ(name.errors.find("Ali"), std::string::npos) << name.errors;
    EXPECT_EQ(count("withdrawals WHERE id > 0"), "0");
    // A hand-copied ID is read as the device wrote it.
    const CommandResult id = database_.command({"withdraw", "p-a000-0000-0000"});
    EXPECT_EQ(id.exit_code, 0) << id.errors;
    // The answer shows the ID in the form pid() gives, not in the lower case it was typed in.
    EXPECT_NE(id.output.find(pid("A") + " withdrawn"), std::string::npos) << id.output;
}

// Three requests fail with 401: one with an unknown token, one with an empty one and one with a
// token that worked until it was revoked. Only for the last is the error word checked, as it must
// say "revoked".
TEST_F(ServerSync, AnUnknownOrRevokedTokenIsRefusedAndNothingStored) {
    const json body = batch_of(0, 1, json::array({event_row(1, pid("A"))}));
    EXPECT_EQ(post(*client_, "/v1/sync", body, std::string(64, 'a')).status, 401);
    EXPECT_EQ(post(*client_, "/v1/sync", body, "").status, 401);
    // Revoked by the command while the server keeps running: the next request must already be
    // refused, without a restart.
    const CommandResult revoked = database_.command({"devices", "revoke", device_.id});
    ASSERT_EQ(revoked.exit_code, 0) << revoked.errors;

    const Reply after = sync(body);

    EXPECT_EQ(after.status, 401);
    EXPECT_EQ(after.body["error"], "revoked");
    EXPECT_EQ(count("events"), "0");
    // Revoking keeps the device in the list and marks it there.
    EXPECT_NE(database_.command({"devices"}).output.find("revoked"), std::string::npos);
}

}  // namespace
}  // namespace server_tests
