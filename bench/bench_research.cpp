// Event log figures: the cost of logging an event on the main thread (queue only), the
// commit at the end of a frame, and the export of 100,000 events as CSV and JSON.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "platform/store/ResearchTables.h"
#include "research/EventExport.h"
#include "research/EventLog.h"
#include "research/PlayClock.h"
#include "research/PlayExport.h"

namespace {

using Clock = std::chrono::steady_clock;
// Events go from an EventLog's queue into the store's research tables at commit(), and the exports
// read such tables back. The two logging benchmarks time single operations with their own clock
// and report the median and the 99th percentile, so that rare slow ones show. The export
// benchmarks use the library's timing over tables filled beforehand. Each benchmark works on a
// store in a temporary folder of its own.
constexpr int kExportEvents = 100'000;

// Owns a uniquely named folder and deletes it with its contents at the end of its life. Declare it
// before a store that uses it, so that the store is destroyed first.
class BenchDir {
public:
    BenchDir() {
        // mkdtemp writes the final name over the X's, so it needs a writable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "oyunlab-bench-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~BenchDir() { std::filesystem::remove_all(path_); }
    std::filesystem::path file(const char* name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

engine::Log quiet_log() {
    engine::Log log;
    log.set_echo(engine::Log::Echo::Off);
    return log;
}

// Sorts the caller's samples in place and needs at least one. With 300 samples the median is at
// index 150 and the 99th percentile at index 297, the third largest.
void report_percentiles(benchmark::State& state, std::vector<double>& samples_us) {
    std::sort(samples_us.begin(), samples_us.end());
    state.counters["p50_us"] = samples_us[samples_us.size() / 2];
    state.counters["p99_us"] = samples_us[std::min(samples_us.size() - 1, samples_us.size() * 99 / 100)];
}

// One event as a game logs it, timed alone; the queue is committed every 8 events, as a
// frame with a few events would, outside the timed part.
void BM_LogEventOnTheMainThread(benchmark::State& state) {
    BenchDir dir;
    engine::Log log = quiet_log();
    auto store = engine::PrefsStore::open(dir.file("prefs.sqlite3"), log);
    research::SteadyPlayClock clock;
    // The log reaches the tables through a callback that refers to the local store, so the store
    // is declared first and outlives it.
    research::EventLog events([&] { return store->research_tables(); }, [] { return 1; }, clock, log);
    events.play_started("Emotions");
    events.shown("panel 3", "emotion:happy");
    std::vector<double> samples;
    // Room for over a million samples, far above the 20,000 iterations, so the vector never
    // reallocates during the run.
    samples.reserve(1 << 20);
    int n = 0;
    for (auto _ : state) {
        // As a game answers: the pick's code, then the recorder's right.
        const auto start = Clock::now();
        events.picked("emotion:sad");
        events.right("happy");
        // One sample spans both calls above. The elapsed time is worked out before push_back runs,
        // so storing it is not included.
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        if (++n % 8 == 0) {
            state.PauseTiming();
            events.commit();
            state.ResumeTiming();
        }
    }
    report_percentiles(state, samples);
}
BENCHMARK(BM_LogEventOnTheMainThread)->Iterations(20'000);

// The end-of-frame commit of a frame's events (one transaction, synchronous=FULL).
void BM_CommitAFrame(benchmark::State& state) {
    BenchDir dir;
    engine::Log log = quiet_log();
    auto store = engine::PrefsStore::open(dir.file("prefs.sqlite3"), log);
    research::SteadyPlayClock clock;
    research::EventLog events([&] { return store->research_tables(); }, [] { return 1; }, clock, log);
    events.play_started("Cards");
    std::vector<double> samples;
    for (auto _ : state) {
        state.PauseTiming();
        // The queue is filled with the library's timer paused: one touch or ten, by the
        // benchmark's argument.
        for (int i = 0; i < state.range(0); ++i) events.touch(100, 200);
        state.ResumeTiming();
        // Started after ResumeTiming, so the cost of resuming stays out of the sample.
        const auto start = Clock::now();
        events.commit();
        samples.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    report_percentiles(state, samples);
}
BENCHMARK(BM_CommitAFrame)->Arg(1)->Arg(10)->Iterations(300);

// A file holding 100,000 events of 20 sessions, written once per benchmark.
class ExportFile {
public:
    ExportFile() : log_(quiet_log()) {
        store_ = engine::PrefsStore::open(dir_.file("prefs.sqlite3"), log_);
        std::vector<engine::EventRow> rows(kExportEvents);
        // Each play has 500 events and each session 10 plays, with time starting again at 0 in
        // every play. Event 12,345 falls in play 25 and session 3, at 345 * 731 = 252,195 ms, on
        // "panel 5"; as it divides by 3 it is a touch, and only touches get a position.
        for (int i = 0; i < kExportEvents; ++i) {
            auto& row = rows[static_cast<std::size_t>(i)];
            row.play = 1 + i / 500;
            row.session = 1 + i / 5000;
            row.game = "Emotions";
            row.kind = i % 3 == 0 ? "touch" : "right";
            row.time_ms = (i % 500) * 731;
            row.item = "panel " + std::to_string(i % 10);
            if (i % 3 == 0) row.x = 640.5, row.y = 200;
            row.wall_time = "2027-01-03T09:14:05.250+03:00";
        }
        store_->research_tables()->append_events(rows);
        // Stamps every session used above: the last event gives 1 + 99,999 / 5000 = 20. Change
        // this bound together with kExportEvents.
        for (int s = 1; s <= 20; ++s)
            store_->research_tables()->put_stamp({s, "P-7K2M-9XQ4-RT3A", "", "", "0.1.0", "", "", ""});
    }
    const engine::ResearchTables& tables() const { return *store_->research_tables(); }

private:
    // The order matters: the store is destroyed first, then the log it was opened with, then the
    // folder.
    BenchDir dir_;
    engine::Log log_;
    std::unique_ptr<engine::PrefsStore> store_;
};

// The file is built before the loop, so filling it is not timed. DoNotOptimize keeps the compiler
// from dropping the unused result.
void BM_Export100kEventsCsv(benchmark::State& state) {
    ExportFile file;
    for (auto _ : state) benchmark::DoNotOptimize(research::events_csv(file.tables()));
}
BENCHMARK(BM_Export100kEventsCsv)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Export100kEventsJson(benchmark::State& state) {
    ExportFile file;
    for (auto _ : state) benchmark::DoNotOptimize(research::events_json(file.tables()));
}
BENCHMARK(BM_Export100kEventsJson)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Export100kEventsAsPlays(benchmark::State& state) {
    ExportFile file;
    for (auto _ : state)
        benchmark::DoNotOptimize(research::export_plays(&file.tables(), research::ExportFormat::csv));
}
BENCHMARK(BM_Export100kEventsAsPlays)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
