#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "platform/store/ResearchTables.h"
#include "platform/store/StoreFingerprint.h"

struct sqlite3;

namespace engine {

/// How far past its highest row (or its `after`, when it has none) a batch vouches for
/// numbers as erased at most; the server refuses a batch that vouches for more.
constexpr std::int64_t kMaxVouchedGap = 100000;

/// An identity a study server gave this store (see the `sync_identities` table).
struct SyncIdentity {
    std::int64_t id = 0;  ///< set by the table
    std::string server;   ///< the server's address, as enrolled
    std::string device_id;
    std::string token;  ///< 64 hex digits; never logged, never in a settings file
    std::string study;
    std::string site;
    std::int64_t first_event = 1;            ///< the lowest event number it sends
    std::optional<std::int64_t> last_event;  ///< the highest; none for the identity in use
    std::int64_t event_watermark = 0;        ///< events at or below are acknowledged
    StoreFingerprint fingerprint;
    bool revoked = false;  ///< the server answered 401: no sync until enrolled again
    /// Set once this identity must be replaced: the highest event number it keeps (given
    /// when the store was first opened as a copy, or acknowledged when the server showed
    /// the store to be an older copy put back in place).
    std::optional<std::int64_t> moved_at_event;
};

/// An event as it leaves the device: the stored row and its record's participant.
struct OutgoingEvent {
    EventRow row;
    std::string participant;  ///< empty when the record has no stamp
};

/// The events of one request: the device vouches that every number in (after, through] is
/// in `rows` or was erased here.
struct EventBatch {
    std::int64_t after = 0;
    std::int64_t through = 0;
    std::vector<OutgoingEvent> rows;
};

/// A key of the store with the number of its last change; no value once deleted.
struct ChangedKey {
    std::string key;
    std::int64_t change = 0;
    std::optional<std::variant<std::int32_t, std::string>> value;
};

/// When a record's events began and ended, by the device's clock (empty when unknown).
struct RecordSpan {
    std::string started_at;
    std::string ended_at;
    std::int64_t last_event = 0;  ///< the highest event number of the record's visit
};

/// What the server acknowledged in one reply.
struct SyncAcknowledgement {
    std::int64_t event_watermark = 0;
    std::map<std::int64_t, std::int64_t> records;  ///< record → revision
    std::vector<std::int64_t> consents;
    std::vector<std::int64_t> withdrawals_sent;  ///< outgoing_withdrawals ids the request carried
    std::vector<std::int64_t> receipts_sent;     ///< incoming_withdrawals ids the request answered
    std::vector<std::pair<std::int64_t, std::string>> new_withdrawals;  ///< id, participant
    int quarantined = 0;
    /// How many rows the server keeps apart for this store now (all its identities); none
    /// from a server that does not say, whose `quarantined` rows are then added up.
    std::optional<std::int64_t> quarantine_held;
};

/// How the last sync went, for the data screen.
struct SyncOutcome {
    std::string last_success;  ///< UTC, ISO 8601; empty: never
    std::string last_failure;
    std::string failure;  ///< the reason's code ("network", "revoked", "server", …); empty after a success
    int quarantined = 0;
    std::int64_t withdrawal_cursor = 0;
};

/// The sync tables of a store file on a connection of their own, so that the sync worker
/// never shares the game's. The file must have been opened (and so brought up to date) by
/// the store first. Each write is one transaction.
class SyncTables {
public:
    /// Null, with the reason in `problem`, when the file cannot be opened or lacks the tables.
    static std::unique_ptr<SyncTables> open(const std::filesystem::path& file, std::string& problem);
    ~SyncTables();
    SyncTables(const SyncTables&) = delete;
    SyncTables& operator=(const SyncTables&) = delete;

    /// The identity new numbers are sent under; none before enrolment.
    std::optional<SyncIdentity> current_identity() const;
    /// Every identity, oldest first.
    std::vector<SyncIdentity> identities() const;
    /// Enrolment: the first identity, or one replacing every earlier one (enrolled again).
    bool enrol(const SyncIdentity& identity);
    /// A new identity for a copied, restored or moved store: the current one keeps the
    /// event numbers up to `point` (and numbers_given rises to it); the new one sends those
    /// above.
    bool rebind(const SyncIdentity& identity, std::int64_t point);
    bool mark_revoked(std::int64_t identity);

    /// The highest number of a kind ever given ("event", "play", "consent"), and a raise of
    /// it (never lowered): numbers a server already holds are not given again.
    std::int64_t last_given(const char* kind) const;
    bool raise_given(const char* kind, std::int64_t last);

    /// The store's sync generation raised by one and kept, for the next request; 0 when it
    /// could not be kept. Every request carries a higher one than any before it, so the
    /// server tells an older copy of the store by a generation it has seen already.
    std::int64_t next_generation();
    /// The request that carried `generation` cannot have been applied (it reached no server,
    /// or the server refused it): the next request may present it again, so that failed
    /// attempts never let an older copy climb past what the server has seen.
    bool note_generation_unused(std::int64_t generation);
    /// The server showed this store to be an older copy put back in place: the numbers rise
    /// above those the server holds, and `current` is to be replaced, keeping only the
    /// events it knows acknowledged.
    bool note_restored(const SyncIdentity& current, std::int64_t event, std::int64_t play,
                       std::int64_t consent, std::int64_t generation);

    /// The next events of `identity` after its watermark, at most `limit`.
    EventBatch event_batch(const SyncIdentity& identity, std::size_t limit) const;
    /// Events not yet acknowledged under any identity.
    std::int64_t unsent_events() const;

    std::vector<ChangedKey> changed_keys() const;
    std::map<std::int64_t, std::int64_t> record_acks() const;
    std::map<std::int64_t, std::string> record_participants() const;
    std::map<std::int64_t, RecordSpan> record_spans() const;
    std::vector<ConsentRow> unsent_consents() const;
    /// Withdrawals made here and not acknowledged: id, participant, time.
    std::vector<std::tuple<std::int64_t, std::string, std::string>> outgoing_withdrawals() const;
    /// Withdrawals from the server this device has not run yet, and those run whose
    /// receipt is not acknowledged (id, participant, held: none while not run).
    std::vector<std::tuple<std::int64_t, std::string, std::optional<bool>>> incoming_withdrawals() const;
    bool note_withdrawal_run(std::int64_t id, bool held);

    /// Applies a reply of `identity` in one transaction.
    bool acknowledge(const SyncIdentity& identity, const SyncAcknowledgement& ack, const std::string& now);
    bool note_failure(const std::string& reason, const std::string& now);
    SyncOutcome outcome() const;

    /// SQLite's message for the last failure.
    std::string problem() const;

private:
    explicit SyncTables(sqlite3* db) : db_(db) {}
    bool in_transaction(const std::function<bool()>& work);
    bool execute(const char* sql);
    bool raise_given_in_transaction(const char* kind, std::int64_t last);

    sqlite3* db_;
};

}  // namespace engine
