/*
 * Plays a device that syncs numbered events to servers which may refuse, die or lose replies.
 * Enrolment fetches the id and token, then a loop sends one range of events with whatever
 * consents, withdrawal and receipts are still unconfirmed, and moves its marks forward only once a
 * 200 reply has been processed. A cut, refused or dropped exchange therefore leads to the same
 * range being sent again. The loop ends after a sync that had nothing to send and brought no
 * withdrawal to confirm. Kinds, ports, faults and waits all draw from one seeded generator, so an
 * added draw shifts the later ones.
 */
#include "SimulatedDevice.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

namespace sync_faults {

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr const char* kKinds[] = {"shown", "right", "wrong", "touch"};

json row_of(const DeviceEvent& event) {
    return {{"number", event.number},
            {"participant", event.participant},
            {"record", event.play / 4 + 1},
            {"play", event.play},
            {"game", "Cards"},
            {"kind", event.kind},
            {"time_ms", event.time_ms}};
}

}  // namespace

// The modulo keeps both parts at four digits: device 7 and child 2 give P-0007-0002-0000.
std::string child_id(int device, int child) {
    char id[32];
    std::snprintf(id, sizeof id, "P-%04d-%04d-0000", device % 10000, child % 10000);
    return id;
}

SimulatedDevice::SimulatedDevice(int index, int events, int batch, std::uint32_t seed, bool withdraws)
    : index_(index), batch_(batch), random_(seed), withdraws_(withdraws) {
    // Numbers run from 1 without gaps, so event n sits at index n - 1, which settle relies on. The
    // child changes every 100 numbers and the play every 50: event 120 belongs to child 1 and play
    // 3, event 150 to child 1 and play 4.
    for (int number = 1; number <= events; ++number)
        events_.push_back({number, child_id(index, (number / 100) % 3), number / 50 + 1,
                           kKinds[random_() % 4], (number * 37) % 100000});
}

void SimulatedDevice::cut_short(const std::string& path, const std::string& body, const std::string& token,
                                RunShared& shared) {
    const auto& ports = shared.servers->ports();
    const int socket_fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(ports[random_() % ports.size()]));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Content-Length announces the whole body while only half follows: for 1000 bytes the server
    // gets 500 and then the close. A server that is down at this moment simply gets nothing.
    if (connect(socket_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        const std::string head =
            "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: Bearer " + token +
            "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\n\r\n" + body.substr(0, body.size() / 2);
        // The server may die between connect and send; without MSG_NOSIGNAL the SIGPIPE would end
        // the whole bench. The result doesn't matter, as a failed send is a cut too.
        [[maybe_unused]] const ssize_t sent = send(socket_fd, head.data(), head.size(), MSG_NOSIGNAL);
    }
    close(socket_fd);
    ++shared.cuts;
}

int SimulatedDevice::post(const std::string& path, const std::string& body, const std::string& token,
                          std::string& reply, RunShared& shared) {
    // Only syncs are cut, and the path is tested first, so an enrolment uses up no draw here.
    if (path == "/v1/sync" && std::uniform_real_distribution<double>(0, 1)(random_) < shared.cut_share) {
        cut_short(path, body, token, shared);
        return 0;
    }
    const auto& ports = shared.servers->ports();
    // Each request picks its port afresh, so a resend may reach a different server than the first
    // try did.
    httplib::Client client("127.0.0.1", ports[random_() % ports.size()]);
    client.set_read_timeout(60, 0);
    httplib::Headers headers;
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    auto result = client.Post(path.c_str(), headers, body, "application/json");
    // 0 stands for "no reply", the same value a cut returns; callers treat it like a 503 and try
    // again.
    if (!result) return 0;
    reply = result->body;
    return result->status;
}

bool SimulatedDevice::run(const std::string& code, RunShared& shared) {
    std::string reply;
    int attempt = 0;
    auto back_off = [&] {
        ++shared.refusals;
        // Capped and jittered, as a device's; short, because the faults here come fast.
        const int cap = std::min(200, 10 << std::min(attempt++, 4));
        // The cap doubles from 10 ms and stays at 160 from the fifth refusal on, and the wait
        // falls between half the cap and the cap: 5 to 10 ms at first, 80 to 160 later.
        const int wait = cap / 2 + static_cast<int>(random_() % (cap / 2 + 1));
        shared.backoff_ms += wait;
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    };
    for (;;) {
        const int status =
            post("/v1/enrol", json{{"code", code}, {"app_version", "bench"}}.dump(), "", reply, shared);
        if (status == 200) break;
        // Another status would not change on a retry, so it fails the whole run through the shared
        // flag.
        if (status != 0 && status != 503) {
            std::cerr << "sync_faults: device " << index_ << " not enrolled: " << status << " " << reply
                      << "\n";
            shared.failed = true;
            return false;
        }
        back_off();
    }
    const json enrolled = json::parse(reply);
    id_ = enrolled["device_id"];
    token_ = enrolled["token"];
    return settle(shared);
}

bool SimulatedDevice::settle(RunShared& shared) {
    std::string reply;
    int attempt = 0;
    auto back_off = [&] {
        ++shared.refusals;
        const int cap = std::min(200, 10 << std::min(attempt++, 4));
        const int wait = cap / 2 + static_cast<int>(random_() % (cap / 2 + 1));
        shared.backoff_ms += wait;
        std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    };
    const auto total = static_cast<std::int64_t>(events_.size());
    // The marks are references to members, so a later settle goes on from where this one stopped
    // instead of sending everything again.
    std::int64_t& acked = acked_;
    std::int64_t& cursor = cursor_;
    std::string withdrawal;
    json receipts = json::array();
    bool& withdrew = withdrew_;
    bool settled = false;
    Clock::time_point batch_start = Clock::now();
    std::int64_t batch_after = -1;
    while (!settled) {
        // The child is erased before the rows are built, so none of its rows leave from this sync
        // on. The flag keeps the withdrawal to one per device, while its text stays set and is
        // resent until a reply is processed.
        if (withdraws_ && !withdrew && acked >= total / 2) {
            withdrawal = child_id(index_, 0);
            erased_.insert(withdrawal);
            withdrew = true;
        }
        // With 100 acknowledged, a batch of 50 and 120 in total, the range is 101 to 120. Rows of
        // erased children are left out but the range still covers their numbers, so the watermark
        // can pass them; a range may even have no rows.
        const std::int64_t through = std::min<std::int64_t>(acked + batch_, total);
        json rows = json::array();
        for (std::int64_t number = acked + 1; number <= through; ++number)
            if (!erased_.contains(events_[static_cast<std::size_t>(number - 1)].participant))
                rows.push_back(row_of(events_[static_cast<std::size_t>(number - 1)]));
        json body = {{"device_id", id_},
                     {"app_version", "bench"},
                     {"withdrawal_cursor", cursor},
                     {"receipts", receipts},
                     {"events", {{"after", acked}, {"through", through}, {"rows", rows}}}};
        // A consent goes with each sync until the server lists its number, unless its child has
        // been erased.
        json consents = json::array();
        for (int number = 1; number <= kConsents; ++number)
            if (!consents_acked_.contains(number) && !erased_.contains(consent_participant(number)))
                consents.push_back({{"number", number},
                                    {"participant", consent_participant(number)},
                                    {"accepted_at", "2027-01-03T06:00:00Z"},
                                    {"text_version", "2"},
                                    {"for_child", true}});
        body["consents"] = consents;
        if (!withdrawal.empty())
            body["withdrawals"] =
                json::array({{{"participant", withdrawal}, {"at", "2027-01-03T09:14:05+03:00"}}});
        // The clock starts only when the range moves on, so the time of a batch includes its
        // refusals, waits and lost replies. Starting at -1 makes the first pass set it.
        if (batch_after != acked) {
            batch_after = acked;
            batch_start = Clock::now();
        }
        const int status = post("/v1/sync", body.dump(), token_, reply, shared);
        if (status == 0 || status == 503) {
            back_off();
            continue;
        }
        if (status != 200) {
            std::cerr << "sync_faults: device " << index_ << ": " << status << " " << reply << "\n";
            shared.failed = true;
            return false;
        }
        // Nothing from the reply has been applied yet, so the next pass sends the same range to a
        // server that already answered 200 for it.
        if (std::uniform_real_distribution<double>(0, 1)(random_) < shared.drop_reply_share) {
            ++shared.replies_dropped;  // the reply is lost after the commit: resend it all
            continue;
        }
        attempt = 0;
        const json answer = json::parse(reply);
        // A watermark below the range's end would mean that events sent were not all taken, and
        // moving on would skip them for good.
        if (answer["event_watermark"].get<std::int64_t>() < through) {
            std::cerr << "sync_faults: device " << index_ << ": watermark " << answer["event_watermark"]
                      << " below " << through << "\n";
            shared.failed = true;
            return false;
        }
        // This has to be worked out before the marks below change, since it describes the request
        // just answered.
        const bool nothing_sent =
            through == acked && withdrawal.empty() && receipts.empty() && consents.empty();
        for (const json& number : answer["consents"]) consents_acked_.insert(number.get<std::int64_t>());
        acked = through;
        withdrawal.clear();
        receipts = json::array();
        for (const json& elsewhere : answer["withdrawals"]) {
            const std::string participant = elsewhere["participant"];
            // Erased events stay in the list, so this is also true for a child the device had
            // erased earlier.
            const bool held = std::any_of(events_.begin(), events_.end(), [&](const DeviceEvent& event) {
                return event.participant == participant;
            });
            erased_.insert(participant);
            // The receipt travels with the next sync, which is why a reply with withdrawals always
            // leads to another pass.
            receipts.push_back({{"withdrawal", elsewhere["id"]}, {"held", held}});
            cursor = std::max(cursor, elsewhere["id"].get<std::int64_t>());
        }
        // Here batch_after still holds the old mark, so this is true for a range that was not
        // empty. A sync with only consents, receipts or a withdrawal is not counted, but the
        // closing empty one is.
        if (through > batch_after || nothing_sent) {
            ack_seconds_.push_back(std::chrono::duration<double>(Clock::now() - batch_start).count());
            ++shared.batches_acknowledged;
        }
        settled = acked == total && receipts.empty() && nothing_sent;
    }
    return true;
}

}  // namespace sync_faults
