// `prefs dump`, `prefs import` and `export` read and write the store row by row: their
// output is the same, byte for byte, as the whole-store export the data screen still
// makes; they finish on a store larger than their memory cap; an import killed half way
// leaves the store as it was; and an output that fails mid-stream is said and leaves no
// half file.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/services/Log.h"
#include "platform/store/PrefsJson.h"
#include "platform/store/PrefsStore.h"
#include "platform/store/ResearchTables.h"
#include "reports/RecordExport.h"
#include "research/Codebook.h"
#include "research/ConsentExport.h"
#include "research/EventExport.h"
#include "research/PlayExport.h"
#include "research/XlsxExport.h"
#include "support/LiveProcess.h"
#include "support/RunProcess.h"
#include "support/SmallDisk.h"
#include "support/TempDir.h"

using testing_support::LiveProcess;
using testing_support::run_oyunlab;
using testing_support::run_program;

namespace {

namespace fs = std::filesystem;
using research::ExportFormat;

std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_bytes(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::string python() {
    return fs::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
}

void append_events(const fs::path& data, const std::vector<engine::EventRow>& rows) {
    engine::Log log;
    std::string problem;
    const auto store = engine::PrefsStore::open_for_writing(data / "prefs.sqlite3", log, false, problem);
    ASSERT_TRUE(store) << problem;
    ASSERT_TRUE(store->research_tables()->append_events(rows));
}

engine::EventRow event(std::int64_t play, std::string kind, std::int64_t time_ms) {
    return {.play = play,
            .session = 3,
            .game = "Cards",
            .kind = std::move(kind),
            .time_ms = time_ms,
            .item = "kart",
            .x = std::nullopt,
            .y = std::nullopt,
            .wall_time = "2027-01-03T09:14:0" + std::to_string(time_ms) + ".000+03:00"};
}

/// A folder as a study leaves it: a whole visit played by the real executable, then keys
/// put in by `prefs import` that the readers must take apart exactly: a record whose
/// number begins with 360 (its Cards touch key reads as Throwing's of another record),
/// texts a spreadsheet would run, quotes, line feeds and Turkish letters, a record of keys
/// without events or stamp, and "Session" far above the records; and two plays whose events
/// interleave, the earlier one ending after the later one (as a merged store may hold them):
/// no play is open, though read in order the first looks open when the second begins.
class StudyFolder {
public:
    StudyFolder() {
        setenv("TZ", "Europe/Istanbul", 1);
        fs::create_directories(data());
        std::ofstream(data() / "oyunlab.toml") << "supervisor_codes = [\"Deneme\"]\n";
        const auto visit =
            run_oyunlab({"--headless", "--autoplay", "--seed", "3", "--data-dir", data().string()}, 300);
        EXPECT_EQ(visit.exit_code, 0) << visit.errors;
        const nlohmann::json keys = {{"Session", 4000},
                                     {"PlayerName7", "=HYPERLINK(\"x\")"},
                                     {"PlayerInfo7", "Ayşe'nin notu\nikinci satır, \"tırnak\""},
                                     {"PlayerSex7", "-"},
                                     {"PlayerAge7", "6"},
                                     {"TouchNumber3605", 4},
                                     {"TouchNumber3603", 9},
                                     {"PlayerName3605", "+905551112233"},
                                     {"True3", 2}};
        write_bytes(dir_.file("keys.json"), keys.dump());
        const auto imported =
            run_oyunlab({"prefs", "import", dir_.file("keys.json").string(), "--data-dir", data().string()});
        EXPECT_EQ(imported.exit_code, 0) << imported.errors;
        append_events(
            data(), {event(9001, "play_started", 1), event(9002, "play_started", 2), event(9001, "right", 3),
                     event(9002, "completed", 4), event(9001, "wrong", 5), event(9001, "completed", 6)});
    }

    fs::path data() const { return dir_.path() / "data"; }
    fs::path file(std::string_view name) const { return dir_.file(name); }

private:
    engine::TempDir dir_{"oyunlab-streaming"};
};

/// Each file of a folder with its size and time of last change.
std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files_of(const fs::path& folder) {
    std::map<std::string, std::pair<std::uintmax_t, fs::file_time_type>> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = {entry.file_size(), entry.last_write_time()};
    return files;
}

struct StreamedExport {
    std::string name;
    std::vector<std::string> arguments;
    /// The same table made whole from the store, as the data screen makes it.
    std::string (*whole)(const engine::PrefsStore& store);
};

std::string records_json(const engine::PrefsStore& s) {
    return reports::export_records(s, ExportFormat::json);
}
std::string records_csv(const engine::PrefsStore& s) {
    return reports::export_records(s, ExportFormat::csv);
}
std::string records_pseudonymous(const engine::PrefsStore& s) {
    return reports::export_records(s, ExportFormat::csv, {.pseudonymous = true});
}
std::string events_json(const engine::PrefsStore& s) {
    return research::export_events(s.research_tables(), ExportFormat::json);
}
std::string events_csv(const engine::PrefsStore& s) {
    return research::export_events(s.research_tables(), ExportFormat::csv);
}
std::string plays_json(const engine::PrefsStore& s) {
    return research::export_plays(s.research_tables(), ExportFormat::json);
}
std::string plays_csv(const engine::PrefsStore& s) {
    return research::export_plays(s.research_tables(), ExportFormat::csv);
}
std::string consents_json(const engine::PrefsStore& s) {
    return research::export_consents(s.research_tables(), ExportFormat::json);
}
std::string consents_csv(const engine::PrefsStore& s) {
    return research::export_consents(s.research_tables(), ExportFormat::csv);
}
std::string dump(const engine::PrefsStore& s) {
    return engine::prefs_to_json(s.snapshot());
}

const StreamedExport kExports[] = {
    {"Dump", {"prefs", "dump"}, dump},
    {"RecordsJson", {"export", "--format", "json"}, records_json},
    {"RecordsCsv", {"export", "--format", "csv"}, records_csv},
    {"RecordsPseudonymous", {"export", "--format", "csv", "--pseudonymous"}, records_pseudonymous},
    {"EventsJson", {"export", "--events", "--format", "json"}, events_json},
    {"EventsCsv", {"export", "--events", "--format", "csv"}, events_csv},
    {"PlaysJson", {"export", "--plays", "--format", "json"}, plays_json},
    {"PlaysCsv", {"export", "--plays", "--format", "csv"}, plays_csv},
    {"ConsentsJson", {"export", "--consents", "--format", "json"}, consents_json},
    {"ConsentsCsv", {"export", "--consents", "--format", "csv"}, consents_csv},
};

class StreamedCommands : public ::testing::Test {
protected:
    static void SetUpTestSuite() { folder_ = new StudyFolder(); }
    static void TearDownTestSuite() {
        delete folder_;
        folder_ = nullptr;
    }
    static StudyFolder* folder_;
};
StudyFolder* StreamedCommands::folder_ = nullptr;

TEST_F(StreamedCommands, WriteByteForByteWhatTheWholeStoreExportWrites) {
    engine::Log log;
    std::string problem;
    const auto store = engine::PrefsStore::open_read_only(folder_->data() / "prefs.sqlite3", log, problem);
    ASSERT_TRUE(store) << problem;
    const auto files_before = files_of(folder_->data());
    for (const StreamedExport& table : kExports) {
        std::vector<std::string> arguments = table.arguments;
        arguments.insert(arguments.end(), {"--data-dir", folder_->data().string()});
        const auto streamed = run_oyunlab(arguments);
        ASSERT_EQ(streamed.exit_code, 0) << table.name << ": " << streamed.errors;
        EXPECT_EQ(streamed.errors.find("left open"), std::string::npos) << table.name << ": " << streamed.errors;
        EXPECT_EQ(streamed.output, table.whole(*store)) << table.name << " on standard output";
        if (table.arguments.front() == "prefs") continue;
        const fs::path out = folder_->file(table.name + ".out");
        arguments.insert(arguments.end(), {"--out", out.string()});
        ASSERT_EQ(run_oyunlab(arguments).exit_code, 0) << table.name;
        EXPECT_EQ(read_bytes(out), table.whole(*store)) << table.name << " into a file";
        EXPECT_FALSE(fs::exists(out.string() + ".partial"));
    }
    // No play is open, so no export opened the store to close one: the folder is untouched.
    EXPECT_EQ(files_of(folder_->data()), files_before);
}

// A workbook's bytes depend on how libxlsxwriter stores its texts; what a reader reads
// from it may not.
TEST_F(StreamedCommands, WorkbookReadsTheSameAsTheWholeStoreWorkbook) {
    engine::Log log;
    std::string problem;
    const auto store = engine::PrefsStore::open_read_only(folder_->data() / "prefs.sqlite3", log, problem);
    ASSERT_TRUE(store) << problem;
    const fs::path whole = folder_->file("whole.xlsx");
    const std::vector<research::XlsxSheet> sheets = {
        {&research::records_table(), records_json(*store)},
        {&research::events_table(), events_json(*store)},
        {&research::plays_table(), plays_json(*store)},
        {&research::consents_table(), consents_json(*store)},
        {&research::codebook_table(), research::export_codebook(ExportFormat::json)}};
    ASSERT_TRUE(research::write_xlsx(whole, sheets, problem)) << problem;
    const fs::path streamed = folder_->file("streamed.xlsx");
    const auto exported = run_oyunlab(
        {"export", "--format", "xlsx", "--out", streamed.string(), "--data-dir", folder_->data().string()});
    ASSERT_EQ(exported.exit_code, 0) << exported.errors;
    const std::string script =
        std::string(OYUNLAB_TEST_SOURCE_DIR) + "/tests/support/readers/workbook_dump.py";
    const auto read_whole = run_program(python(), {script, whole.string()});
    if (read_whole.exit_code == 77) GTEST_SKIP() << read_whole.output;
    ASSERT_EQ(read_whole.exit_code, 0) << read_whole.errors;
    const auto read_streamed = run_program(python(), {script, streamed.string()});
    ASSERT_EQ(read_streamed.exit_code, 0) << read_streamed.errors;
    EXPECT_GT(read_whole.output.size(), 1000u);
    EXPECT_EQ(read_streamed.output, read_whole.output);
}

/// A store whose keys and events are many times what the commands may hold: 250,000 texts
/// of 300 bytes and 300,000 events (about 75 MB of keys, 45 MB of events as JSON).
class LargeStore {
public:
    static constexpr int kKeys = 250'000;
    static constexpr int kEvents = 300'000;

    LargeStore() {
        nlohmann::json keys = {{"Session", kKeys}};
        const std::string info(300, 'x');
        for (int n = 1; n <= kKeys; ++n) keys["PlayerInfo" + std::to_string(n)] = info + std::to_string(n);
        write_bytes(dir_.file("keys.json"), keys.dump());
        const auto imported =
            run_oyunlab({"prefs", "import", dir_.file("keys.json").string(), "--data-dir", data()}, 300);
        EXPECT_EQ(imported.exit_code, 0) << imported.errors;
        fs::remove(dir_.file("keys.json"));
        append_events();
    }

    std::string data() const { return (dir_.path() / "data").string(); }
    fs::path file(std::string_view name) const { return dir_.file(name); }

private:
    void append_events() {
        std::vector<engine::EventRow> rows;
        for (int i = 0; i < kEvents; ++i) {
            const bool last = i % 10 == 9;
            rows.push_back({.play = 1 + i / 10,
                            .session = 1 + i / 100,
                            .game = "Cards",
                            .kind = last ? "completed" : "touch",
                            .time_ms = i,
                            .item = "card",
                            .x = 1.5,
                            .y = 2.25,
                            .wall_time = "2027-01-03T09:14:05.250+03:00"});
        }
        ::append_events(data(), rows);
    }

    engine::TempDir dir_{"oyunlab-large-store"};
};

// RLIMIT_AS counts the address space reserved, which a sanitizer's shadow memory fills.
bool sanitized() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    return true;
#endif
#endif
    return false;
}

TEST(StreamedCommandsOnALargeStore, FinishUnderAMemoryCapFarBelowTheStore) {
    if (sanitized()) GTEST_SKIP() << "a sanitizer reserves more address space than the cap";
    LargeStore store;
    // 64 MB of address space for the whole program: the keys alone, held, would pass it.
    const std::vector<std::string> cap = {"prlimit", "--as=67108864", "--"};
    struct Case {
        std::vector<std::string> arguments;
        std::size_t lines;  // of the output
    };
    const Case cases[] = {
        {{"prefs", "dump"}, LargeStore::kKeys + 3},
        {{"export", "--events", "--format", "csv"}, LargeStore::kEvents + 1},
        {{"export", "--events", "--format", "json"}, LargeStore::kEvents + 2},
        {{"export", "--plays", "--format", "csv"}, LargeStore::kEvents / 10 + 1},
        {{"export", "--format", "csv"}, LargeStore::kKeys + 1},
    };
    for (const Case& asked : cases) {
        std::vector<std::string> arguments = asked.arguments;
        const fs::path out = store.file("out");
        arguments.insert(arguments.end(), {"--data-dir", store.data()});
        const bool dump = arguments.front() == "prefs";
        if (!dump) arguments.insert(arguments.end(), {"--out", out.string()});
        LiveProcess::Options options;
        options.wrapper = cap;
        write_bytes(out, "");
        if (dump) options.standard_output = out.string();
        LiveProcess run(arguments, options);
        ASSERT_EQ(run.wait(300), 0) << arguments[1] << ": " << run.output();
        std::ifstream in(out, std::ios::binary);
        std::size_t lines = 0;
        for (std::string line; std::getline(in, line);) ++lines;
        EXPECT_EQ(lines, asked.lines) << arguments[1];
    }
}

TEST(StreamedCommandsOnALargeStore, SayAFullDiskAndLeaveTheFileAsItWas) {
    LargeStore store;
    testing_support::SmallDisk disk(store.file("disk"), "2m");
    if (!disk.mounted()) GTEST_SKIP() << "mounting a small disk needs root";
    const fs::path out = store.file("disk") / "events.csv";
    for (const char* format : {"csv", "xlsx"}) {
        write_bytes(out, "the export of yesterday\n");
        const auto run = run_oyunlab(
            {"export", "--events", "--format", format, "--out", out.string(), "--data-dir", store.data()},
            300);
        EXPECT_EQ(run.exit_code, 1) << format;
        EXPECT_NE(run.errors.find("No space left on device"), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find("nothing was exported"), std::string::npos) << run.errors;
        EXPECT_EQ(read_bytes(out), "the export of yesterday\n") << format;
        EXPECT_EQ(std::distance(fs::directory_iterator(store.file("disk")), fs::directory_iterator()), 1)
            << format << ": a partial file was left";
    }
}

// A store no program holds is read as it is, without its write-ahead log; a program that
// writes it meanwhile changes the file under the reader.
TEST(StreamedCommandsOnALargeStore, ADumpOfAStoreWrittenMeanwhileFailsRatherThanMixTwoStates) {
    LargeStore store;
    // Its output is not read until the import is done: the dump waits on a full pipe with
    // most of its keys still to read.
    LiveProcess reading({"prefs", "dump", "--data-dir", store.data()});
    write_bytes(store.file("one.json"), R"({"PlayerName7": "Deniz"})");
    const auto written =
        run_oyunlab({"prefs", "import", store.file("one.json").string(), "--data-dir", store.data()});
    ASSERT_EQ(written.exit_code, 0) << written.errors;
    EXPECT_EQ(reading.wait(300), 1);
    EXPECT_TRUE(reading.has_line("another program began writing the store while it was read"))
        << reading.output().substr(0, 300);
}

struct FullOutput {
    std::string name;
    std::vector<std::string> arguments;
    std::string standard_output;
    std::string complaint;
};

class OutputThatFails : public StreamedCommands, public ::testing::WithParamInterface<FullOutput> {};

TEST_P(OutputThatFails, IsSaidWithExitCodeOne) {
    std::vector<std::string> arguments = GetParam().arguments;
    arguments.insert(arguments.end(), {"--data-dir", folder_->data().string()});
    LiveProcess::Options options;
    options.standard_output = GetParam().standard_output;
    LiveProcess run(arguments, options);
    EXPECT_EQ(run.wait(), 1);
    EXPECT_TRUE(run.has_line(GetParam().complaint)) << run.output();
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, OutputThatFails,
    ::testing::Values(
        FullOutput{"DumpToAFullStandardOutput",
                   {"prefs", "dump"},
                   "/dev/full",
                   "prefs dump: could not write to standard output (No space left on device)"},
        FullOutput{
            "ExportToAFullStandardOutput",
            {"export", "--events", "--format", "json"},
            "/dev/full",
            "export: could not write to standard output (No space left on device); the export is not complete"},
        FullOutput{"ExportToAFullDevice",
                   {"export", "--format", "csv", "--out", "/dev/full"},
                   "",
                   "export: could not write /dev/full: No space left on device; nothing was exported"},
        FullOutput{"WorkbookToAFullDevice",
                   {"export", "--format", "xlsx", "--out", "/dev/full"},
                   "",
                   "export: could not write the workbook /dev/full"}),
    [](const auto& info) { return info.param.name; });

/// An import fed through a pipe that the test holds open: the program has read and
/// written the keys it says, then waits for more, and is killed there.
TEST(StreamedImport, KilledHalfWayLeavesTheStoreExactlyAsItWas) {
    StudyFolder folder;
    const std::string data = folder.data().string();
    const auto before = run_oyunlab({"prefs", "dump", "--data-dir", data});
    const auto events_before = run_oyunlab({"export", "--events", "--format", "csv", "--data-dir", data});
    ASSERT_EQ(before.exit_code, 0);
    LiveProcess::Options options;
    options.input_pipe = true;
    LiveProcess import({"prefs", "import", "/dev/stdin", "--data-dir", data}, options);
    import.send_line("{\"Session\": 30000,");
    for (int n = 1; n <= 25'000; ++n)
        import.send_line("\"PlayerName" + std::to_string(n) + "\": \"Çocuk " + std::to_string(n) + "\",");
    ASSERT_TRUE(import.wait_for_line("prefs import: 20000 keys read")) << import.output();
    import.send(SIGKILL);
    EXPECT_EQ(import.wait(), -1);
    EXPECT_FALSE(import.has_line("keys loaded"));

    const auto after = run_oyunlab({"prefs", "dump", "--data-dir", data});
    EXPECT_EQ(after.output, before.output);
    EXPECT_EQ(run_oyunlab({"export", "--events", "--format", "csv", "--data-dir", data}).output,
              events_before.output);
    // The killed transaction holds nothing back: the next import writes.
    write_bytes(folder.file("one.json"), R"({"PlayerName7": "Deniz"})");
    const auto next = run_oyunlab({"prefs", "import", folder.file("one.json").string(), "--data-dir", data});
    ASSERT_EQ(next.exit_code, 0) << next.errors;
    EXPECT_NE(run_oyunlab({"prefs", "dump", "--data-dir", data}).output.find("\"PlayerName7\": \"Deniz\""),
              std::string::npos);
}

}  // namespace
