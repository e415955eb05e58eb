// Report file and exports for many session records, on a real store in a temp folder.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "platform/services/Device.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"
#include "reports/RecordExport.h"
#include "reports/ReportText.h"

namespace {

/// A store with `records` fully played records, made once per size.
struct Records {
    std::filesystem::path folder;
    engine::Log log;
    std::unique_ptr<engine::PrefsStore> store;
    std::unique_ptr<engine::Files> files;
    engine::Device device{.type = "Desktop",
                          .model = "PC",
                          .name = "bench",
                          .unique_id = "id",
                          .language = "Turkish",
                          .app_version = "0.1.0"};

    // The process id in the folder name lets two runs go side by side. Within one process the name
    // is the same for each object and the folder is deleted first, so only one Records may be
    // alive at a time.
    explicit Records(int records) {
        folder =
            std::filesystem::temp_directory_path() / ("oyunlab-bench-reports-" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        log.set_echo(engine::Log::Echo::Off);
        store = engine::PrefsStore::open(folder / "prefs.sqlite3", log);
        files = std::make_unique<engine::Files>(folder, log);
        // The fixed seed gives the same numbers on each run, so timings can be compared. Adding or
        // moving a prefix below shifts the draws after it.
        std::mt19937 random(7);
        engine::PrefsStore::Snapshot keys{{"Session", records}};
        // Records are numbered from 1, and the number ends each key. One record has 27 keys, so
        // 100 records and the Session key make 2701.
        for (int n = 1; n <= records; ++n) {
            const std::string s = std::to_string(n);
            keys["SessionNumber" + s] = n;
            keys["GuideCount" + s] = 1 + n % 2;
            // The comma here and the double quotes in PlayerInfo make a CSV field need quoting;
            // JSON must escape the quotes too.
            keys["PlayerName" + s] = std::string("Öğrenci, ") + s;
            keys["PlayerInfo" + s] = "sınıf \"" + std::to_string(n % 30) + "\"";
            keys["PlayerSex" + s] = std::string(n % 2 ? "Kız" : "Erkek");
            // Ages run from 3 to 13 and are stored as text: n = 10 gives 13, n = 11 gives 3 again.
            keys["PlayerAge" + s] = std::to_string(3 + n % 11);
            for (const char* prefix :
                 {"True", "Wrong", "Time", "TouchNumber", "ShapesTrue", "ShapesWrong", "ShapesTime",
                  "360True", "360Wrong", "360Time", "TouchNumber360", "EmotionsTrue", "EmotionsWrong",
                  "EmotionsTime", "EmotionsTouchNumber"})
                keys[prefix + s] = static_cast<int>(random() % 300);
            for (const char* prefix : {"CardsFinished", "ShapesFinished", "360Finished", "EmotionsFinished"})
                keys[prefix + s] = std::string("Tamamlandi");
            keys["ExitTime" + s] = static_cast<int>(random() % 4000);
            keys["DayTime" + s] = std::string("23.12.2026 14:05:09");
        }
        store->import(keys);
    }
    // The store goes first, since its SQLite file lies in the folder to be deleted.
    ~Records() {
        store.reset();
        std::filesystem::remove_all(folder);
    }
};

void BM_ReportFile(benchmark::State& state) {
    Records records(static_cast<int>(state.range(0)));
    std::string exitTime, dayTime;
    for (auto _ : state) {
        reports::write_report_file(*records.files, *records.store, records.device, records.log,
                                   static_cast<int>(state.range(0)), exitTime, dayTime);
    }
    // Read after the loop, from the file the last iteration left. file_size throws when Data.txt
    // does not exist, so a report that was never written ends the run.
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(records.folder / "Data.txt"));
}
BENCHMARK(BM_ReportFile)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_MailBody(benchmark::State& state) {
    Records records(static_cast<int>(state.range(0)));
    std::string exitTime, dayTime;
    for (auto _ : state)
        benchmark::DoNotOptimize(reports::mail_body(*records.store, records.device,
                                                    static_cast<int>(state.range(0)), exitTime, dayTime));
}
BENCHMARK(BM_MailBody)->Arg(10000)->Unit(benchmark::kMillisecond);

// The exports get no record number, only the store. DoNotOptimize keeps the compiler from dropping
// a result that nothing reads.
void BM_ExportCsv(benchmark::State& state) {
    Records records(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(reports::export_csv(*records.store));
}
BENCHMARK(BM_ExportCsv)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ExportJson(benchmark::State& state) {
    Records records(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(reports::export_json(*records.store));
}
BENCHMARK(BM_ExportJson)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
