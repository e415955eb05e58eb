// Durable writes per second, side by side in one run, at 100 and at 10,000 keys:
//   Store     the preferences store: one set_int, committed (WAL, synchronous=FULL)
//   RawSync   the disk's limit for one commit: a small write and fdatasync on one file
//   XmlPeer   all keys in one XML file, rewritten and fsynced on every commit, as a
//             mobile platform keeps its preference file
// Files live under the working folder (OYUNLAB_BENCH_DIR to choose another), since a
// temp folder may be in memory, where a sync costs nothing. Rates are per second of wall
// time: a sync waits for the disk, not the CPU.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/services/Log.h"
#include "platform/store/PrefsStore.h"

namespace {

std::filesystem::path bench_folder(const char* name) {
    const char* chosen = std::getenv("OYUNLAB_BENCH_DIR");
    const std::filesystem::path folder = std::filesystem::path(chosen ? chosen : ".") / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

std::string key_name(long i) {
    return "TouchNumber" + std::to_string(i);
}

void BM_Store(benchmark::State& state) {
    const long keys = state.range(0);
    const auto folder = bench_folder("bench-durability-store");
    engine::Log log;
    log.set_echo(engine::Log::Echo::Off);
    auto store = engine::PrefsStore::open(folder / "prefs.sqlite3", log);
    engine::PrefsStore::Snapshot all;
    for (long i = 0; i < keys; ++i) all.emplace(key_name(i), static_cast<std::int32_t>(i));
    store->import(all);
    long n = 0;
    for (auto _ : state) {
        store->set_int(key_name(n % keys), static_cast<std::int32_t>(n));
        ++n;
    }
    if (store->failed_writes() != 0) state.SkipWithError("a write was not committed");
    state.SetItemsProcessed(n);
    store.reset();
    std::filesystem::remove_all(folder);
}

void BM_RawSync(benchmark::State& state) {
    const auto folder = bench_folder("bench-durability-raw");
    const int fd = ::open((folder / "raw.bin").c_str(), O_CREAT | O_RDWR | O_TRUNC, 0644);
    char record[64] = "TouchNumber1=42";
    long n = 0;
    for (auto _ : state) {
        record[20] = static_cast<char>(n++);
        if (pwrite(fd, record, sizeof record, 0) != static_cast<ssize_t>(sizeof record) ||
            fdatasync(fd) != 0) {
            state.SkipWithError("write or fdatasync failed");
            break;
        }
    }
    state.SetItemsProcessed(n);
    ::close(fd);
    std::filesystem::remove_all(folder);
}

// The whole map as a preference XML document.
std::string to_xml(const std::map<std::string, int>& values) {
    std::string xml = "<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<map>\n";
    for (const auto& [key, value] : values)
        xml += "    <int name=\"" + key + "\" value=\"" + std::to_string(value) + "\" />\n";
    return xml + "</map>\n";
}

void BM_XmlPeer(benchmark::State& state) {
    const long keys = state.range(0);
    const auto folder = bench_folder("bench-durability-xml");
    const auto file = folder / "prefs.xml";
    std::map<std::string, int> values;
    for (long i = 0; i < keys; ++i) values[key_name(i)] = static_cast<int>(i);
    long n = 0;
    for (auto _ : state) {
        values[key_name(n % keys)] = static_cast<int>(n);
        ++n;
        const std::string xml = to_xml(values);
        const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
        const bool written = fd >= 0 &&
                             write(fd, xml.data(), xml.size()) == static_cast<ssize_t>(xml.size()) &&
                             fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
        if (!written) {
            state.SkipWithError("write or fsync failed");
            break;
        }
    }
    state.SetItemsProcessed(n);
    std::filesystem::remove_all(folder);
}

BENCHMARK(BM_RawSync)->Unit(benchmark::kMicrosecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_Store)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond)->MinTime(2)->UseRealTime();
BENCHMARK(BM_XmlPeer)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond)->MinTime(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
