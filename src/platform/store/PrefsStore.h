#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace engine {

class Log;
class ResearchTables;
struct ErasureJob;

/// The persistent preferences store: a map from text keys to 32-bit integers or texts,
/// kept in one SQLite file (WAL, synchronous=FULL). Every set, delete and delete_all is
/// committed to the file before the call returns; reads go to the file when asked (a
/// point read of the key table), through a small bounded cache, so that the store's memory
/// does not grow with its records.
class PrefsStore {
public:
    using Value = std::variant<std::int32_t, std::string>;
    using Snapshot = std::map<std::string, Value, std::less<>>;

    /// Opens (or creates) the store file. A damaged file is moved aside as
    /// "<name>.damaged-YYYYMMDD-HHMMSS", the move is logged, and an empty store starts. A
    /// file that cannot be written but can be read is opened read-only (saving_failed()).
    /// Never returns null: when even a new file cannot be made, the store works in memory
    /// only and says so in the log.
    static std::unique_ptr<PrefsStore> open(const std::filesystem::path& file, Log& log);

    /// Opens an existing store for reading only (dumps, exports): never creates, moves or
    /// changes the file. Null, with what is wrong in `problem`, when there is no store, it
    /// is damaged, or it cannot be read.
    static std::unique_ptr<PrefsStore> open_read_only(const std::filesystem::path& file, Log& log,
                                                      std::string& problem);
    /// Opens (or, with create, makes) the store for a command that writes: a damaged or
    /// unreadable file is reported in `problem` and left as it is (null), never replaced.
    static std::unique_ptr<PrefsStore> open_for_writing(const std::filesystem::path& file, Log& log,
                                                        bool create, std::string& problem);

    virtual ~PrefsStore() = default;

    /// Writes change what the store keeps only once they are committed: after a failed write
    /// (or a failed read) the store refuses every later one (saving_failed()), so that what
    /// it answers and the file stay alike.

    /// Sets a key to an integer; a key that held a text now holds this integer.
    virtual void set_int(std::string_view key, std::int32_t value) = 0;
    /// The integer under key; 0 when absent or when the key holds a text.
    virtual std::int32_t get_int(std::string_view key) const = 0;
    /// Sets a key to a text (UTF-8); a key that held an integer now holds this text.
    virtual void set_string(std::string_view key, std::string_view value) = 0;
    /// The text under key; empty when absent or when the key holds an integer.
    virtual std::string get_string(std::string_view key) const = 0;
    virtual bool has_key(std::string_view key) const = 0;
    virtual void delete_key(std::string_view key) = 0;
    /// Deletes every key and every research row, then rewrites the file so that no byte of
    /// them stays in it (free pages, write-ahead log). A failure of either step is logged
    /// and counted in failed_writes().
    virtual void delete_all() = 0;
    /// delete_all, recording in the same transaction the erase-all `job` (see
    /// ResearchTables::erasure_jobs), which supersedes every erasure still open.
    virtual void delete_all_as_job(const ErasureJob& job) = 0;

    /// Every key with its value, for dumps and reports: as large as the store.
    virtual Snapshot snapshot() const = 0;
    /// Calls `visit` with each key that begins with `prefix`, in order, read from the file as
    /// the walk goes; as cheap as the keys it finds. The store must not change during the walk.
    virtual void visit_keys_with_prefix(std::string_view prefix,
                                        const std::function<void(std::string_view key)>& visit) const = 0;
    /// Writes all given keys in one transaction (keys not named are left as they are).
    /// Returns false, and changes nothing, when the transaction could not be committed.
    virtual bool import(const Snapshot& values) = 0;

    /// Called after each write has been committed, with the key written ("*" for
    /// delete_all). Used by --trace-writes.
    virtual void set_write_observer(std::function<void(std::string_view key)> observer) = 0;
    /// Which keys the game knows (the store itself knows none). A set_int or set_string of
    /// any other key is still kept, since a file may hold keys of another version, but is
    /// named in the log the first time, so that a writer spelling a key of its own shows.
    virtual void set_key_check(std::function<bool(std::string_view key)> known) = 0;

    /// Number of writes that could not be committed since opening (the first is logged
    /// with SQLite's reason; later ones are refused and counted when the store closes).
    virtual int failed_writes() const = 0;
    /// True when what the game is given is not being kept: a write (of keys or research
    /// rows) or a read of a key failed, or the store has no file and works in memory only.
    virtual bool saving_failed() const = 0;
    /// Where the file is only a copy in memory that something else keeps (the browser's
    /// storage), that keeper's answer to "is the copy being kept?"; while it answers no,
    /// saving_failed() is true. It may answer yes again: the keeper then wrote everything.
    void set_keeper(std::function<bool()> kept) { kept_ = std::move(kept); }

    /// The event log, record stamps and consents kept in the same file; null when the
    /// store has no file (it works in memory) and so nothing of research can be kept.
    /// delete_all empties them too.
    virtual ResearchTables* research_tables() const { return nullptr; }

    /// Drops whatever the store keeps of keys read earlier, so that the next read sees the
    /// file: to be called after anything else (another connection, a job) changed the file.
    virtual void forget_cached() {}
    /// Another connection (a supervisor's job) erased every key and row: forget_cached, and
    /// the research tables and the write observer learn it as from delete_all ("*").
    virtual void everything_erased_elsewhere() { forget_cached(); }

    /// Every key held in memory, read in one walk of the file, for as long as it lives.
    class HeldKeys {
    public:
        HeldKeys() = default;
        explicit HeldKeys(std::function<void()> release) : release_(std::move(release)) {}
        HeldKeys(HeldKeys&& other) noexcept : release_(std::exchange(other.release_, nullptr)) {}
        HeldKeys& operator=(HeldKeys&&) = delete;
        ~HeldKeys() {
            if (release_) release_();
        }

    private:
        std::function<void()> release_;
    };
    /// For a reader that reads the keys of every record (the report of all records), which
    /// one point read a key would make many times slower: while the result lives, reads are
    /// answered from every key held in memory (as large as the store), kept up to date by
    /// this store's writes. Nothing is held once the last result is gone.
    [[nodiscard]] virtual HeldKeys hold_every_key() const { return {}; }

protected:
    bool kept_elsewhere() const { return !kept_ || kept_(); }

private:
    std::function<bool()> kept_;
};

}  // namespace engine
