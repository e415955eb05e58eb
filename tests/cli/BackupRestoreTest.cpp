// `oyunlab backup` and `oyunlab restore` through the real executable: a round trip keeps
// every table row for row, a backup taken while a game writes is a sound store of one
// moment, and restore refuses a folder with records and any file that is not a sound store.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/LiveProcess.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

using testing_support::LiveProcess;
using testing_support::run_oyunlab;

namespace {

using Rows = std::vector<std::string>;

/// Every table of a store file, each row as one text, in key order.
std::map<std::string, Rows> every_table(const std::filesystem::path& file) {
    // The result is plain text so that two stores can be compared with ==. A file that cannot be
    // opened gives an empty map, not an error, so tests that need rows must check for them.
    std::map<std::string, Rows> tables;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite hands out a connection even when opening fails, and it still has to be closed.
        sqlite3_close(db);
        return tables;
    }
    Rows names;
    sqlite3_exec(
        db, "SELECT name FROM sqlite_master WHERE type = 'table'",
        [](void* out, int, char** values, char**) {
            // The lambda captures nothing because SQLite takes a plain C function pointer; the
            // list reaches it through the void pointer.
            static_cast<Rows*>(out)->push_back(values[0]);
            return 0;
        },
        &names, nullptr);
    for (const std::string& name : names) {
        // The entry is made before the query runs, so a table without rows still appears in the
        // map and counts in comparisons.
        Rows& rows = tables[name];
        // A table name cannot be bound as a parameter, so it is joined into the text. Sorting by
        // the first column makes the result independent of how the file stores its rows.
        sqlite3_exec(
            db, ("SELECT * FROM " + name + " ORDER BY 1").c_str(),
            [](void* out, int columns, char** values, char**) {
                std::string row;
                // SQL NULL arrives as a null pointer, from which a std::string must not be built.
                // The separator closes every cell, so the cells "a", "bc" and "ab", "c" give
                // different rows.
                for (int i = 0; i < columns; ++i) row += std::string(values[i] ? values[i] : "NULL") + "\x1f";
                static_cast<Rows*>(out)->push_back(row);
                return 0;
            },
            &rows, nullptr);
    }
    sqlite3_close(db);
    return tables;
}

// Returns the second column of the first record_stamps row, or an empty text when there is none.
// With the row 1, P-1 the first separator is at 1, so start is 2; the next is at 5, and the 3
// characters between them are "P-1".
std::string first_participant(const std::filesystem::path& store) {
    const auto stamps = every_table(store)["record_stamps"];
    if (stamps.empty()) return {};
    const std::string& row = stamps.front();
    const auto start = row.find('\x1f') + 1;
    return row.substr(start, row.find('\x1f', start) - start);
}

// Searches the raw bytes instead of asking SQLite, so text left behind in deleted rows is found
// too. A file that is not there reads as empty and holds nothing.
bool file_holds(const std::filesystem::path& file, const std::string& text) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes.find(text) != std::string::npos;
}

struct BackupRestore : ::testing::Test {
    // The temporary folder comes first because the paths below are made from it. Each test gets
    // its own, so no store is carried over from one test to another.
    engine::TempDir dir{"oyunlab-backup"};
    std::filesystem::path game = dir.file("game");
    std::filesystem::path copy = dir.file("copy");
    std::filesystem::path backup = dir.file("backup.sqlite3");

    static std::filesystem::path store(const std::filesystem::path& folder) {
        return folder / "prefs.sqlite3";
    }

    // A failed ASSERT leaves only this helper, not the test that called it. The failure is still
    // recorded, but the lines after the call run on.
    void play_a_visit() {
        const auto visit = run_oyunlab({"--headless", "--autoplay", "--data-dir", game.string()}, 300);
        ASSERT_EQ(visit.exit_code, 0) << visit.errors;
    }
    // The result is returned unchecked because several tests expect a refusal and look at its exit
    // code and message.
    testing_support::ProcessResult back_up(const std::filesystem::path& out) {
        return run_oyunlab({"backup", "--out", out.string(), "--data-dir", game.string()});
    }
    testing_support::ProcessResult restore(const std::filesystem::path& file,
                                           const std::filesystem::path& into) {
        return run_oyunlab({"restore", file.string(), "--data-dir", into.string()});
    }
};

std::vector<std::string> names_in(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    // A directory is listed in no fixed order, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(BackupRestore, RoundTripWithTheGameClosedKeepsEveryTableRowForRow) {
    play_a_visit();
    // The names are taken before the backup to show that it only reads: a side file that SQLite
    // left next to the store would appear as an extra name.
    const auto files_before = names_in(game);
    const auto written = back_up(backup);
    ASSERT_EQ(written.exit_code, 0) << written.errors;
    EXPECT_EQ(names_in(game), files_before) << "a backup of a closed folder added files to it";
    const auto restored = restore(backup, copy);
    ASSERT_EQ(restored.exit_code, 0) << restored.errors;

    // Both stores are read before the game plays on in the copy, which changes it.
    const auto before = every_table(store(game));
    const auto after = every_table(store(copy));
    for (const char* table : {"prefs", "events", "record_stamps", "consents", "numbers_given"})
        EXPECT_FALSE(before.at(table).empty()) << table << " was empty: the visit wrote nothing there";
    EXPECT_EQ(after, before);
    EXPECT_NE(restored.errors.find("restored from"), std::string::npos) << restored.errors;

    // The restored folder is a working data folder: a game plays on in it and its numbers
    // follow the ones given before the backup.
    const auto play =
        run_oyunlab({"--headless", "--autoplay", "--scene", "Emotions", "--data-dir", copy.string()});
    ASSERT_EQ(play.exit_code, 0) << play.errors;
    const auto played = every_table(store(copy));
    // The play starts directly in the Emotions scene: it adds events but no new record, so the
    // stamps must stay as they were restored.
    EXPECT_GT(played.at("events").size(), before.at("events").size());
    EXPECT_EQ(played.at("record_stamps"), before.at("record_stamps"));
}

TEST_F(BackupRestore, BackupWhileTheGameWritesIsASoundStoreOfOneMoment) {
    // With --trace-writes the game reports the keys it writes, which lets the test start the
    // backup at a known point of the visit instead of after a guessed delay.
    LiveProcess running({"--headless", "--autoplay", "--trace-writes", "--data-dir", game.string()});
    // A key committed mid-visit, before the backup starts: the backup must hold it.
    ASSERT_TRUE(running.wait_for_line("trace-write: ShapesTrue1")) << running.output();
    const auto written = back_up(backup);
    ASSERT_EQ(written.exit_code, 0) << written.errors;
    // The game must have ended before its final tables are read; otherwise they could still grow
    // during the comparison.
    ASSERT_EQ(running.wait(300), 0) << running.output();

    const auto restored = restore(backup, copy);
    ASSERT_EQ(restored.exit_code, 0) << restored.errors;
    const auto taken = every_table(store(copy));
    const auto final_tables = every_table(store(game));
    EXPECT_EQ(taken.size(), final_tables.size());
    bool shapes_key = false;
    // The separator is part of the prefix, so a key such as ShapesTrue10 does not pass for
    // ShapesTrue1.
    for (const std::string& row : taken.at("prefs")) shapes_key |= row.starts_with("ShapesTrue1\x1f");
    EXPECT_TRUE(shapes_key) << "a key committed before the backup is missing from it";
    // Events and consents are only appended: the backup's rows are the first rows of the end.
    for (const char* table : {"events", "consents", "record_stamps"}) {
        const Rows& early = taken.at(table);
        const Rows& late = final_tables.at(table);
        // This has to hold before the next line: std::equal is given no end for the late rows and
        // would read past them if there were fewer.
        ASSERT_LE(early.size(), late.size()) << table;
        EXPECT_TRUE(std::equal(early.begin(), early.end(), late.begin())) << table;
    }
}

// The usual way to a new device: the game started there once (set-up), then the restore.
TEST_F(BackupRestore, RestoreIntoAFolderTheGameOnlyStartedInTakesTheBackup) {
    play_a_visit();
    ASSERT_EQ(back_up(backup).exit_code, 0);
    ASSERT_EQ(run_oyunlab({"--headless", "--seconds", "1", "--data-dir", copy.string()}).exit_code, 0);
    // Shows that the short start really left a store behind, so the restore has to replace one and
    // does not merely fill an empty folder.
    ASSERT_TRUE(std::filesystem::exists(store(copy)));
    const auto restored = restore(backup, copy);
    ASSERT_EQ(restored.exit_code, 0) << restored.errors;
    EXPECT_EQ(every_table(store(copy)), every_table(store(game)));
    // A game holding the folder keeps it: no restore under a running game.
    LiveProcess running({"--headless", "--data-dir", copy.string()});
    // The line shows that the game is up and holds the folder; a restore tried earlier might get
    // there first.
    ASSERT_TRUE(running.wait_for_line("render:")) << running.output();
    // Exit code 3 stands apart from 1, given for a refused folder or file, and from 2, given for a
    // wrong command line.
    EXPECT_EQ(restore(backup, copy).exit_code, 3);
}

TEST_F(BackupRestore, RestoreRefusesAFolderWithRecordsAndChangesNothing) {
    play_a_visit();
    ASSERT_EQ(back_up(backup).exit_code, 0);
    // A second play after the backup makes the folder differ from it. Without that, a restore that
    // wrongly went ahead could leave equal tables and go unnoticed.
    ASSERT_EQ(run_oyunlab({"--headless", "--autoplay", "--scene", "Emotions", "--data-dir", game.string()})
                  .exit_code,
              0);
    const auto before = every_table(store(game));
    const auto refused = restore(backup, game);
    EXPECT_EQ(refused.exit_code, 1);
    EXPECT_NE(refused.errors.find("already holds records"), std::string::npos) << refused.errors;
    EXPECT_NE(refused.errors.find("nothing was changed"), std::string::npos) << refused.errors;
    EXPECT_EQ(every_table(store(game)), before);
}

TEST_F(BackupRestore, RestoreRefusesWhatIsNotASoundStoreOfThisProgram) {
    play_a_visit();
    ASSERT_EQ(back_up(backup).exit_code, 0);
    std::ifstream in(backup, std::ios::binary);
    // The bytes of one good backup are the base of the damaged variants, so each differs from a
    // valid file only in its damage.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Case {
        std::string name;
        std::string content;
    };
    std::string scrambled = bytes;
    // Every seventh byte from 4096 on is inverted. The start of the file with the SQLite header
    // stays whole, so the file still looks like a database and has to be refused for what lies
    // deeper.
    for (std::size_t i = 4096; i < scrambled.size(); i += 7) scrambled[i] = static_cast<char>(~scrambled[i]);
    // The empty file is a case of its own because SQLite opens a file of zero length as a valid
    // database without tables.
    const std::vector<Case> cases = {
        {"text.json", "{\"Session\": 2}\n"},
        {"empty.sqlite3", ""},
        {"cut.sqlite3", bytes.substr(0, bytes.size() / 2)},
        // Short by less than a page: the integrity check alone reads the tail as zeros.
        {"one-byte-short.sqlite3", bytes.substr(0, bytes.size() - 1)},
        {"hundred-bytes-short.sqlite3", bytes.substr(0, bytes.size() - 100)},
        {"one-byte-long.sqlite3", bytes + std::string(1, '\0')},
        {"scrambled.sqlite3", scrambled},
    };
    for (const Case& bad : cases) {
        // The temporary stream closes at the end of this statement, so the whole content is on
        // disk before restore reads it.
        std::ofstream(dir.file(bad.name), std::ios::binary) << bad.content;
        // A new target for each case, so a folder found afterwards can only come from this
        // restore.
        const std::filesystem::path into = dir.file("into-" + bad.name);
        const auto refused = restore(dir.file(bad.name), into);
        EXPECT_EQ(refused.exit_code, 1) << bad.name << ": " << refused.errors;
        EXPECT_NE(refused.errors.find("nothing was changed"), std::string::npos) << refused.errors;
        EXPECT_FALSE(std::filesystem::exists(store(into))) << bad.name;
        EXPECT_FALSE(std::filesystem::exists(into)) << bad.name << ": a refused restore left its folder";
    }
    // Another program's SQLite database: sound, but not ours.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.file("other.sqlite3").c_str(), &other), SQLITE_OK);
    // One table is enough to make this a valid database that passes an integrity check, so the
    // refusal must rest on what it contains.
    sqlite3_exec(other, "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    const auto refused = restore(dir.file("other.sqlite3"), dir.file("into-other"));
    EXPECT_EQ(refused.exit_code, 1) << refused.errors;
    EXPECT_FALSE(std::filesystem::exists(store(dir.file("into-other"))));
}

TEST_F(BackupRestore, BackupRefusesTheFolderOwnFilesAndAFolderWithoutAStore) {
    // Nothing has been played yet, so the game folder has no store to copy.
    const auto no_store = back_up(backup);
    EXPECT_EQ(no_store.exit_code, 1);
    EXPECT_NE(no_store.errors.find("no backup was written"), std::string::npos) << no_store.errors;
    play_a_visit();
    const auto before = every_table(store(game));
    // Writing the backup onto the store would destroy its own source. It counts as a usage error
    // with code 2, like the missing --out below, whereas a folder without a store gives 1.
    const auto onto_store = back_up(store(game));
    EXPECT_EQ(onto_store.exit_code, 2);
    EXPECT_EQ(every_table(store(game)), before);
    EXPECT_EQ(run_oyunlab({"backup", "--data-dir", game.string()}).exit_code, 2);
}

// A supervisor may sort backups into folders inside exports/: an erasure reaches them at any
// depth, or it stays open and says so, never "finished" while a file still holds the child.
TEST_F(BackupRestore, AnErasureReachesABackupAtAnyDepthOfTheExportsFolder) {
    play_a_visit();
    const std::string id = first_participant(store(game));
    ASSERT_FALSE(id.empty());
    // The settings file goes in after the visit, once the folder exists. Its code has to be the
    // same word that the script types into inputSifre.
    std::ofstream(game / "oyunlab.toml") << "supervisor_codes = [\"Deneme\"]\n";
    // The script takes the supervisor's way through the screens to the button that erases
    // everything. It waits for the job before it quits, so the erasure is not cut short.
    std::ofstream(dir.file("erase.script"))
        << "until-scene 5 Entry 1\nclick AnketPanelOpen\nclick SifrePanelOpen\nanswer-gate\n"
           "type inputSifre Deneme\nuntil-scene 5 DataScene\nclick OpenErasePanel\nclick ResAllPrefs\n"
           "until-job 60\nquit\n";
    struct Case {
        std::string place;
        bool erase_all;
        int exit_code;  // 1: the erasure could not clean it and stays open
    };
    const std::vector<Case> cases = {
        {"exports/oyunlab-yedek-20270101-120000.sqlite3", false, 0},
        {"exports/old/sub.sqlite3", false, 0},
        {"exports/a/b/deep.sqlite3", false, 0},
        {"exports/oyunlab-yedek-20270101-120000.sqlite3", true, 0},
        // An erase of everything leaves a file deeper in exports/: it names it and waits.
        {"exports/old/sub.sqlite3", true, 1},
    };
    // Each case erases the data it works on, so all of them start from this untouched copy;
    // otherwise the second case would find no child left to erase.
    const auto pristine = dir.file("pristine");
    std::filesystem::copy(game, pristine, std::filesystem::copy_options::recursive);
    for (const Case& where : cases) {
        const std::string name = where.place + (where.erase_all ? " (erase all)" : " (withdraw)");
        std::filesystem::remove_all(game);
        std::filesystem::copy(pristine, game, std::filesystem::copy_options::recursive);
        const std::filesystem::path kept = game / where.place;
        std::filesystem::create_directories(kept.parent_path());
        ASSERT_EQ(back_up(kept).exit_code, 0) << name;
        // The child must be in the backup first, or the check after the erasure would pass without
        // proving anything.
        ASSERT_TRUE(file_holds(kept, id)) << name;

        // The two kinds of erasure come in by different ways: everything is erased through the
        // screens, one participant through the withdraw command.
        const auto run = where.erase_all
                             ? run_oyunlab({"--headless", "--script", dir.file("erase.script").string(),
                                            "--data-dir", game.string()},
                                           120)
                             : run_oyunlab({"withdraw", "--participant", id, "--data-dir", game.string()});
        EXPECT_EQ(run.exit_code, where.exit_code) << name << ": " << run.output << run.errors;
        const std::string said = run.output + run.errors;
        if (where.exit_code == 0) {
            // Two outcomes are good: the backup is gone, or it is still there without the child.
            // The bytes are searched, so a row that is deleted but still readable in the file
            // counts as a failure.
            EXPECT_FALSE(std::filesystem::exists(kept) && file_holds(kept, id))
                << name << ": the backup still holds the child\n"
                << said;
        } else {
            // An erasure that left a file must not also report that it finished, and it must name
            // the file by its path inside the data folder.
            EXPECT_EQ(said.find("finished; no file"), std::string::npos) << name << ": " << said;
            EXPECT_NE(said.find("an erasure is not finished; files left: " + where.place), std::string::npos)
                << name << ": " << said;
        }
        if (!where.erase_all) {
            // A backup that was removed also passes, because every_table() gives an empty map for
            // a file it cannot open.
            EXPECT_TRUE(every_table(kept)["record_stamps"].empty()) << name;
        }
        EXPECT_EQ(run.errors.find("damaged copy"), std::string::npos) << name << ": " << run.errors;
        EXPECT_EQ(run.output.find("damaged copy"), std::string::npos) << name << ": " << run.output;
    }
}

// What an erasure cannot clean, deep inside exports/, keeps the job open and is named.
TEST_F(BackupRestore, AWithdrawalThatCannotCleanAFileDeepInExportsSaysSoAndFails) {
    play_a_visit();
    const std::string id = first_participant(store(game));
    ASSERT_FALSE(id.empty());
    const std::filesystem::path foreign = game / "exports" / "old" / "notes.xlsx";
    std::filesystem::create_directories(foreign.parent_path());
    // The file holds the participant's id but has a format the program cannot edit, so the
    // withdrawal can only name it and fail.
    std::ofstream(foreign) << "not a workbook the program wrote: " << id << "\n";
    const auto run = run_oyunlab({"withdraw", "--participant", id, "--data-dir", game.string()});
    EXPECT_EQ(run.exit_code, 1) << run.errors;
    EXPECT_NE(run.errors.find("exports/old/notes.xlsx"), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find("finished; no file"), std::string::npos) << run.errors;
}

}  // namespace

namespace {

TEST_F(BackupRestore, YedekleOnTheDataScreenWritesARestorableCopyIntoExports) {
    play_a_visit();
    std::ofstream(game / "oyunlab.toml") << "supervisor_codes = [\"Deneme\"]\n";
    // The script waits for the job before it looks at EraseStatus, since the backup runs on after
    // the click.
    std::ofstream(dir.file("backup.script"))
        << "until-scene 5 Entry 1\nclick AnketPanelOpen\nclick SifrePanelOpen\nanswer-gate\n"
           "type inputSifre Deneme\nuntil-scene 5 DataScene\nclick OpenExportPanel\nclick BackUpStore\n"
           "until-job 60\nexpect-text EraseStatus Yedeklendi\nshot "
        << dir.file("backed-up.png").string() << "\nquit\n";
    const auto run = run_oyunlab(
        {"--headless", "--script", dir.file("backup.script").string(), "--data-dir", game.string()}, 120);
    ASSERT_EQ(run.exit_code, 0) << run.output << run.errors;
    std::vector<std::filesystem::path> copies;
    // Only the top level of exports/ is searched, and only for the prefix of backups, so other
    // exports do not count.
    for (const auto& entry : std::filesystem::directory_iterator(game / "exports"))
        if (entry.path().filename().string().starts_with("oyunlab-yedek-")) copies.push_back(entry.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_TRUE(copies[0].filename().string().ends_with(".sqlite3")) << copies[0];
    // The file is restored through the command line, which shows that a backup made on the screen
    // is as usable as one made by the backup command.
    const auto restored = restore(copies[0], copy);
    ASSERT_EQ(restored.exit_code, 0) << restored.errors;
    EXPECT_EQ(every_table(store(copy)).at("record_stamps"), every_table(store(game)).at("record_stamps"));
    EXPECT_EQ(every_table(store(copy)).at("consents"), every_table(store(game)).at("consents"));
}

}  // namespace
