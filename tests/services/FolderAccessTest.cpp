// The data folder's files are reached without following a link: a link where a file or a
// folder of the program's should be is refused, named, and left alone with what it points
// at; partial files a crash left are removed by the next holder of the folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "platform/services/DataFolderLock.h"
#include "platform/services/Files.h"
#include "platform/services/FolderAccess.h"
#include "platform/services/Log.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives an empty string, not an error, so a comparison with non-empty
// text fails also when the file is gone.
std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Members are built in declaration order, so dir must stay first: the other two paths are made
// from it. A link to outside leads out of the data folder but stays under the test's own temporary
// folder.
struct Folders {
    engine::TempDir dir{"oyunlab-folder-access"};
    fs::path data = dir.file("data");
    fs::path outside = dir.file("outside");
    Folders() {
        fs::create_directories(data);
        fs::create_directories(outside);
        std::ofstream(outside / "own.txt") << "someone's own file\n";
    }
};

struct LinkedUse {
    const char* name;
    const char* link;     // the name in the data folder that is a link
    bool link_to_folder;  // it points at the outside folder, else at the outside file
    const char* expected_name;
    std::function<bool(const engine::FolderAccess&, engine::FileProblem&)> use;
};

class ThroughALink : public ::testing::TestWithParam<LinkedUse> {};

TEST_P(ThroughALink, IsRefusedNamedAndTheLinkAndItsTargetStayAsTheyWere) {
    Folders f;
    const fs::path target = GetParam().link_to_folder ? f.outside : f.outside / "own.txt";
    fs::create_symlink(target, f.data / GetParam().link);
    engine::FileProblem problem;

    EXPECT_FALSE(GetParam().use(engine::FolderAccess(f.data), problem));

    EXPECT_EQ(problem.kind, engine::FileProblem::Kind::link);
    EXPECT_EQ(problem.name, GetParam().expected_name);
    EXPECT_NE(problem.text().find("is a symbolic link; it is left alone"), std::string::npos)
        << problem.text();
    // is_symlink looks at the entry itself, not at its target. It would be false had the operation
    // deleted the link or renamed a finished file over it.
    EXPECT_TRUE(fs::is_symlink(f.data / GetParam().link));
    EXPECT_EQ(read_all(f.outside / "own.txt"), "someone's own file\n");
    // The folder starts with own.txt alone. An exports/a.csv made through the link would give 2,
    // and an own.txt deleted through it would give 0.
    std::size_t outside_entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(f.outside)) ++outside_entries;
    EXPECT_EQ(outside_entries, 1u) << "nothing was made in the folder the link points at";
}

// In PartialNameIsALink there is no Data.txt at all, only a link at the partial name, so checking
// the final name alone would not pass. Row names become parts of the test names, so they must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, ThroughALink,
    ::testing::Values(
        LinkedUse{"Replace", "Data.txt", false, "Data.txt",
                  [](const auto& a, auto& p) { return a.write_whole("Data.txt", "report\n", p); }},
        LinkedUse{"Empty", "Data.txt", false, "Data.txt",
                  [](const auto& a, auto& p) { return a.write_whole("Data.txt", "", p); }},
        LinkedUse{"Append", "opened-links.txt", false, "opened-links.txt",
                  [](const auto& a, auto& p) { return a.append("opened-links.txt", "https://x\n", p); }},
        LinkedUse{"Read", "Data.txt", false, "Data.txt",
                  [](const auto& a, auto& p) { return a.read("Data.txt", p).has_value(); }},
        LinkedUse{"Delete", "DataCopied.txt", false, "DataCopied.txt",
                  [](const auto& a, auto& p) { return a.remove("DataCopied.txt", p); }},
        LinkedUse{"FileInALinkedFolder", "exports", true, "exports",
                  [](const auto& a, auto& p) { return a.write_whole("exports/a.csv", "id\n", p); }},
        LinkedUse{"DeleteInALinkedFolder", "exports", true, "exports",
                  [](const auto& a, auto& p) { return a.remove("exports/own.txt", p); }},
        LinkedUse{"MakeAFolder", "exports", true, "exports",
                  [](const auto& a, auto& p) { return a.make_folder("exports", p); }},
        LinkedUse{"PartialNameIsALink", "Data.txt.partial", false, "Data.txt.partial",
                  [](const auto& a, auto& p) { return a.write_whole("Data.txt", "report\n", p); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FolderAccess, ReplacesAFileWholeAndALeftoverPartialOfOursDoesNotStopIt) {
    Folders f;
    std::ofstream(f.data / "Data.txt") << "old";
    std::ofstream(f.data / "Data.txt.partial") << "cut off";
    const engine::FolderAccess access(f.data);
    engine::FileProblem problem;
    ASSERT_TRUE(access.write_whole("Data.txt", "new\n", problem)) << problem.text();
    EXPECT_EQ(read_all(f.data / "Data.txt"), "new\n");
    EXPECT_FALSE(fs::exists(f.data / "Data.txt.partial"));
    EXPECT_TRUE(access.remove("missing.txt", problem)) << "a missing file counts as deleted";
}

TEST(Files, TheNextHolderRemovesThePartialFilesACrashLeftAndLogsEachButLeavesALink) {
    Folders f;
    fs::create_directories(f.data / "exports");
    std::ofstream(f.data / "Data.txt") << "report\n";
    std::ofstream(f.data / "Data.txt.partial") << "half a rep";
    std::ofstream(f.data / "exports" / "oyunlab-kayitlar-20270103-081500.csv.partial") << "P-1234,Ay";
    // It ends in .partial as the real leftovers do, so only its being a link keeps it from being
    // removed.
    fs::create_symlink(f.outside / "own.txt", f.data / "odd.partial");
    engine::Log log;
    log.set_echo(engine::Log::Echo::Off);
    engine::Files files(f.data, log);

    // The data folder itself is gone through without being named; the list adds a folder under it.
    // Two files are removed, one in each, and the link is not counted.
    const auto removed = files.remove_leftover_partials({"exports"});

    EXPECT_EQ(removed.size(), 2u);
    EXPECT_FALSE(fs::exists(f.data / "Data.txt.partial"));
    EXPECT_FALSE(fs::exists(f.data / "exports" / "oyunlab-kayitlar-20270103-081500.csv.partial"));
    EXPECT_EQ(read_all(f.data / "Data.txt"), "report\n");
    EXPECT_TRUE(log.contains("files: removed Data.txt.partial, left by a write that a crash cut off"));
    EXPECT_TRUE(log.contains("files: removed exports/oyunlab-kayitlar-20270103-081500.csv.partial"));
    EXPECT_TRUE(fs::is_symlink(f.data / "odd.partial"));
    EXPECT_TRUE(log.contains("files: odd.partial is a symbolic link; it is left alone"));
}

TEST(Log, ALinkWhereTheLogFileOrItsRotatedCopyShouldBeIsNeverWrittenThrough) {
    Folders f;
    fs::create_symlink(f.outside / "own.txt", f.data / "oyunlab.log");
    engine::Log linked;
    linked.set_echo(engine::Log::Echo::Off);
    linked.set_file(f.data / "oyunlab.log");
    linked.line("a line with a child's ID");
    EXPECT_TRUE(linked.contains("oyunlab.log is a symbolic link; it is left alone"));

    // The rotated name a link: the log is not rotated onto it.
    fs::remove(f.data / "oyunlab.log");
    // fs::remove took the first link away, not its target. Now the log file itself can be written,
    // and only the name it would be rotated to is a link.
    fs::create_symlink(f.outside / "own.txt", f.data / "oyunlab.log.1");
    engine::Log rotating;
    rotating.set_echo(engine::Log::Echo::Off);
    // Small enough that rotation falls due within the loop: "line number 0" is 13 characters, so
    // three lines make at least 39 bytes, over the 30 allowed.
    rotating.set_limits({.memory_lines = 100, .file_bytes = 30});
    rotating.set_file(f.data / "oyunlab.log");
    for (int i = 0; i < 5; ++i) rotating.line("line number " + std::to_string(i));
    EXPECT_TRUE(
        rotating.contains("oyunlab.log.1 is a symbolic link; it is left alone, so the log is not rotated"));
    EXPECT_TRUE(fs::is_symlink(f.data / "oyunlab.log.1"));
    EXPECT_EQ(read_all(f.outside / "own.txt"), "someone's own file\n");
}

TEST(DataFolderLock, DeletingTheNoteFreesNothingAndTheHolderIsStillNamed) {
    Folders f;
    std::optional<engine::DataFolderLock> holder(engine::DataFolderLock::acquire(f.data));
    ASSERT_TRUE(holder->held()) << holder->problem();
    // fs::remove gives true only if there was something to remove, so this also shows that
    // acquiring made the note.
    ASSERT_TRUE(fs::remove(engine::lock_file(f.data)));

    const auto second = engine::DataFolderLock::acquire(f.data);
    EXPECT_EQ(second.status(), engine::DataFolderLock::Status::in_use);
    // Both attempts are made by this process, so the holder's process number is the test's own. It
    // must still be known with the note gone, so the note cannot be the only place that keeps it.
    EXPECT_EQ(second.problem(), std::to_string(getpid()));

    // A link put where the note was is never written through by the next holder.
    holder.reset();
    // create_symlink throws if the name is taken, so neither the refused attempt nor the release
    // may leave a note behind at this point.
    fs::create_symlink(f.outside / "own.txt", engine::lock_file(f.data));
    // The lock is expected to be taken in spite of the link, unlike the file operations above,
    // which fail on one.
    EXPECT_TRUE(engine::DataFolderLock::acquire(f.data).held());
    EXPECT_EQ(read_all(f.outside / "own.txt"), "someone's own file\n");
}

}  // namespace
