/*
 * Checks the log's two independent limits: how many lines stay in memory and how many bytes its
 * file may reach before it is rotated. The limits are set before the first line is written, and
 * files are read back as raw bytes, so each line's newline counts.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/services/Log.h"
#include "support/TempDir.h"

namespace {

std::string read_all(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(Log, KeepsOnlyTheNewestLinesInMemory) {
    engine::Log log;
    log.set_echo(engine::Log::Echo::Off);
    log.set_limits({.memory_lines = 3, .file_bytes = 1024});
    for (int i = 1; i <= 5; ++i) log.line("line " + std::to_string(i));
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines().front(), "line 3");
    EXPECT_EQ(log.lines().back(), "line 5");
}

TEST(Log, AFileThatReachesItsSizeIsRotatedAndNoLineIsCut) {
    engine::TempDir dir("oyunlab-log");
    const auto file = dir.file("oyunlab.log");
    std::ofstream(file) << "from an earlier run\n";  // 20 bytes already there
    engine::Log log;
    log.set_echo(engine::Log::Echo::Off);
    log.set_limits({.memory_lines = 100, .file_bytes = 30});
    // The size has to start from the 20 bytes already in the file, not from zero.
    log.set_file(file);

    log.line("0123456789");  // 20 + 11 would pass 30: the earlier run's file is rotated first
    EXPECT_EQ(read_all(file.string() + ".1"), "from an earlier run\n");
    log.line("abcdefghij");  // 22 bytes: fits
    log.line("klmnopqrst");  // 33: rotated again, replacing the older copy

    EXPECT_EQ(read_all(file), "klmnopqrst\n");
    EXPECT_EQ(read_all(file.string() + ".1"), "0123456789\nabcdefghij\n");
    // One older copy is kept: the second rotation overwrote ".1", and the earlier run's line went
    // with it.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".2"));
    EXPECT_EQ(log.lines().size(), 3u) << "the memory tail has its own limit";
}

}  // namespace
