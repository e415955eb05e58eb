/*
 * Withdraws a child from the study through the real data screen and checks what is left behind. A
 * row's button opens a confirmation panel, and only its confirm button starts the erasure, which
 * runs as a job, so the tests call finish_jobs before they look at the results. The fixture builds
 * four records of two children, then loads the screen. The checks reach the key store, the event
 * tables, the log, the report file, the raw bytes of the data folder and the texts on the screen.
 * Anything needed from a child, above all the participant ID, is read before confirming, because
 * its stamp is gone afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/services/Files.h"
#include "platform/services/UrlOpener.h"
#include "platform/store/ResearchTables.h"
#include "platform/store/SqliteScript.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"
#include "records/Keys.h"
#include "records/RecordSchema.h"
#include "records/StoreData.h"
#include "reports/ErasureJobs.h"
#include "reports/Manager.h"
#include "reports/RecordExport.h"
#include "reports/RecordList.h"
#include "reports/ReportText.h"
#include "reports/WithdrawConfirmation.h"
#include "research/ResearchTestSupport.h"
#include "support/TestWorld.h"

namespace {

using records::session_key;
using research_testing::all_events;

/// Two children with two records each (Ayşe: 1 and 2, Mert: 3 and 4), each record with
/// results and two events, then the real data screen with the UI event system.
class WithdrawOnTheDataScreen : public ::testing::Test {
protected:
    WithdrawOnTheDataScreen() {
        // The event system turns the fingers of tap() into button presses; tests that call click()
        // on a button do not need it.
        world.engine().add_subsystem(&touches);
        world.add_scene("Lab",
                        [](engine::Scene& scene) { scene.create("Counter").add<records::StoreData>(); });
        world.load("Lab");
        world.step();
        register_child("Ayşe");
        next_record_of_same_child();
        register_child("Mert");
        next_record_of_same_child();
        world.load("DataScene");
        world.step();
    }
    // The touches member is declared after world and so is destroyed before it. Taking it out here
    // keeps the engine from holding a pointer to a dead subsystem while the world shuts down.
    ~WithdrawOnTheDataScreen() override { world.engine().remove_subsystem(&touches); }

    void register_child(const std::string& name) {
        counter().SessionCountPlus();
        // Read after the counter has moved on, so n is the new record: 1 for Ayşe and 3 for Mert.
        const int n = world.prefs().get_int("Session");
        world.prefs().set_string(session_key("PlayerName", n), name);
        world.prefs().set_string(session_key("PlayerInfo", n), name + " hakkında not");
        world.prefs().set_string(session_key("PlayerAge", n), "6");
        play_a_little(n);
    }
    // Writes no name, note or age itself. The name that a later test finds in the second row is
    // carried over by SamePlayerSessionCountPlus.
    void next_record_of_same_child() {
        counter().SamePlayerSessionCountPlus();
        play_a_little(world.prefs().get_int("Session"));
    }
    // Leaves two event rows per record, which is where the 8 for records 1 to 4 and the 4 for a
    // single child come from.
    void play_a_little(int n) {
        // A different result per record shows up a mixed-up row: record 2 holds 12, which the data
        // screen shows as "12 Doğru Tıklama".
        world.prefs().set_int(session_key("True", n), 10 + n);
        world.prefs().set_string(session_key("CardsFinished", n), "Tamamlandi");
        // A game's recorder closes its play as it leaves; the data screen's touches are no play's.
        const auto play = world.events().play_started("Cards");
        world.events().right("kedi");
        world.events().play_closed(play);
        world.step();
    }

    records::StoreData& counter() { return world.get<records::StoreData>("Counter"); }
    engine::ResearchTables& tables() { return *world.prefs().research_tables(); }
    // Looked up by name on each call instead of being kept, so it finds the component of the
    // current scene after a test has loaded DataScene again.
    reports::WithdrawConfirmation& withdraw() {
        return world.get<reports::WithdrawConfirmation>("DataScreenControls");
    }
    reports::Manager& manager() { return world.get<reports::Manager>("Manager"); }
    engine::GameObject& panel() { return *withdraw().withdrawPanel; }
    // Needs a stamp for the session, since the result is dereferenced unchecked. Call it for a
    // child before that child is withdrawn and keep the string.
    std::string participant(int session) { return tables().stamp(session)->participant; }
    std::string report_file() { return world.files().read_text(reports::kReportFile).value_or("<none>"); }
    // Both ends of the range count, and each comparison adds 0 or 1.
    int events_of(int first, int last) {
        int count = 0;
        for (const auto& row : all_events(tables())) count += row.session >= first && row.session <= last;
        return count;
    }
    /// The store's keys of records first..last.
    engine::PrefsStore::Snapshot keys_of(int first, int last) {
        // One snapshot serves the whole search. Only keys named by the record schema are looked
        // up, so counters such as Session never appear in the result.
        const auto all = world.prefs().snapshot();
        engine::PrefsStore::Snapshot keys;
        for (int n = first; n <= last; ++n)
            for (const records::RecordKey* entry : records::record_keys())
                if (auto found = all.find(session_key(*entry, n)); found != all.end())
                    keys.insert(*found);
        return keys;
    }
    /// A finger down and up at a point of the screen, in pixels.
    void tap(engine::Vec2 point) {
        // Down and up get a step each, so that the event system meets the press and the release in
        // separate frames.
        world.engine().input().finger_down(0, point);
        world.step();
        world.engine().input().finger_up(0, point);
        world.step();
    }
    // Computes the place from the current screen size. An object without a canvas is reported, and
    // the zero point is returned so that the test can go on; ASSERT cannot be used in a function
    // that returns a value.
    engine::Vec2 centre_of(const engine::GameObject& object) {
        const auto placement = ui::place(object, world.engine().input().screen_size());
        EXPECT_TRUE(placement) << object.name() << " is not on a canvas";
        return placement ? placement->pixels.center() : engine::Vec2{};
    }

    testing_support::TestWorld world;
    ui::EventSystem touches;
};

TEST_F(WithdrawOnTheDataScreen, EveryRowShowsItsParticipantAndAButtonThatOnlyOpensTheConfirmation) {
    ASSERT_EQ(withdraw().participantLabels.size(), 4u);
    ASSERT_EQ(withdraw().withdrawButtons.size(), 4u);
    // Were the two IDs equal, the checks that one child goes and the other stays would mean
    // nothing.
    EXPECT_NE(participant(1), participant(3));
    for (int n = 1; n <= 4; ++n) {
        // The row shows the first six characters of the ID: P-7K2M-9XQ4-RT3A would appear as
        // P-7K2M. Buttons and labels count from 0, records from 1.
        EXPECT_EQ(withdraw().participantLabels[n - 1]->text, participant(n).substr(0, 6)) << "row " << n;
        EXPECT_TRUE(withdraw().withdrawButtons[n - 1]->object().active_in_hierarchy()) << "row " << n;
        EXPECT_EQ(withdraw().withdrawButtons[n - 1]->object().name(), "WithdrawParticipant");
    }
    EXPECT_FALSE(panel().active_self());

    const auto before = world.prefs().snapshot();
    // Index 3 is record 4, yet the panel speaks of records 3 and 4: the button chooses the
    // participant, not the single record in its row.
    withdraw().withdrawButtons[3]->click();  // Mert's second record

    ASSERT_TRUE(panel().active_self());
    EXPECT_EQ(withdraw().chosen(), participant(3));
    EXPECT_EQ(withdraw().participantText->text, "Katılımcı: " + participant(3));
    EXPECT_EQ(withdraw().questionText->text, "Bu katılımcının 2 kaydı ve olayları silinecek. Emin misiniz?");
    EXPECT_EQ(withdraw().recordsText->text, "Kayıtlar 3 ve 4. Bu işlem geri alınamaz.");
    EXPECT_EQ(world.prefs().snapshot(), before) << "opening the confirmation erases nothing";
    EXPECT_EQ(events_of(1, 4), 8);
}

TEST_F(WithdrawOnTheDataScreen, CancelErasesNothing) {
    const auto before = world.prefs().snapshot();
    const auto stamps_before = tables().stamps().size();
    // Index 0 is Ayşe's first record, so her name still standing in the first row below shows that
    // nothing was cleared on the screen either.
    withdraw().withdrawButtons[0]->click();
    world.get<ui::Button>("WithdrawCancel").click();
    world.step();

    EXPECT_FALSE(panel().active_self());
    EXPECT_EQ(withdraw().chosen(), "");
    EXPECT_EQ(world.prefs().snapshot(), before);
    EXPECT_EQ(tables().stamps().size(), stamps_before);
    EXPECT_EQ(events_of(1, 4), 8);
    EXPECT_EQ(manager().Name[0]->text, "Ayşe");
    EXPECT_FALSE(world.log().contains("withdraw:"));

    // The confirm button of a closed panel (a repeated touch after cancel) erases nothing.
    world.get<ui::Button>("WithdrawConfirm").click();
    // An erasure wrongly started by that click would still be waiting as a job; running the jobs
    // first makes the comparison below meaningful.
    world.finish_jobs();
    EXPECT_EQ(world.prefs().snapshot(), before);
    EXPECT_EQ(events_of(1, 4), 8);
}

TEST_F(WithdrawOnTheDataScreen, ConfirmErasesExactlyTheChosenChildAndItsRecordsLeaveTheReport) {
    const std::string ayse = participant(1);
    const std::string mert = participant(3);
    // Taken before confirming, as the reference for the child who stays. It covers values as well
    // as key names.
    const auto ayse_keys = keys_of(1, 2);
    // At least seven keys for each of the two records, 14 in all. Without this, finding no keys
    // after the erasure could also mean that there never were any.
    ASSERT_GE(keys_of(3, 4).size(), 2u * 7u);
    // Loading the data screen has already written the report, and Mert is in it, so his absence
    // later is a real change.
    ASSERT_NE(report_file().find("Mert"), std::string::npos);

    EXPECT_EQ(world.get<ui::Text>("RecordCount").text, "4 kayıt");
    withdraw().withdrawButtons[2]->click();
    world.get<ui::Button>("WithdrawConfirm").click();
    // The job has to finish first; the step after it then gives the screen a frame to take up the
    // result.
    world.finish_jobs();
    world.step();

    EXPECT_EQ(world.get<ui::Text>("RecordCount").text, "2 kayıt") << "the count follows at once";
    world.step();
    const std::string position = world.get<ui::Text>("ListPosition").text;
    EXPECT_NE(position.find("/ 2"), std::string::npos) << "the pager follows at once: " << position;
    EXPECT_FALSE(panel().active_self());
    EXPECT_TRUE(keys_of(3, 4).empty()) << "every session key of Mert's records is erased";
    EXPECT_EQ(keys_of(1, 2), ayse_keys) << "Ayşe's records are untouched";
    // The counter stays at 4 although two records are left: erasing neither renumbers the other
    // records nor frees the numbers 3 and 4.
    EXPECT_EQ(world.prefs().get_int("Session"), 4);
    EXPECT_FALSE(tables().stamp(3));
    EXPECT_FALSE(tables().stamp(4));
    EXPECT_EQ(participant(1), ayse);
    EXPECT_EQ(participant(2), ayse);
    EXPECT_EQ(events_of(3, 4), 0);
    EXPECT_EQ(events_of(1, 2), 4);
    EXPECT_TRUE(world.log().contains("withdraw: erased one participant: 2 records, "));
    // The ID is kept out of the log as well as the name, while the status line on the screen does
    // give the full ID to the person who confirmed.
    EXPECT_FALSE(world.log().contains(mert));
    EXPECT_FALSE(world.log().contains("Mert")) << "the log holds counts, not content";

    // The report file was rewritten at once: Ayşe's two blocks, none for Mert's erased records.
    const std::string report = report_file();
    EXPECT_EQ(report.find("Mert"), std::string::npos) << report;
    EXPECT_NE(report.find("1,Ayşe,"), std::string::npos) << report;
    EXPECT_NE(report.find("2,Ayşe,"), std::string::npos) << report;
    // A single forgotten key would be enough for a record to be listed, as a block of zeros and
    // empty texts with this beginning.
    EXPECT_EQ(report.find("0,,, Yaş,,"), std::string::npos) << report;

    // The rows follow: Mert's are empty, without ID or button; Ayşe's are as before.
    for (int k : {2, 3}) {
        // Until the screen is loaded again the erased rows keep their places and are only emptied,
        // so indexes 2 and 3 are still valid here.
        EXPECT_EQ(manager().Name[k]->text, "") << "row " << k + 1;
        EXPECT_EQ(manager().info[k]->text, "");
        EXPECT_EQ(manager().True[k]->text, "");
        EXPECT_EQ(manager().done[k]->text, "");
        EXPECT_EQ(withdraw().participantLabels[k]->text, "—");
        EXPECT_FALSE(withdraw().withdrawButtons[k]->object().active_self());
    }
    EXPECT_EQ(manager().Name[1]->text, "Ayşe");
    EXPECT_EQ(manager().True[1]->text, "12 Doğru Tıklama");
    EXPECT_TRUE(withdraw().withdrawButtons[1]->object().active_self());
    EXPECT_NE(withdraw().statusText->text.find(mert + " kimlikli katılımcının 2 kaydı silindi"),
              std::string::npos);

    // Opening the screen again lists the records still stored: Ayşe's two.
    world.load("DataScene");
    world.step();
    // After a fresh load the list is built from the stored records, so it has two rows, and both
    // carry Ayşe's ID because a row stands for a record, not for a child.
    EXPECT_EQ(world.get<reports::RecordList>("RecordList").record_count, 2);
    EXPECT_EQ(world.get<ui::Text>("RecordCount").text, "2 kayıt");
    EXPECT_EQ(withdraw().participantLabels[0]->text, ayse.substr(0, 6));
    EXPECT_EQ(withdraw().participantLabels[1]->text, ayse.substr(0, 6));
}

TEST_F(WithdrawOnTheDataScreen, OnlyATouchOnConfirmErasesStrayTouchesDoNot) {
    const auto before = world.prefs().snapshot();
    // Worked out once while the panel is closed, then used again with the panel open, to touch the
    // same point of the screen twice.
    const engine::Vec2 row_button = centre_of(withdraw().withdrawButtons[0]->object());
    tap(row_button);
    ASSERT_TRUE(panel().active_self()) << "a touch on the row's button opens the confirmation";
    EXPECT_EQ(withdraw().chosen(), participant(1));

    tap(row_button);                                    // the same touch again lands on the shade
    tap({5, 5});                                        // a corner of the screen
    tap(centre_of(withdraw().questionText->object()));  // the card's question
    // Checked after all three stray touches, so any one of them that confirmed or started
    // something would show here or in the event count.
    EXPECT_EQ(world.prefs().snapshot(), before);
    EXPECT_EQ(events_of(1, 4), 8);
    EXPECT_TRUE(panel().active_self());

    // The button's place is asked for only now, with the panel open.
    tap(centre_of(world.get<ui::Button>("WithdrawConfirm").object()));
    world.finish_jobs();
    EXPECT_FALSE(panel().active_self());
    EXPECT_TRUE(keys_of(1, 2).empty());
    EXPECT_EQ(events_of(1, 2), 0);
    // Here the first child goes and the second stays, the reverse of the test above, so an erasure
    // that simply took the newest records would fail.
    EXPECT_EQ(events_of(3, 4), 4);
    EXPECT_FALSE(tables().stamp(1));
    EXPECT_TRUE(tables().stamp(3));
}

std::string read_bytes(const std::filesystem::path& file) {
    // Binary mode keeps zero bytes and line ends as they are on disk, which the search through
    // SQLite files needs. A file that is missing or empty gives an empty string.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

/// Names of the data folder's files that hold `needle` byte for byte.
std::vector<std::string> files_holding(const std::filesystem::path& folder, const std::string& needle) {
    std::vector<std::string> found;
    // Goes into subfolders but returns bare file names, so the expected lists hold no folders. The
    // search is by exact bytes: a text that is stored escaped must be searched for in its escaped
    // form too.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        if (read_bytes(entry.path()).find(needle) != std::string::npos)
            found.push_back(entry.path().filename().string());
    }
    return found;
}

TEST_F(WithdrawOnTheDataScreen, TheCurrentChildLeavesNoByteInTheFolderAndTheMailLinkBuiltAfterwards) {
    // Cleared so that a mailbox set on the machine running the tests plays no part, and the
    // settings file written next is what names one.
    unsetenv("OYUNLAB_REPORT_MAILBOX");
    std::ofstream(world.data_folder() / "oyunlab.toml") << "report_mailbox = \"rapor@oyunlab.test\"\n";
    // The fixture's world is already running, so the new settings file counts only after this
    // call.
    world.reload_settings();
    // With this on, the opened mail link is recorded in opened-links.txt, where the folder search
    // can read it. It is a switch outside the world object, so it is turned off again below before
    // the checks.
    engine::set_headless_links(true);
    // A mailing that failed earlier left its copy of the report, Mert's records included.
    std::filesystem::copy_file(world.data_folder() / "Data.txt", world.data_folder() / "DataCopied.txt");
    const std::string mert = participant(3);
    // Guards the searches that expect nothing: it shows that the name can be found in this folder
    // while the record exists.
    ASSERT_FALSE(files_holding(world.data_folder(), "Mert").empty()) << "the search finds him before";

    tap(centre_of(withdraw().withdrawButtons[2]->object()));
    tap(centre_of(world.get<ui::Button>("WithdrawConfirm").object()));
    world.finish_jobs();
    tap(centre_of(world.get<ui::Button>("SendEmail").object()));
    engine::set_headless_links(false);

    // Looks for the name, the note, the note as a link would escape it, and the ID. The escaped
    // form is needed because the ı and the spaces of the note look different in a mail link.
    for (const std::string& trace : {std::string("Mert"), std::string("Mert hakkında not"),
                                     engine::url_escape("Mert hakkında not"), mert})
        EXPECT_EQ(files_holding(world.data_folder(), trace), std::vector<std::string>{}) << trace;
    // The ş makes the escaped name differ from the stored one, so a plain copy of it does not
    // match. Finding it also proves that a link was written, and that the searches above did not
    // pass for lack of one.
    EXPECT_EQ(files_holding(world.data_folder(), engine::url_escape("Ayşe")),
              std::vector<std::string>{"opened-links.txt"})
        << "the mail link was opened, with the child who stays";
    EXPECT_EQ(world.prefs().get_int("FirstScene"), 0)
        << "Mert's record was the newest: a new child registers next";
}

// Damaged stores moved aside earlier hold Mert too: the one SQLite can open loses him (and
// keeps Ayşe); the one it cannot is left as it is and named on the screen.
TEST_F(WithdrawOnTheDataScreen, DamagedStoreCopiesLoseTheChildOrAreNamedOnTheScreen) {
    const auto folder = world.data_folder();
    const auto readable = folder / "prefs.sqlite3.damaged-20261201-101010";
    const auto broken = folder / "prefs.sqlite3.damaged-20261202-111111";
    std::string error;
    // VACUUM INTO writes a complete database into a new file through SQLite itself, so this copy
    // can be opened and cleaned like a real store.
    ASSERT_TRUE(
        engine::run_sql_script(folder / "prefs.sqlite3", "VACUUM INTO '" + readable.string() + "'", error))
        << error;
    const std::string mert = participant(3);
    // The explicit length of 16 keeps the zero byte that ends SQLite's file signature; without a
    // length the string would stop before it. Filler follows where the rest of the header belongs,
    // so the file looks like a database but cannot be opened, while the name and the ID are in it
    // as plain bytes.
    const std::string broken_bytes = std::string("SQLite format 3\0", 16) + std::string(4000, '\x5a') +
                                     "PlayerName3Mert" + mert + std::string(100, '\x01');
    std::ofstream(broken, std::ios::binary) << broken_bytes;
    ASSERT_NE(read_bytes(readable).find("Mert"), std::string::npos) << "the copy holds him before";

    tap(centre_of(withdraw().withdrawButtons[2]->object()));
    tap(centre_of(world.get<ui::Button>("WithdrawConfirm").object()));
    world.finish_jobs();

    // The store keeps the unfinished job (what to remove) while the copy holds him.
    for (const std::string& trace : {std::string("Mert"), mert})
        EXPECT_EQ(files_holding(folder, trace),
                  (std::vector<std::string>{"prefs.sqlite3", broken.filename().string()}))
            << trace;
    // The broken file was built without the note, so for this text only the store with its
    // unfinished job is left.
    EXPECT_EQ(files_holding(folder, "Mert hakkında not"), std::vector<std::string>{"prefs.sqlite3"});
    EXPECT_EQ(read_bytes(broken), broken_bytes) << "a copy that cannot be opened is not touched";
    EXPECT_NE(read_bytes(readable).find("Ayşe hakkında not"), std::string::npos)
        << "the other child stays in the copy";
    const std::string status = withdraw().statusText->text;
    EXPECT_NE(status.find("Silme işlemi bitmedi; temizlenemeyen: "), std::string::npos) << status;
    EXPECT_NE(status.find(broken.filename().string()), std::string::npos) << status;
    // The copy that could be cleaned must not be named, or the reader would go looking for the
    // child in a file that no longer holds him.
    EXPECT_EQ(status.find(readable.filename().string()), std::string::npos) << status;
}

}  // namespace

// A link where the opened-link record should be: the withdrawal leaves it alone, and the
// screen says in Turkish that the erasure is not finished, naming the file; opening the
// screen again says so too, until the link is gone and the job is finished there.
TEST_F(WithdrawOnTheDataScreen, AnUnfinishedErasureIsSaidUntilItIsFinished) {
    const auto folder = world.data_folder();
    // Lies beside the data folder, not in it, so it stands for a file that does not belong to the
    // game.
    const auto outside = folder.parent_path() / "elsewhere-links.txt";
    std::ofstream(outside) << "mailto:a@b?body=Mert\n";
    // The name has to be free before the link is made, as create_symlink fails on an existing
    // file. Removing a file that is not there does no harm.
    std::filesystem::remove(folder / "opened-links.txt");
    std::filesystem::create_symlink(outside, folder / "opened-links.txt");

    tap(centre_of(withdraw().withdrawButtons[2]->object()));
    tap(centre_of(world.get<ui::Button>("WithdrawConfirm").object()));
    world.finish_jobs();
    const std::string status = withdraw().statusText->text;
    EXPECT_NE(status.find("Silme işlemi bitmedi"), std::string::npos) << status;
    EXPECT_NE(status.find("opened-links.txt"), std::string::npos) << status;
    // Following the link would have changed a file outside the folder, so its bytes must be
    // exactly those written above.
    EXPECT_EQ(read_bytes(outside), "mailto:a@b?body=Mert\n") << "the link's target is untouched";
    // The job stays in the store, which is how the next load of the screen knows that something is
    // still to be done.
    EXPECT_TRUE(reports::erasure_pending(world.prefs()));

    world.load("DataScene");
    world.step();
    EXPECT_NE(withdraw().statusText->text.find("Silme işlemi bitmedi"), std::string::npos);

    // Removes the link itself, not the file it points to.
    std::filesystem::remove(folder / "opened-links.txt");
    world.load("DataScene");
    world.step();
    // Nobody confirms again: loading the screen takes up the stored job, and with the link gone it
    // is finished by the end of this step.
    EXPECT_FALSE(reports::erasure_pending(world.prefs()));
    EXPECT_EQ(withdraw().statusText->text.find("Silme işlemi bitmedi"), std::string::npos);
}
