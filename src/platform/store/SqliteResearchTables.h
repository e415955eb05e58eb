#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/store/ResearchTables.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class Log;

/// The research tables on the preferences store's connection (borrowed; the store owns
/// and closes it, after this object). The schema was checked and completed by the store.
class SqliteResearchTables final : public ResearchTables {
public:
    /// Tells the store which keys a withdrawal deleted from the file (those it held), so that
    /// nothing it keeps of them is read again.
    using ForgetKeys = std::function<void(const std::vector<std::string>&)>;

    /// Null, with SQLite's message in `problem`, when the statements cannot be prepared.
    static std::unique_ptr<SqliteResearchTables> open(sqlite3* db, Log& log, ForgetKeys forget_keys,
                                                      std::string& problem);
    ~SqliteResearchTables() override;
    SqliteResearchTables(const SqliteResearchTables&) = delete;
    SqliteResearchTables& operator=(const SqliteResearchTables&) = delete;

    bool append_events(std::span<const EventRow> rows) override;
    std::int64_t last_play() const override;
    void for_each_event(const std::function<void(const EventRow&)>& visit) const override;
    std::int64_t event_count() const override;
    std::vector<std::int64_t> open_plays() const override;
    void for_each_event_of_play(std::int64_t play,
                                const std::function<void(const EventRow&)>& visit) const override;
    bool put_stamp(const RecordStamp& stamp) override;
    std::optional<RecordStamp> stamp(std::int32_t session) const override;
    std::vector<RecordStamp> stamps() const override;
    bool add_consent(const ConsentRow& consent) override;
    std::optional<ConsentRow> latest_device_consent() const override;
    std::optional<ConsentRow> waiting_consent() const override;
    std::optional<ConsentRow> claim_consent(const std::string& participant) override;
    std::vector<ConsentRow> consents() const override;
    std::optional<ErasedCounts> erase_participant(const std::string& participant,
                                                  const std::vector<std::string>& keys,
                                                  const ErasureJob* job) override;
    std::vector<ErasureJob> erasure_jobs() const override;
    bool add_erasure_texts(std::int64_t job, const std::vector<std::string>& texts) override;
    bool erasure_file_done(std::int64_t job, const std::string& file) override;
    std::optional<std::string> finish_erasure(std::int64_t job) override;
    int erasures() const override { return erasures_; }

    /// Told by the store after delete_all emptied every table.
    void note_everything_erased() { ++erasures_; }
    /// Transactions that could not be committed since opening.
    int write_failures() const { return write_failures_; }
    /// While the gate answers no, every write is refused (and not counted as a failure):
    /// the file is a copy that is not being kept, and what it would take could be lost.
    void set_write_gate(std::function<bool()> open) { write_gate_ = std::move(open); }

private:
    SqliteResearchTables(sqlite3* db, Log& log, ForgetKeys forget_keys);

    bool execute(const char* sql);
    bool insert_event(const EventRow& row, std::int64_t id);
    /// The highest number of this kind ever given ("event", "play", "consent"), and a
    /// raise of it; inside the transaction that uses the numbers.
    std::int64_t last_given(const char* kind) const;
    bool raise_given(const char* kind, std::int64_t last);
    bool in_transaction(const std::function<bool()>& work, const std::string& what);
    std::vector<RecordStamp> select_stamps(const char* where, const std::string& value) const;
    std::vector<ConsentRow> select_consents(const char* rest) const;

    sqlite3* db_;
    Log& log_;
    ForgetKeys forget_keys_;
    sqlite3_stmt* insert_event_ = nullptr;
    // Prepared at their first use: a file only read may be older than numbers_given.
    mutable sqlite3_stmt* last_given_ = nullptr;
    sqlite3_stmt* raise_given_ = nullptr;
    int erasures_ = 0;
    int write_failures_ = 0;
    std::int64_t waiting_consent_ = 0;  ///< id of the consent the next registration claims; 0: none
    std::function<bool()> write_gate_;
};

}  // namespace engine
