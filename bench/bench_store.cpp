// Write, read and open figures of the preferences store, with the same upsert through the
// raw SQLite C API as the baseline for the write path.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"

namespace {

using Clock = std::chrono::steady_clock;
// Writes go round these keys: the first 100 insert a row each, the later ones update.
constexpr int kKeyCount = 100;
constexpr int kOpenKeyCount = 10'000;

// A fresh folder under the system temp folder, removed at the end of the benchmark.
class BenchDir {
public:
    BenchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "oyunlab-bench-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~BenchDir() { std::filesystem::remove_all(path_); }
    std::filesystem::path file(const char* name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

std::vector<std::string> make_keys(int count, const char* prefix) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) keys.push_back(prefix + std::to_string(i));
    return keys;
}

// Records each iteration's latency and reports p50 and p99 in microseconds.
class Latencies {
public:
    void add(Clock::duration d) { samples_.push_back(std::chrono::duration<double, std::micro>(d).count()); }
    void report(benchmark::State& state) {
        // Without samples there is nothing to index, and size() - 1 below would wrap round to a
        // huge number.
        if (samples_.empty()) return;
        std::sort(samples_.begin(), samples_.end());
        state.counters["p50_us"] = samples_[samples_.size() / 2];
        // With 200 samples p50 is element 100 and p99 element 198.
        state.counters["p99_us"] = samples_[std::min(samples_.size() - 1, samples_.size() * 99 / 100)];
        state.SetItemsProcessed(state.iterations());
    }

private:
    std::vector<double> samples_;
};

// A different value each time: SQLite skips the disk for a row rewritten unchanged.
std::string text_for(int i) {
    return "Öğrenci " + std::to_string(i);
}

engine::Log quiet_log() {
    engine::Log log;
    log.set_echo(engine::Log::Echo::Off);
    return log;
}

// Times each write by itself on a store that stays open throughout. The callable is a template
// parameter rather than a std::function, which keeps an indirect call out of the samples.
template <typename Write>
void run_store_writes(benchmark::State& state, Write write) {
    BenchDir dir;
    engine::Log log = quiet_log();
    auto store = engine::PrefsStore::open(dir.file("prefs.db"), log);
    const auto keys = make_keys(kKeyCount, "PlayTime");
    Latencies latencies;
    int i = 0;
    for (auto _ : state) {
        // Made before the clock starts, so its cost stays out of the percentiles, though the
        // benchmark's own time still includes it.
        const std::string text = text_for(i);
        const auto start = Clock::now();
        write(*store, keys[i % kKeyCount], i, text);
        latencies.add(Clock::now() - start);
        ++i;
    }
    // Checked once after the loop, so the check adds nothing to the samples. One failed write
    // turns the whole result into an error, as its timing would not be that of a real write.
    if (store->failed_writes() != 0) state.SkipWithError("writes failed");
    latencies.report(state);
}

void BM_StoreSetInt(benchmark::State& state) {
    run_store_writes(state, [](engine::PrefsStore& s, const std::string& key, int i, const std::string&) {
        s.set_int(key, i);
    });
}
// Real time, because waiting for the disk uses hardly any CPU time.
BENCHMARK(BM_StoreSetInt)->UseRealTime();

void BM_StoreSetString(benchmark::State& state) {
    run_store_writes(state, [](engine::PrefsStore& s, const std::string& key, int, const std::string& text) {
        s.set_string(key, text);
    });
}
BENCHMARK(BM_StoreSetString)->UseRealTime();

// The same schema, pragmas and upsert as the store, with nothing around them.
template <typename Bind>
void run_raw_upserts(benchmark::State& state, Bind bind) {
    BenchDir dir;
    sqlite3* db = nullptr;
    sqlite3_open_v2(dir.file("raw.db").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Each upsert is a transaction of its own, and with WAL and synchronous = FULL SQLite syncs
    // the log at each commit, so the samples include that wait.
    sqlite3_exec(
        db,
        "PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL;"
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL CHECK (kind IN (0, 1)), "
        "int_value INTEGER, text_value TEXT) WITHOUT ROWID",
        nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    // SQLITE_PREPARE_PERSISTENT tells SQLite that the statement will be kept and used many times.
    // The loop binds parameter 1, the key; bind sets 2 to 4.
    sqlite3_prepare_v3(
        db,
        "INSERT INTO prefs (key, kind, int_value, text_value) VALUES (?1, ?2, ?3, ?4) "
        "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, int_value = excluded.int_value, "
        "text_value = excluded.text_value",
        -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    const auto keys = make_keys(kKeyCount, "PlayTime");
    Latencies latencies;
    int i = 0;
    bool failed = false;
    for (auto _ : state) {
        const std::string text = text_for(i);
        const auto start = Clock::now();
        const std::string& key = keys[i % kKeyCount];
        // SQLITE_STATIC makes SQLite use the bytes without a copy, so they must stay in place
        // until the step is over; keys and text both outlive it.
        sqlite3_bind_text(upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        // sqlite3_reset keeps old bindings, so bind has to set 2, 3 and 4 each time, with null for
        // the unused value.
        bind(upsert, i, text);
        // An upsert returns no row, so success is SQLITE_DONE. After a failure the || skips the
        // later steps, as the result is an error by then.
        failed = failed || sqlite3_step(upsert) != SQLITE_DONE;
        // A statement that has been stepped must be reset before it can be bound again.
        sqlite3_reset(upsert);
        latencies.add(Clock::now() - start);
        ++i;
    }
    // The statement goes first: sqlite3_close refuses with SQLITE_BUSY while one is left.
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    if (failed) state.SkipWithError("raw upsert failed");
    latencies.report(state);
}

void BM_RawSqliteUpsertInt(benchmark::State& state) {
    run_raw_upserts(state, [](sqlite3_stmt* upsert, int i, const std::string&) {
        sqlite3_bind_int(upsert, 2, 0);
        sqlite3_bind_int(upsert, 3, i);
        sqlite3_bind_null(upsert, 4);
    });
}
BENCHMARK(BM_RawSqliteUpsertInt)->UseRealTime();

void BM_RawSqliteUpsertText(benchmark::State& state) {
    run_raw_upserts(state, [](sqlite3_stmt* upsert, int, const std::string& text) {
        sqlite3_bind_int(upsert, 2, 1);
        sqlite3_bind_null(upsert, 3);
        sqlite3_bind_text(upsert, 4, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    });
}
BENCHMARK(BM_RawSqliteUpsertText)->UseRealTime();

// The store is closed on return, so the callers open a finished file. Of 10,000 keys, the 5000
// even numbers hold integers and the 5000 odd ones text.
void fill_store(const std::filesystem::path& file, int count) {
    engine::Log log = quiet_log();
    auto store = engine::PrefsStore::open(file, log);
    engine::PrefsStore::Snapshot values;
    for (int i = 0; i < count; ++i) {
        if (i % 2) {
            values.emplace("PlayerName" + std::to_string(i), "Öğrenci " + std::to_string(i));
        } else {
            values.emplace("ShapesTrue" + std::to_string(i), i);
        }
    }
    store->import(values);
}

void BM_StoreRead(benchmark::State& state) {
    BenchDir dir;
    fill_store(dir.file("prefs.db"), kOpenKeyCount);
    engine::Log log = quiet_log();
    auto store = engine::PrefsStore::open(dir.file("prefs.db"), log);
    auto keys = make_keys(kOpenKeyCount / 2, "ShapesTrue");
    std::int64_t sum = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        sum += store->get_int(keys[i]);
        i = (i + 1) % keys.size();
    }
    // Using the sum keeps the compiler from dropping the reads.
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreRead);

void BM_StoreOpen10k(benchmark::State& state) {
    BenchDir dir;
    fill_store(dir.file("prefs.db"), kOpenKeyCount);
    engine::Log log = quiet_log();
    for (auto _ : state) {
        // Only the opening is timed; the count check and the closing at the end of the iteration
        // are left out.
        const auto start = Clock::now();
        auto store = engine::PrefsStore::open(dir.file("prefs.db"), log);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        if (store->snapshot().size() != kOpenKeyCount) state.SkipWithError("keys missing after open");
    }
    // The opens in the loop share this log, while fill_store has its own, so a line found here was
    // not written while filling.
    if (!log.lines().empty()) state.SkipWithError(log.lines()[0].c_str());
}
BENCHMARK(BM_StoreOpen10k)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
