#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

/// One event of a play, as kept in the `events` table.
struct EventRow {
    std::int64_t id = 0;         ///< the stored number (read back; ignored when appending)
    std::int64_t play = 0;       ///< number of the play, unique in the file
    std::int32_t session = 0;    ///< session record the play belongs to
    std::string game;            ///< "Cards", "Shapes", "360", "Emotions"; empty outside a play
    std::string kind;            ///< "play_started", "shown", "right", … (see research/EventKind.h)
    std::int64_t time_ms = 0;    ///< milliseconds since the play started (monotonic clock)
    std::string item;            ///< question, panel, shape or colour; may be empty
    std::optional<double> x, y;  ///< screen position of a touch, in pixels from the top left
    /// The device's clock then, local time with its UTC offset in ISO 8601
    /// ("2027-01-03T09:14:05.250+03:00"); empty for an event written before events had it.
    std::string wall_time;
    /// What was shown, in a stable code ("emotion:happy"; research/EventCodes.h): for a
    /// shown event, and for a right or wrong, the stimulus it answered. Empty: none, or an
    /// event written before events had it.
    std::string stimulus = {};
    /// What was picked, in a stable code ("emotion:sad"), for a right or wrong; else empty.
    std::string answer = {};
};

/// What a session record carries beside its session keys: who the child is (a random,
/// pseudonymous ID), the consent in force when the record was opened and the version of
/// the application that opened it. Kept in the `record_stamps` table.
struct RecordStamp {
    std::int32_t session = 0;
    std::string participant;
    std::string consent_time;     ///< when the policy was accepted (UTC, ISO 8601); empty: none
    std::string consent_version;  ///< version of the consent text accepted; empty: none
    std::string app_version;
    /// The child the consent was given for; empty: a consent given once for the device.
    std::string consent_participant;
    /// When the record was opened and when the application last quit while it was the
    /// newest: the device's local time with its UTC offset (ISO 8601); empty: not known (a
    /// record stamped before these were kept, or never quit).
    std::string opened_at;
    std::string quit_at;
};

/// An acceptance of the policy, kept in the `consents` table.
struct ConsentRow {
    std::string accepted_at;  ///< UTC, ISO 8601 ("2026-03-05T14:22:09Z")
    std::string text_version;
    /// The participant ID of the child it was given for, once that child's first record
    /// was opened; empty while no child holds it, and for a consent given for the device.
    std::string participant;
    std::int64_t id = 0;  ///< 1, 2, 3, … in the order given (set by the table)
    /// Given for the child registered next (consent_per_child); false: once for the device.
    bool for_child = false;
};

/// What a withdrawal erased, counted.
struct ErasedCounts {
    int records = 0;            ///< session records of the child
    int keys = 0;               ///< session keys deleted
    int events = 0;             ///< event rows deleted
    int stamps = 0;             ///< record stamp rows deleted
    int consents = 0;           ///< consent rows given for the child, deleted
    bool file_scrubbed = true;  ///< the store file holds no earlier image of the erased rows
};

/// An erasure still to be finished in the data folder's files (the rows are gone already):
/// kept in the `erasures` tables until every file named is clean and the store's
/// write-ahead log was emptied.
struct ErasureJob {
    enum class Kind { withdraw, erase_all };
    std::int64_t id = 0;  ///< set by the table
    Kind kind = Kind::withdraw;
    std::string participant;         ///< the withdrawn child's stored ID; empty for erase all
    std::vector<std::string> texts;  ///< its names and information texts, whole values
    std::vector<std::string> files;  ///< files still to clean, by name inside the data folder
};

/// The research tables that live in the preferences file beside the keys. Every write is
/// committed before the call returns (WAL, synchronous=FULL). Single thread, like the store.
class ResearchTables {
public:
    virtual ~ResearchTables() = default;

    /// Writes all rows in one transaction. True once committed: then every row is on disk.
    virtual bool append_events(std::span<const EventRow> rows) = 0;
    /// The highest play number written so far (0 when none).
    virtual std::int64_t last_play() const = 0;
    /// Every event in the order written, handed one at a time (the row is reused).
    virtual void for_each_event(const std::function<void(const EventRow&)>& visit) const = 0;
    virtual std::int64_t event_count() const = 0;
    /// The plays with events but no completed or left event, lowest first (an index: no walk
    /// of the events).
    virtual std::vector<std::int64_t> open_plays() const = 0;
    /// One play's events in the order written.
    virtual void for_each_event_of_play(std::int64_t play,
                                        const std::function<void(const EventRow&)>& visit) const = 0;

    /// Sets the stamp of a record, replacing an earlier one of the same session.
    virtual bool put_stamp(const RecordStamp& stamp) = 0;
    virtual std::optional<RecordStamp> stamp(std::int32_t session) const = 0;
    virtual std::vector<RecordStamp> stamps() const = 0;

    /// Stores an acceptance of the policy. One given for a child waits for the registration
    /// that follows it while these tables are open (one run); a newer one replaces it there.
    virtual bool add_consent(const ConsentRow& consent) = 0;
    /// The consent given once for the device last, if any; never one given for a child.
    virtual std::optional<ConsentRow> latest_device_consent() const = 0;
    /// The consent for a child added since these tables were opened that no child holds
    /// yet: the one the next registration claims.
    virtual std::optional<ConsentRow> waiting_consent() const = 0;
    /// Gives the waiting consent to `participant` and returns it as now stored; nothing
    /// (and nothing changed) when none waits. A consent still waiting when the tables
    /// close is never claimed: it stays as given, held by no child.
    virtual std::optional<ConsentRow> claim_consent(const std::string& participant) = 0;
    /// Every consent, in the order given.
    virtual std::vector<ConsentRow> consents() const = 0;

    /// Erases a child: the given session keys, the events and stamps of the sessions whose
    /// stamp names `participant`, and the consents given for it, in one transaction. Nothing is erased when
    /// it fails.
    /// The same transaction records `job` (its texts and files; none for a damaged copy), so that a crash
    /// after it leaves the rest of the erasure to do, never a half state nothing finishes.
    virtual std::optional<ErasedCounts> erase_participant(const std::string& participant,
                                                          const std::vector<std::string>& keys,
                                                          const ErasureJob* job) = 0;

    /// The erasures not finished yet, oldest first.
    virtual std::vector<ErasureJob> erasure_jobs() const = 0;
    /// Adds texts that identify the job's child (found later, in a damaged copy).
    virtual bool add_erasure_texts(std::int64_t job, const std::vector<std::string>& texts) = 0;
    /// Notes that one file of the job is clean.
    virtual bool erasure_file_done(std::int64_t job, const std::string& file) = 0;
    /// Empties the write-ahead log (TRUNCATE), then drops the job and empties the log again.
    /// Nothing, or the reason the job stays (another program reading the file blocks it).
    virtual std::optional<std::string> finish_erasure(std::int64_t job) = 0;

    /// Raised each time every row was deleted (the store's delete_all): events queued
    /// before belong to records that no longer exist.
    virtual int erasures() const = 0;
};

}  // namespace engine
