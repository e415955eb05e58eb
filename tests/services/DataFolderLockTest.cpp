/*
 * Checks two file services against a real temporary folder: the lock that gives a data folder one
 * holder at a time, and the write that replaces a file whole. Each test makes its own TempDir, so
 * no test sees another's files. Failures are expected as results with a text, from problem() or
 * the error argument.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/services/DataFolderLock.h"
#include "platform/services/DurableFile.h"
#include "support/TempDir.h"

namespace {

std::string read_all(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DataFolderLock, OneHolderAtATimeNamedByItsProcessAndFreeOnceReleased) {
    engine::TempDir dir("oyunlab-lock");
    // The optional lets the test end the first hold at a chosen moment: reset() destroys the lock
    // while the folder stays.
    std::optional<engine::DataFolderLock> first(engine::DataFolderLock::acquire(dir.path()));
    ASSERT_TRUE(first->held()) << first->problem();

    // A second open of the lock file conflicts even inside one process.
    const auto second = engine::DataFolderLock::acquire(dir.path());
    EXPECT_EQ(second.status(), engine::DataFolderLock::Status::in_use);
    // For a folder in use, problem() is just the holder's process id in decimal, here this very
    // process.
    EXPECT_EQ(second.problem(), std::to_string(getpid()));

    first.reset();
    // This lock is a temporary that dies with the statement, so the next line looks at the file
    // when nobody holds it.
    EXPECT_TRUE(engine::DataFolderLock::acquire(dir.path()).held()) << "released with its holder";
    EXPECT_TRUE(std::filesystem::exists(engine::lock_file(dir.path()))) << "the file stays for the next one";
}

TEST(DataFolderLock, AFolderThatDoesNotExistIsAFailureNotAHold) {
    engine::TempDir dir("oyunlab-lock");
    const auto lock = engine::DataFolderLock::acquire(dir.path() / "missing");
    EXPECT_FALSE(lock.held());
    EXPECT_FALSE(lock.problem().empty());
}

TEST(DurableFile, ReplacesAFileWholeAndLeavesNothingBehindWhenItCannot) {
    engine::TempDir dir("oyunlab-durable");
    const auto file = dir.file("out.csv");
    std::ofstream(file) << "old";
    std::string error;
    ASSERT_TRUE(engine::write_file_durably(file, "new content\n", error)) << error;
    EXPECT_EQ(read_all(file), "new content\n");
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".partial"));

    // The parent folder is missing, and the write must fail without creating it.
    EXPECT_FALSE(engine::write_file_durably(dir.file("no-folder") / "out.csv", "x", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(dir.file("no-folder")));

    // A device is written in place, never replaced by a file.
    ASSERT_TRUE(engine::write_file_durably("/dev/null", "to nowhere", error)) << error;
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
}

}  // namespace
