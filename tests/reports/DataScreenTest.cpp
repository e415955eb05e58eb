/*
 * Works the data screen as a supervisor would and compares the labels, the store and the files
 * with what the records call for. Most tests use DataScreen: records() or an import fills the
 * store, open() loads the scene, and press or tap operates its controls. The store has to be
 * filled before open(), because the screen takes its records from it while opening. Exporting and
 * erasing run as jobs, so their results are read after finish_jobs(). The marks are tested on a
 * small scene of their own, where a label left alone can be told from one set to empty.
 */
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/services/Files.h"
#include "platform/services/UrlOpener.h"
#include "platform/ui/Button.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "reports/DataExport.h"
#include "reports/EraseConfirmation.h"
#include "reports/MailingGuard.h"
#include "reports/Manager.h"
#include "reports/RecordChart.h"
#include "reports/RecordDetails.h"
#include "reports/RecordList.h"
#include "reports/ReportText.h"
#include "reports/StorageStatusLine.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

/// The real "DataScene" in a world with the UI event system, so touches work too.
struct DataScreen : ::testing::Test {
    TestWorld world;
    // Declared after world, so it is destroyed first. The destructor's body runs before either
    // member goes, which is the moment to take the pointer out of the engine.
    ui::EventSystem events;

    DataScreen() { world.engine().add_subsystem(&events); }
    ~DataScreen() override { world.engine().remove_subsystem(&events); }

    void SetUp() override {
        // Several tests depend on these settings being absent or coming from the settings file, so
        // values from the surrounding shell are removed.
        unsetenv("OYUNLAB_SURVEY_URL");
        unsetenv("OYUNLAB_REPORT_MAILBOX");
    }
    /// Records 1..count named "Çocuk 1", ... with a few counts.
    void records(int count) {
        // "Session" holds the number of records, and the keys of a record end in its number:
        // record 3 gets "PlayerName3" = "Çocuk 3" and "True3" = 3. Number, name and count all name
        // the record, so a row with values of another one gives itself away. A count of 0 stores
        // just "Session".
        engine::PrefsStore::Snapshot keys{{"Session", count}};
        for (int n = 1; n <= count; ++n) {
            keys["SessionNumber" + std::to_string(n)] = n;
            keys["PlayerName" + std::to_string(n)] = "Çocuk " + std::to_string(n);
            keys["True" + std::to_string(n)] = n;
        }
        ASSERT_TRUE(world.prefs().import(keys));
    }
    // The step after loading lets the screen fill itself before anything is read. A further call
    // opens the screen anew, after which components are to be fetched again and not used through
    // earlier references.
    reports::Manager& open() {
        world.load("DataScene");
        world.step();
        return world.get<reports::Manager>("Manager");
    }
    std::string report_file() { return world.files().read_text(reports::kReportFile).value_or("<none>"); }
    // Calls the button's click directly, past the input and the layout. Use tap where it matters
    // that a finger can reach the control.
    void press(std::string_view button) { world.get<ui::Button>(button).click(); }
    /// A finger taps the middle of a control.
    void tap(std::string_view name) {
        engine::GameObject* object = world.engine().find(name);
        ASSERT_NE(object, nullptr);
        // Placed with the size the input reports, so the touch point and the event system agree on
        // where the control is.
        const auto placed = ui::place(*object, world.engine().input().screen_size());
        ASSERT_TRUE(placed.has_value());
        // Press and release fall in separate frames, and the second step lets the click take
        // effect before the caller checks it.
        world.engine().input().finger_down(0, placed->pixels.center());
        world.step();
        world.engine().input().finger_up(0, placed->pixels.center());
        world.step();
    }
};

// The expected number of rows is set apart from the number of records: a list longer than the
// window is cut to what fits, a shorter one is shown whole.
struct RowCount {
    const char* name;
    int records;
    int shown_at_start;  // rows wholly in the viewport
};

// Searches depth first below the object and returns the first match, hidden objects included, or
// nullptr. Each row repeats the same child names, so a search has to start at the row that is
// meant.
const engine::GameObject* descendant(const engine::GameObject& object, std::string_view name) {
    for (const engine::Transform* child : object.transform().children()) {
        if (child->object().name() == name) return &child->object();
        if (const auto* found = descendant(child->object(), name)) return found;
    }
    return nullptr;
}

class DataScreenRows : public DataScreen, public ::testing::WithParamInterface<RowCount> {
public:
    /// Whether a shown row carries record `n`'s number, name and count.
    ::testing::AssertionResult shows(int n) {
        auto& manager = world.get<reports::Manager>("Manager");
        auto& list = world.get<reports::RecordList>("RecordList");
        // A negative index means that no row object carries the record at the moment. It must be
        // caught before it is used on the row and label lists.
        const int row = manager.row_of(n);
        if (row < 0) return ::testing::AssertionFailure() << "no row shows record " << n;
        if (!list.rows[row]->active_in_hierarchy())
            return ::testing::AssertionFailure() << "row hidden: " << n;
        // The number is read from the row object, the name and count from Manager's lists at the
        // same index. If the two got out of step, or a recycled row kept a text of its former
        // record, the three would not agree: record 7 needs "7", "Çocuk 7" and "7 Doğru Tıklama"
        // together.
        const auto* number = descendant(*list.rows[row], "NumberText");
        const std::string name = manager.Name[row]->text, right = manager.True[row]->text;
        if (!number || number->get<ui::Text>()->text != std::to_string(n) ||
            name != "Çocuk " + std::to_string(n) || right != std::to_string(n) + " Doğru Tıklama")
            return ::testing::AssertionFailure()
                   << "record " << n << " shows \"" << name << "\", \"" << right << "\"";
        return ::testing::AssertionSuccess();
    }
};

// The list recycles a few row objects; every record still reaches a row, with its own
// values, when the supervisor pages to it.
TEST_P(DataScreenRows, EveryRecordReachesARowWithItsValuesWhenPagedTo) {
    const RowCount c = GetParam();
    records(c.records);
    reports::Manager& manager = open();
    auto& list = world.get<reports::RecordList>("RecordList");
    ASSERT_EQ(manager.a, c.records);
    ASSERT_EQ(list.record_count, c.records);
    // The limit is the same for 3 and for 10000 records: rows are recycled, so their number must
    // not follow the number of records.
    EXPECT_LE(list.rows.size(), 16u) << "only the rows a window can show exist";
    // Both ends are inclusive, counted from 0. For an empty list the expected 0 means that
    // last_visible() is one less than first_visible(), and the loop below then has nothing to
    // visit.
    EXPECT_EQ(list.last_visible() - list.first_visible() + 1, c.shown_at_start);

    std::vector<bool> seen(static_cast<std::size_t>(c.records), false);
    // The bound ends the test if paging gets stuck. It is ample, since a page that moves at all
    // moves by at least one record.
    for (int pages = 0; pages <= c.records; ++pages) {
        // Positions in the list count from 0, record numbers from 1, hence k + 1.
        for (int k = list.first_visible(); k <= list.last_visible(); ++k) {
            EXPECT_TRUE(shows(k + 1));
            seen[static_cast<std::size_t>(k)] = true;
        }
        // Tested after the page has been looked at, so the last page is still checked before the
        // loop ends.
        if (list.offset() >= list.max_offset()) break;
        tap("ScrollDown");
    }
    // Paging must not skip: a step larger than the page would leave records between two pages that
    // no row ever showed.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0) << "records never shown";
    // An empty list has no last record to look up, and its position label is left unchecked.
    if (c.records > 0) {
        EXPECT_TRUE(shows(c.records)) << "the last record's row shows its values";
        EXPECT_EQ(list.position_label->text.substr(list.position_label->text.find('/')),
                  "/ " + std::to_string(c.records));
    }
    EXPECT_FALSE(world.get<ui::Button>("ScrollDown").interactable) << "nothing further down";
    // Back to the top in the same way, to see that the first record's values return to a row that
    // has carried others since.
    for (int pages = 0; pages <= c.records && list.offset() > 0; ++pages) tap("ScrollUp");
    if (c.records > 0) {
        EXPECT_TRUE(shows(1));
    }
    EXPECT_FALSE(world.get<ui::Button>("ScrollUp").interactable);

    tap("GoHome");  // "FirstScene" is 0
    // The tap asks for the scene change; this further step gives it a frame to happen in.
    world.step();
    EXPECT_EQ(world.scene(), "Entry");
}

// Three records fit on one page, so both paging buttons are idle from the start. Forty and ten
// thousand expect the same five rows, which shows that the length of the list does not alter the
// page.
INSTANTIATE_TEST_SUITE_P(Records, DataScreenRows,
                         ::testing::Values(RowCount{"None", 0, 0}, RowCount{"Three", 3, 3},
                                           RowCount{"Forty", 40, 5}, RowCount{"TenThousand", 10000, 5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataScreen, AFingerDraggedUpScrollsTheListAndSettlesOnARow) {
    records(40);
    open();
    auto& list = world.get<reports::RecordList>("RecordList");
    const auto placed = ui::place(*world.engine().find("RecordList"), world.engine().input().screen_size());
    ASSERT_TRUE(placed.has_value());
    // 2.4 rows' worth of pixels: the list settles on the nearer row, the third.
    const float drag = 2.4f * list.row_height * placed->pixels_per_unit;
    // Starts at 80% of the list's height. Five rows fill it, so a drag of 2.4 rows covers about
    // 48% and ends near 32%, still inside the list.
    const engine::Vec2 start{placed->pixels.center().x, placed->pixels.y + placed->pixels.h * 0.8f};
    world.engine().input().finger_down(0, start);
    world.step();
    // Pixels count downward from the top, so a finger moving up has a falling y.
    world.engine().input().finger_move(0, {start.x, start.y - drag});
    world.step();
    world.engine().input().finger_up(0, {start.x, start.y - drag});
    world.step();
    // The offset is in the layout's units, not in pixels or rows. The 2.4 rows dragged settle on
    // 2, which puts records 1 and 2 above the list and makes "3–7" of the label.
    EXPECT_FLOAT_EQ(list.offset(), 2 * list.row_height);
    EXPECT_FALSE(list.rows[1]->active_self());
    EXPECT_TRUE(list.rows[2]->active_self());
    EXPECT_EQ(list.position_label->text, "Kayıt 3–7 / 40");
}

// Marks: each label is set only when the other mark of its game is absent; otherwise it
// keeps the scene's text ("sahne" here, the empty text on the real screen).
struct MarkCase {
    // One combination of the two stored marks and the texts both labels should end up with. A null
    // pointer leaves the key out of the store, while "" stores an empty text; the two are separate
    // cases.
    const char* name;
    const char* finished;  // nullptr: key absent
    const char* not_finished;
    const char* done_label;  // expected; "sahne" is the scene's own text
    const char* not_done_label;
};

// Does not build on DataScreen, since on the real screen the labels start empty and a label left
// untouched would look like one set to an empty text.
class DataScreenMarks : public ::testing::TestWithParam<MarkCase> {};

TEST_P(DataScreenMarks, FollowTheRulesForBothGames) {
    const MarkCase c = GetParam();
    TestWorld world;
    engine::PrefsStore::Snapshot keys{{"Session", 1}, {"SessionNumber1", 1}};
    // Both games get the same marks, so one expectation serves the Cards and the Shapes labels.
    for (const char* game : {"Cards", "Shapes"}) {
        if (c.finished) keys[std::string(game) + "Finished1"] = std::string(c.finished);
        if (c.not_finished) keys[std::string(game) + "NotFinished1"] = std::string(c.not_finished);
    }
    ASSERT_TRUE(world.prefs().import(keys));
    // The least Manager can work with: one hidden row and one label in each of the four lists, all
    // at index 0 for record 1. Manager itself has to show the row, which is checked first below.
    world.add_scene("Marks", [](engine::Scene& scene) {
        auto& manager = scene.create("Manager").add<reports::Manager>();
        auto& row = scene.create("panel1");
        row.set_active(false);
        manager.panels = {&row};
        for (auto* labels : {&manager.done, &manager.notDone, &manager.ShapesDone, &manager.ShapesNotDone})
            labels->push_back(&scene.create("mark").add<ui::Text>("sahne"));
    });
    world.load("Marks");
    world.step();
    auto& manager = world.get<reports::Manager>("Manager");
    EXPECT_TRUE(manager.panels[0]->active_self());
    EXPECT_EQ(manager.done[0]->text, c.done_label);
    EXPECT_EQ(manager.notDone[0]->text, c.not_done_label);
    EXPECT_EQ(manager.ShapesDone[0]->text, c.done_label);
    EXPECT_EQ(manager.ShapesNotDone[0]->text, c.not_done_label);
}

// With neither mark stored, both labels are set, to nothing, so "sahne" disappears. With both
// stored, each blocks the other and "sahne" stays twice. An empty "Finished" does not block: the
// label for not finished is set, while the other one is held back by "TerkEtti".
INSTANTIATE_TEST_SUITE_P(
    Cases, DataScreenMarks,
    ::testing::Values(MarkCase{"Neither", nullptr, nullptr, "", ""},
                      // The stored words are shown as Turkish words; the store keeps them.
                      MarkCase{"Completed", "Tamamlandi", nullptr, "Tamamlandı", "sahne"},
                      MarkCase{"Left", nullptr, "TerkEtti", "sahne", "Yarım kaldı"},
                      MarkCase{"BothKeepTheSceneText", "Tamamlandi", "TerkEtti", "sahne", "sahne"},
                      MarkCase{"EmptyTextCountsAsAbsent", "", "TerkEtti", "sahne", "Yarım kaldı"},
                      MarkCase{"AnOtherWordAsStored", "bitti", nullptr, "bitti", "sahne"}),
    [](const auto& info) { return std::string(info.param.name); });

// A comma in the name, a negative count and a count beyond the usual scale are put in on purpose.
// "360Wrong1" and the keys of the fourth game are left out, so the chart also has to cope with
// counts that were not stored.
TEST_F(DataScreen, ARowShowsTheRecordsTextsCountsAndChart) {
    ASSERT_TRUE(world.prefs().import({{"Session", 1},
                                      {"PlayerName1", std::string("Ayşe, Nur")},
                                      {"PlayerSex1", std::string("Kız")},
                                      {"PlayerAge1", std::string("7")},
                                      {"PlayerInfo1", std::string("2-A")},
                                      {"Time1", 95},
                                      {"True1", 13},
                                      {"Wrong1", -2},
                                      {"ShapesTime1", 40},
                                      {"ShapesTrue1", 4},
                                      {"ShapesWrong1", 26},
                                      {"360True1", 3}}));
    reports::Manager& m = open();
    EXPECT_EQ(m.Name[0]->text, "Ayşe, Nur");
    EXPECT_EQ(m.sex[0]->text, "Kız");
    EXPECT_EQ(m.age[0]->text, "7") << "no \" Yaş\" on the screen";
    EXPECT_EQ(m.info[0]->text, "2-A");
    EXPECT_EQ(m.Time[0]->text, "95 Saniye Sürdü");
    EXPECT_EQ(m.True[0]->text, "13 Doğru Tıklama");
    EXPECT_EQ(m.Wrong[0]->text, "-2 Yanlış Tıklama");
    EXPECT_EQ(m.ShapesTime[0]->text, "40 Saniye Sürdü");
    EXPECT_EQ(m.ShapesTrue[0]->text, "4 Doğru Hareket");
    EXPECT_EQ(m.ShapesWrong[0]->text, "26 Yanlış Hareket");

    auto* chart = m.panels[0]->get_in_children<reports::RecordChart>();
    ASSERT_NE(chart, nullptr);
    // The bars are checked as shares of the chart's own full width, so the test does not depend on
    // how wide the scene makes it.
    const float full = chart->full_width;
    EXPECT_FLOAT_EQ(chart->right[0].bar->size_delta.x, full) << "13 of 13 right: a full bar";
    EXPECT_FLOAT_EQ(chart->wrong[0].bar->size_delta.x, 0) << "a negative count draws no bar";
    EXPECT_EQ(chart->wrong[0].number->text, "-2");
    // Both bars of a game share one scale, here the larger count of the two: 26 wrong fill the bar
    // and 4 right take 4/26 of it.
    EXPECT_FLOAT_EQ(chart->right[1].bar->size_delta.x, full * 4 / 26) << "26 wrong widen the Shapes scale";
    EXPECT_FLOAT_EQ(chart->wrong[1].bar->size_delta.x, full);
    // The third game is measured against 15, although its stored count is just 3; a small count
    // must not fill the bar.
    EXPECT_FLOAT_EQ(chart->right[2].bar->size_delta.x, full * 3 / 15);
    // Nothing is stored for the fourth game: the number shown is 0 and not an empty text.
    EXPECT_EQ(chart->right[3].number->text, "0");
}

struct HomeCase {
    int first_scene;
    const char* scene;
};

class DataScreenHome : public DataScreen, public ::testing::WithParamInterface<HomeCase> {};

TEST_P(DataScreenHome, GoesHomeByFirstScene) {
    // Scenes with a single object take the two entry names, as the test asks only which scene is
    // loaded and not what the entry screens do.
    for (const char* entry : {"Entry", "Entry 1"})
        world.add_scene(entry, [](engine::Scene& scene) { scene.create("x"); });
    ASSERT_TRUE(world.prefs().import({{"FirstScene", GetParam().first_scene}}));
    open();
    press("GoHome");
    world.step();
    EXPECT_EQ(world.scene(), GetParam().scene);
}

// 0 and 1 choose between the entry scenes. With any other number, above or below, the button
// leaves the data screen open, so the expected scene is the one it started from.
INSTANTIATE_TEST_SUITE_P(FirstScene, DataScreenHome,
                         ::testing::Values(HomeCase{0, "Entry"}, HomeCase{1, "Entry 1"},
                                           HomeCase{2, "DataScene"}, HomeCase{-1, "DataScene"}));

// Goes through opening, cancelling and confirming in turn. The store is compared as a whole after
// the first two, so a single key lost before the confirmation is noticed.
TEST_F(DataScreen, ErasesEveryKeyOnlyThroughTheConfirmation) {
    records(3);
    // Keys that belong to no record. They are added to the three records already stored, and the
    // erase has to take them as well.
    ASSERT_TRUE(world.prefs().import({{"Policy", 1}, {"Guide", 2}, {"FirstScene", 1}}));
    const auto before = world.prefs().snapshot();
    open();
    auto& panel = *world.get<reports::EraseConfirmation>("DataScreenControls").erasePanel;
    EXPECT_FALSE(panel.active_self());

    press("OpenErasePanel");
    EXPECT_TRUE(panel.active_self());
    EXPECT_EQ(world.prefs().snapshot(), before) << "the erase button alone erases nothing";
    press("CloseErasePanel");
    EXPECT_FALSE(panel.active_self());
    EXPECT_EQ(world.prefs().snapshot(), before);

    EXPECT_EQ(world.get<ui::Text>("RecordCount").text, "3 kayıt");
    EXPECT_FALSE(world.engine().find("NoRecords")->active_self());
    press("OpenErasePanel");
    press("ResAllPrefs");
    // The erasing is a job; the store, the panel and the labels are checked when it is done.
    world.finish_jobs();
    EXPECT_TRUE(world.prefs().snapshot().empty());
    EXPECT_FALSE(panel.active_self());
    // The list empties at once: no row is left on screen, the count says so.
    EXPECT_EQ(world.get<ui::Text>("RecordCount").text, "0 kayıt");
    EXPECT_TRUE(world.engine().find("NoRecords")->active_self());
    for (engine::GameObject* row : world.get<reports::RecordList>("RecordList").rows)
        EXPECT_FALSE(row->active_self());
    // An empty text here and the existing file on the next line together say that the report is
    // emptied, not deleted.
    EXPECT_EQ(report_file(), "") << "the report file is emptied with the store";
    EXPECT_TRUE(world.files().exists(reports::kReportFile));

    // Opening the screen again writes the report afresh; with an empty store it has to stay empty,
    // and no rows are made.
    reports::Manager& again = open();
    EXPECT_EQ(again.a, 0);
    EXPECT_TRUE(again.panels.empty());
    EXPECT_EQ(report_file(), "");
}

// EraseCase names the fixture in its function's signature, and the fixture takes EraseCase as its
// parameter. The declaration breaks that circle.
struct DataScreenErase;

struct EraseCase {
    const char* name;
    // Called when the screen is open and before the erase panel is, so it meets the files as the
    // erase will find them.
    std::function<void(DataScreenErase&)> hinder;  // what stands in the way of the erasing
    const char* status_begins;
    bool copies_gone;
};

struct DataScreenErase : DataScreen, ::testing::WithParamInterface<EraseCase> {
    // Runs before the members of DataScreen are destroyed, so the second connection lets go of the
    // store while the world's folder is still there. sqlite3_close does nothing for a null
    // pointer, which is what the other cases leave here.
    ~DataScreenErase() override { sqlite3_close(reader); }
    sqlite3* reader = nullptr;  // another program reading the store, when a case wants one
};

TEST_P(DataScreenErase, TheSupervisorIsToldWhetherEverythingWasErased) {
    const EraseCase& c = GetParam();
    records(2);
    // Two leftovers that hold a child's name outside the store: the copy for mailing and the list
    // of opened links. An erase that clears the store alone would leave them behind.
    ASSERT_TRUE(world.files().write_text(reports::kMailingCopy, "1,Çocuk 1,Kız"));
    ASSERT_TRUE(world.files().write_text(engine::kOpenedLinksFile, "mailto:a@b.test?body=%C3%87ocuk"));
    open();
    c.hinder(*this);

    press("OpenErasePanel");
    press("ResAllPrefs");
    world.finish_jobs();
    world.step();
    const std::string status = world.get<ui::Text>("EraseStatus").text;
    // Compares the beginning only, so the status may go on after the sentence that matters.
    EXPECT_EQ(status.rfind(c.status_begins, 0), 0u) << status;
    // This holds even where the status says that the data is still on the device. The snapshot
    // alone does not show that the erase was incomplete; the status line has to say it.
    EXPECT_TRUE(world.prefs().snapshot().empty()) << "the rows are gone from the store in every case";
    EXPECT_EQ(report_file(), "");
    // A folder standing in the file's place counts as existing too, which is how the second case
    // comes to expect false.
    EXPECT_EQ(!world.files().exists(engine::kOpenedLinksFile), c.copies_gone);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataScreenErase,
    ::testing::Values(EraseCase{"Everything", [](DataScreenErase&) {},
                                "Tüm kayıtlar silindi; cihazda çocuklara ait veri kalmadı.", true},
                      EraseCase{"AFileThatCannotBeRemoved",
                                [](DataScreenErase& t) {
                                    // A folder in the file's place, not empty, cannot be removed as a file.
                                    const auto copy = t.world.data_folder() / "opened-links.txt";
                                    // The file has to go first, because a folder cannot be created
                                    // under a name that a file holds. The inner folder matters as
                                    // well: an empty folder could be removed like a file, one with
                                    // something in it cannot.
                                    std::filesystem::remove(copy);
                                    std::filesystem::create_directories(copy / "inside");
                                },
                                "Kayıtlar silindi, ama şu dosyalar silinemedi: opened-links.txt.", false},
                      EraseCase{"AnotherProgramReadingTheStore",
                                [](DataScreenErase& t) {
                                    sqlite3_open((t.world.data_folder() / "prefs.sqlite3").string().c_str(),
                                                 &t.reader);
                                    // BEGIN alone locks nothing in SQLite; the SELECT starts the
                                    // read transaction. As no COMMIT follows, it stays open during
                                    // the erase, until the fixture closes the connection.
                                    sqlite3_exec(t.reader, "BEGIN; SELECT count(*) FROM prefs;", nullptr,
                                                 nullptr, nullptr);
                                },
                                "Kayıtlar silinemedi, veriler hâlâ cihazda.", true}),
    [](const ::testing::TestParamInfo<EraseCase>& info) { return std::string(info.param.name); });

TEST_F(DataScreen, SurveyOpensTheConfiguredAddressOrSaysWhatIsMissing) {
    open();
    press("Anket");
    // No address is configured yet, so nothing may be opened; the log has to name the missing
    // setting.
    EXPECT_FALSE(world.files().exists(engine::kOpenedLinksFile));
    EXPECT_TRUE(world.log().contains("survey_url"));
    EXPECT_TRUE(world.log().contains("the survey form is not opened"));

    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // when the settings are read again.
    std::ofstream(world.data_folder() / "oyunlab.toml")
        << "survey_url = \"https://anket.oyunlab.test/form?dil=tr\"\n";
    world.reload_settings();
    press("Anket");
    EXPECT_EQ(world.files().read_text(engine::kOpenedLinksFile).value_or(""),
              "https://anket.oyunlab.test/form?dil=tr\n");
}

TEST_F(DataScreen, RewritesTheReportFileEachTimeItOpens) {
    ASSERT_TRUE(world.files().write_text(reports::kReportFile, "old report that must go\n"));
    // Writes the report for the same store into a folder of its own and returns its text. The two
    // times that come back through the last parameters are not needed here; the test reads them
    // from Manager.
    auto expected = [this](int a) {
        std::string exit_time, day_time;
        engine::TempDir other{"oyunlab-expected"};
        engine::Files files(other.path(), world.log());
        reports::write_report_file(files, world.prefs(), world.device(), world.log(), a, exit_time, day_time);
        return files.read_text(reports::kReportFile).value_or("<none>");
    };
    records(2);
    reports::Manager& first = open();
    EXPECT_EQ(report_file(), expected(2));
    // The comparison before this one has the same function on both sides and would accept anything
    // it writes. This line checks that a record really is in the report.
    EXPECT_NE(report_file().find("2,Çocuk 2,"), std::string::npos);
    // The records made by records() have no exit time, and "Still" stands in its place.
    EXPECT_EQ(first.exitTime, "Still");

    // Adds a third record to the two in the store. Its times must replace those of the former last
    // record in Manager, the number 12 as the text "12".
    ASSERT_TRUE(world.prefs().import({{"Session", 3},
                                      {"PlayerName3", std::string("Yeni")},
                                      {"ExitTime3", 12},
                                      {"DayTime3", std::string("01.02.2027 09:00:00")}}));
    reports::Manager& second = open();
    EXPECT_EQ(report_file(), expected(3));
    EXPECT_EQ(second.exitTime, "12");
    EXPECT_EQ(second.dayTime, "01.02.2027 09:00:00");
}

TEST_F(DataScreen, ExportWritesBothCsvFilesWithOrWithoutNamesAndSaysWhere) {
    records(3);
    open();
    auto& exporter = world.get<reports::DataExport>("DataScreenControls");
    EXPECT_FALSE(exporter.exportPanel->active_self());
    tap("OpenExportPanel");
    ASSERT_TRUE(exporter.exportPanel->active_self());
    tap("ExportPseudonymous");
    world.finish_jobs();
    EXPECT_FALSE(exporter.exportPanel->active_self());
    const auto folder = world.data_folder() / "exports";
    // The file names are asked from the exporter after the job, since each export makes new ones.
    ASSERT_EQ(exporter.records_file().parent_path(), folder);
    const std::string records =
        world.files().read_text("exports/" + exporter.records_file().filename().string()).value_or("");
    EXPECT_EQ(records.find("Çocuk"), std::string::npos) << "no names without names";
    // Four line ends for a header and three records mean that the last line is ended too.
    EXPECT_EQ(std::count(records.begin(), records.end(), '\n'), 4) << "a header and three records";
    EXPECT_TRUE(world.files().exists("exports/" + exporter.events_file().filename().string()));
    EXPECT_TRUE(world.files().exists("exports/" + exporter.plays_file().filename().string()));
    const std::string package = world.files().read_text("exports/datapackage.json").value_or("");
    EXPECT_NE(package.find("\"path\": \"" + exporter.records_file().filename().string() + "\""),
              std::string::npos)
        << "the data package describes the newest export: " << package;
    const std::string& status = world.get<ui::Text>("EraseStatus").text;
    EXPECT_EQ(status.rfind("Dışa aktarıldı (adlar olmadan). Klasör: " + folder.string(), 0), 0u) << status;

    world.clock().advance(1.0);  // the next export gets files of its own
    tap("OpenExportPanel");
    tap("ExportWithNames");
    world.finish_jobs();
    const std::string named =
        world.files().read_text("exports/" + exporter.records_file().filename().string()).value_or("");
    EXPECT_NE(named.find("Çocuk 3"), std::string::npos);
    EXPECT_EQ(world.get<ui::Text>("EraseStatus").text.rfind("Dışa aktarıldı. Klasör: ", 0), 0u);

    // Erasing everything takes the exported copies of the records too.
    tap("OpenErasePanel");
    tap("ResAllPrefs");
    world.finish_jobs();
    // The folder itself has to remain, as is_empty throws for a path that does not exist.
    EXPECT_TRUE(std::filesystem::is_empty(folder)) << "exports left after erase all";
}

TEST_F(DataScreen, TheStorageTextIsInTheStatusLineUntilAnotherToolWritesThere) {
    records(2);
    std::string storage = "Kalıcı depolama: var; tarayıcı kayıtları kendiliğinden silmez.";
    // The source is put in between loading and the first step, so that the text is there in the
    // first frame. It captures storage by reference: the test changes the variable to play a
    // platform whose answer changes.
    const auto opened = [&] {
        world.load("DataScene");
        world.get<reports::StorageStatusLine>("StatusArea").source = [&storage] { return storage; };
        world.step();
    };
    opened();
    // Looks the label up at each call, because opening the screen again replaces it.
    const auto line = [&] { return world.get<ui::Text>("EraseStatus").text; };
    EXPECT_EQ(line(), storage) << "shown as the screen opens";
    storage += " Kayıtlar: 12 KB.";
    world.step();
    EXPECT_EQ(line(), storage) << "shown again when it changes";

    tap("OpenExportPanel");
    tap("ExportPseudonymous");
    world.finish_jobs();
    const std::string exported = line();
    EXPECT_EQ(exported.rfind("Dışa aktarıldı (adlar olmadan). Klasör: ", 0), 0u) << exported;
    storage = "Kalıcı depolama: yok; tarayıcı yer daralınca kayıtları silebilir.";
    // The storage text has changed and three frames pass, so the line has had its chances to
    // overwrite the export's outcome and must not have taken them.
    world.step(3);
    EXPECT_EQ(line(), exported) << "the export's outcome stays";

    opened();
    // The text shown is the newest one, which was held back while the export's outcome stood
    // there.
    EXPECT_EQ(line(), storage) << "back when the screen opens again";
}

// No source is set here, so the line uses what the platform gives by itself; in the test world it
// has to stay empty over several frames.
TEST_F(DataScreen, SaysNothingOfTheStorageWhereThePlatformHasNothingToSay) {
    open();
    world.step(3);
    EXPECT_EQ(world.get<ui::Text>("EraseStatus").text, "");
}

// Each message names the missing setting in brackets. The survey and the link for e-mail report in
// the status line, sending the report in the message of its own panel.
TEST_F(DataScreen, ButtonsWhoseSettingIsMissingSayItOnScreen) {
    open();
    tap("Anket");
    EXPECT_EQ(world.get<ui::Text>("EraseStatus").text,
              "Anket formu açılamadı: ayarlarda anket adresi (survey_url) yok.");
    tap("SendEmail");
    EXPECT_EQ(world.get<ui::Text>("EraseStatus").text,
              "E-posta bağlantısı açılamadı: ayarlarda rapor adresi (report_mailbox) yok.");
    tap("ClickedMain");
    EXPECT_EQ(world.get<reports::MailingGuard>("DataScreenControls").messageText->text,
              "Rapor gönderilemedi: e-posta ayarı eksik (report_mailbox).");
}

TEST_F(DataScreen, ATouchOnARowsTextsShowsTheWholeNameAndNote) {
    // 45 characters for the name and 161 for the note, both longer than the generated ones. They
    // are imported over the values that records(40) gave to record 38.
    const std::string name = "Ayşe Nur " + std::string(36, 'x');
    const std::string note = "Sınıf 2-A, " + std::string(150, 'n');
    records(40);
    ASSERT_TRUE(world.prefs().import({{"PlayerName38", name}, {"PlayerInfo38", note}}));
    open();
    auto& list = world.get<reports::RecordList>("RecordList");
    auto& details = world.get<reports::RecordDetails>("DataScreenControls");
    // The list counts from 0, so record 38 is row 37; row_of on the next line takes the record's
    // number and returns the row object that was recycled for it.
    list.show_row(37);
    const int row = world.get<reports::Manager>("Manager").row_of(38);
    ASSERT_GE(row, 0);

    // tap() finds a control by name in the whole scene, but each row has a "RecordDetails". The
    // touch is therefore placed by hand on the one in record 38's row.
    const auto placed =
        ui::place(*descendant(*list.rows[row], "RecordDetails"), world.engine().input().screen_size());
    ASSERT_TRUE(placed.has_value());
    world.engine().input().finger_down(0, placed->pixels.center());
    world.step();
    world.engine().input().finger_up(0, placed->pixels.center());
    world.step();

    ASSERT_TRUE(details.detailsPanel->active_self());
    // The panel puts the record's number before the name and shows both texts in full, whatever
    // the row had room for.
    EXPECT_EQ(details.nameText->text, "38. " + name);
    EXPECT_EQ(details.infoText->text, note);
    tap("CloseRecordDetails");
    EXPECT_FALSE(details.detailsPanel->active_self());
}

}  // namespace
