#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/engine/Subsystem.h"
#include "platform/net/HttpClient.h"
#include "platform/store/SyncTables.h"
#include "research/SyncBackoff.h"
#include "research/SyncMessages.h"
#include "research/SyncService.h"
#include "research/SyncSession.h"

namespace app {

struct Runtime;

/// The game's sync with its study server where it has no thread of its own (the browser's
/// page): on the main thread, one step at the end of a frame, never waiting for the
/// network. A request is started and its reply taken at a later frame; a batch is read
/// from the store only while the store is all saved on the device, so the server never
/// holds a row a reload would not find. It syncs when SyncWorker does (at start, after
/// each play, every 5 minutes, with the same backoff after a failure) and besides when
/// the network comes back or the page is shown or hidden; a page being left sends a last
/// small batch prepared at the end of a frame, the newest whose rows the storage had taken.
class PageSync final : public engine::Subsystem, public research::SyncService {
public:
    /// Event rows per request: small enough that reading and writing a batch stays well
    /// inside a frame.
    static constexpr std::size_t kBatchLimit = 250;
    static constexpr std::size_t kLeavingBatchLimit = 100;
    /// Browsers keep at most 64 KiB of keepalive bodies in flight for a page; a little room
    /// is left for the headers.
    static constexpr std::size_t kLeavingBodyBytes = 60000;

    PageSync(Runtime& runtime, std::uint64_t seed);
    ~PageSync() override;
    PageSync(const PageSync&) = delete;
    PageSync& operator=(const PageSync&) = delete;

    research::SyncStatus status() const override { return status_; }
    void request_sync() override { wanted_ = true; }
    void request_enrolment(const std::string& server, const std::string& code) override;

    void scene_loaded(engine::Scene&) override { request_sync(); }
    void end_frame(engine::Engine&) override;

private:
    using Clock = std::chrono::steady_clock;

    /// Starts what is due (an enrolment, the next request of a sync), at most one at a time.
    void start_next();
    void take_reply(const engine::HttpReply& reply);
    void sync_ended(const research::SyncResult& result);
    void send(research::SyncStep step);
    void refresh_status();
    std::optional<engine::HttpRequest> leaving_batch();
    /// Hands the page the last batch of the store as it is now, made again after a new
    /// event or an acknowledged batch.
    void prepare_leaving_batch();
    /// The last batch's body within kLeavingBodyBytes, or "" when there is nothing to send.
    std::string leaving_body(research::SyncRequest& request, engine::EventBatch& batch);

    Runtime& runtime_;
    std::unique_ptr<engine::SyncTables> tables_;
    std::unique_ptr<engine::HttpClient> http_;
    std::unique_ptr<research::SyncSession> session_;
    research::SyncBackoff backoff_;
    Clock::time_point next_sync_;
    bool wanted_ = true;  // the sync at start
    bool in_sync_ = false;
    std::optional<std::pair<std::string, std::string>> enrolment_;
    std::optional<research::SyncStep> step_;
    std::unique_ptr<engine::PendingReply> pending_;
    research::SyncStatus status_;
    std::int64_t leaving_given_ = -1;
    bool leaving_stale_ = true;
};

}  // namespace app
