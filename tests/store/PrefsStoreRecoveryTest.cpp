/*
 * Damages a store file in six different ways and checks that opening it moves the file aside
 * unchanged, logs one line and starts an empty store. Each case prepares the damage through a
 * function run before the store under test is opened, so one test body serves all of them. A
 * second fixture skips the store and calls move_damaged_file_aside directly with a fixed time,
 * which makes the exact names predictable, including the one for a repeated stamp.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <regex>
#include <string>

#include "platform/store/DamagedFile.h"
#include "platform/store/SqliteScript.h"
#include "store/StoreTestSupport.h"

namespace engine {
namespace {

// Byte offsets in the damage cases come from this, so it has to match the page size of the store
// file. SQLite counts pages from 1, so page 2 covers bytes 4096 to 8191.
constexpr std::size_t kPageSize = 4096;

// Writes 400 values of 200 bytes, about 80,000 bytes of text, so the file spans many pages and can
// be cut or overwritten in the middle. The store is destroyed on return, before the caller edits
// the file.
void write_real_store(const std::filesystem::path& file, Log& log) {
    auto store = PrefsStore::open(file, log);
    for (int i = 0; i < 400; ++i) store->set_string("PlayerInfo" + std::to_string(i), std::string(200, 'i'));
}

// Returns void because ASSERT_TRUE leaves the function with a plain return. It ends this helper
// alone; the calling test goes on.
void run_sql(const std::filesystem::path& file, const char* sql) {
    std::string error;
    ASSERT_TRUE(run_sql_script(file, sql, error)) << error;
}

struct DamageCase {
    const char* name;
    std::function<void(const std::filesystem::path&, Log&)> damage;
};

class PrefsStoreRecoveryTest : public StoreFixture, public ::testing::TestWithParam<DamageCase> {};

// Gives the local time in the form used in moved file names. The digits are zero-padded with the
// largest unit first, so comparing two stamps as text also compares them in time:
// "20240517-120309" sorts before "20240517-120310".
std::string local_stamp_now() {
    // time() may run a tick behind the clock the store reads, so read the same clock.
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// The moved main files; their -wal and -shm companions, when there were any, are left out.
std::vector<std::filesystem::path> aside_files(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // Companion names contain ".damaged-" as well, so the ending is what tells them from the
        // main file.
        const bool companion = name.ends_with("-wal") || name.ends_with("-shm");
        if (name.find(".damaged-") != std::string::npos && !companion) found.push_back(entry.path());
    }
    return found;
}

TEST_P(PrefsStoreRecoveryTest, DamagedFileIsMovedAsideLoggedAndANewStoreStarts) {
    GetParam().damage(file(), log);
    // A failed ASSERT inside a damage function leaves only that function, so this stops the test
    // when no file was left to recover.
    ASSERT_TRUE(std::filesystem::exists(file()));
    const std::string original = read_bytes(file());
    // Preparing the damage may use the same log; clearing it makes the later count of one line
    // cover the open alone.
    log.clear();
    // Taken before and after the open, the two stamps bracket the one in the file name. Both
    // bounds are inclusive because stamps resolve to whole seconds.
    const std::string earliest = local_stamp_now();

    auto store = open_store();

    const std::string latest = local_stamp_now();
    const auto aside = aside_files(dir.path());
    ASSERT_EQ(aside.size(), 1u);
    const std::string aside_name = aside[0].filename().string();
    std::smatch stamp;
    ASSERT_TRUE(std::regex_match(aside_name, stamp, std::regex(R"(prefs\.db\.damaged-(\d{8}-\d{6}))")))
        << aside_name;
    EXPECT_GE(stamp[1].str(), earliest);
    EXPECT_LE(stamp[1].str(), latest);
    // Compares inside EXPECT_TRUE so that a mismatch prints the message and not two binary files.
    EXPECT_TRUE(read_bytes(aside[0]) == original) << "the damaged file must be kept as it was";

    ASSERT_EQ(log.lines().size(), 1u);
    const std::string& line = log.lines()[0];
    // rfind with position 0 can match at the start alone, so this is a test for the beginning of
    // the line.
    EXPECT_EQ(line.rfind("store: " + file().string() + " is damaged (", 0), 0u) << line;
    EXPECT_NE(line.find("moved it aside to " + aside[0].string() + " and started a new empty store"),
              std::string::npos)
        << line;

    EXPECT_TRUE(store->snapshot().empty());
    store->set_string("PlayerName1", "Deniz");
    store.reset();
    EXPECT_EQ(open_store()->get_string("PlayerName1"), "Deniz");
    EXPECT_EQ(log.lines().size(), 1u) << "the new store must open cleanly";
}

// The function at the end turns each case's name into a test name suffix, so the names must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsStoreRecoveryTest,
    ::testing::Values(
        DamageCase{"GarbageBytes",
                   [](const std::filesystem::path& file, Log&) {
                       std::string garbage;
                       // Gives 11, 48, 85 and so on. As 37 is odd, all 256 byte values occur
                       // before the sequence repeats, and the start does not match SQLite's file
                       // header.
                       for (int i = 0; i < 3000; ++i)
                           garbage.push_back(static_cast<char>((i * 37 + 11) % 256));
                       write_bytes(file, garbage);
                   }},
        DamageCase{"TruncatedRealStore",
                   [](const std::filesystem::path& file, Log& log) {
                       write_real_store(file, log);
                       const auto size = std::filesystem::file_size(file);
                       // More than 32,768 bytes, so the half that is kept still has an intact
                       // header and several pages, and the damage is the missing rest.
                       ASSERT_GT(size, 8 * kPageSize);
                       std::filesystem::resize_file(file, size / 2);
                   }},
        DamageCase{"PageOverwrittenWithGarbage",
                   [](const std::filesystem::path& file, Log& log) {
                       write_real_store(file, log);
                       std::string bytes = read_bytes(file);
                       ASSERT_GT(bytes.size(), 3 * kPageSize);
                       // Page 2 is the root of the keys table.
                       for (std::size_t i = kPageSize; i < 2 * kPageSize; ++i)
                           bytes[i] = static_cast<char>(0xA5);
                       write_bytes(file, bytes);
                   }},
        DamageCase{"ForeignSchema",
                   [](const std::filesystem::path& file, Log&) {
                       // A sound SQLite file whose table is simply not the store's.
                       run_sql(file,
                               "CREATE TABLE scores (player TEXT, points INTEGER);"
                               "INSERT INTO scores VALUES ('Ali', 10);");
                   }},
        DamageCase{
            "ForeignTableNamedPrefs",
            [](const std::filesystem::path& file, Log&) {
                // Here the table name fits but the columns do not, so a check by name alone would
                // accept it.
                run_sql(file,
                        "CREATE TABLE prefs (name TEXT, value BLOB); INSERT INTO prefs VALUES ('a', x'00');");
            }},
        DamageCase{"RowWithIntegerOutside32Bits",
                   [](const std::filesystem::path& file, Log& log) {
                       write_real_store(file, log);
                       // SQLite stores 64-bit integers and takes 5000000000 without complaint, but
                       // the largest 32-bit value is 2147483647. The file's structure stays
                       // intact; the row's content is what makes it unusable.
                       run_sql(file, "INSERT INTO prefs VALUES ('Session', 0, 5000000000, NULL);");
                   }}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

class PrefsStoreDamagedFileTest : public StoreFixture, public ::testing::Test {};

TEST_F(PrefsStoreDamagedFileTest, CompanionsMoveWithTheFileAndASecondDamageGetsItsOwnName) {
    std::tm noon{};
    noon.tm_year = 2024 - 1900;
    noon.tm_mon = 4;
    noon.tm_mday = 17;
    noon.tm_hour = 12;
    noon.tm_min = 3;
    noon.tm_sec = 9;
    // Lets mktime work out daylight saving for that date. A wrong fixed value could shift the
    // hour, and the expected 120309 would not match.
    noon.tm_isdst = -1;
    const auto when = std::chrono::system_clock::from_time_t(std::mktime(&noon));
    write_bytes(file(), "main");
    write_bytes(file().string() + "-wal", "wal");
    write_bytes(file().string() + "-shm", "shm");
    std::string error;

    const auto first = move_damaged_file_aside(file(), when, error);
    write_bytes(file(), "second");
    // Uses the same time again, so the plain name is already taken and the "-2" ending is needed.
    const auto second = move_damaged_file_aside(file(), when, error);

    const std::string base = file().string() + ".damaged-20240517-120309";
    ASSERT_TRUE(first && second) << error;
    EXPECT_EQ(first->string(), base);
    EXPECT_EQ(second->string(), base + "-2");
    EXPECT_EQ(read_bytes(base), "main");
    EXPECT_EQ(read_bytes(base + "-wal"), "wal");
    EXPECT_EQ(read_bytes(base + "-shm"), "shm");
    EXPECT_EQ(read_bytes(base + "-2"), "second");
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_FALSE(std::filesystem::exists(file().string() + "-wal"));
}

}  // namespace
}  // namespace engine
