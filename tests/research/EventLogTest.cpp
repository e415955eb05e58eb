/*
 * Checks how game actions become stored event rows. The recorder's counting methods, and direct
 * calls such as shown and picked, queue events; world.step ends a frame and commits them;
 * all_events then reads them back for comparison. Loading Lab begins a play, and ShapesFinished,
 * left_by or a change of scene ends it. Steps run at 60 to the second, so a wait given in frames
 * has an exact length in milliseconds. The last test follows the codes that tie a picked answer to
 * the question shown.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Scene.h"
#include "platform/store/ResearchTables.h"
#include "records/DataShapes.h"
#include "research/EventLog.h"
#include "research/ResearchTestSupport.h"
#include "support/TestWorld.h"

namespace {

using research_testing::all_events;

// A game scene reduced to its recorder, which every game reaches at its actions and marks.
class EventLogTest : public ::testing::Test {
protected:
    // Lab holds the recorder, so loading it starts a play. Menu holds none, so loading it ends a
    // running play and leaves the log outside any.
    EventLogTest() {
        world.add_scene("Lab",
                        [](engine::Scene& scene) { scene.create("Recorder").add<records::DataShapes>(); });
        world.add_scene("Menu", [](engine::Scene& scene) { scene.create("Nothing"); });
    }

    // Asked of the store at each call, so no test holds on to tables across a delete_all.
    engine::ResearchTables& tables() { return *world.prefs().research_tables(); }
    records::DataShapes& recorder() { return world.get<records::DataShapes>("Recorder"); }

    testing_support::TestWorld world;
};

TEST_F(EventLogTest, APlayIsLoggedInOrderWithIncreasingTimesAndReactionTimesFollow) {
    // Set before the scene loads, so that play_started, the first event, already carries session
    // 4.
    world.prefs().set_int("Session", 4);
    world.load("Lab");
    world.step();
    world.events().shown("circle");
    world.step(30);  // 0.5 s
    recorder().TrueMoveCount();
    world.step(12);
    world.events().shown("square");
    world.step(45);  // 0.75 s
    recorder().WrongClickCount();
    world.step(6);
    recorder().TrueMoveCount();
    recorder().ShapesFinished();
    world.step();

    const auto rows = all_events(tables());
    std::vector<std::string> kinds;
    for (const auto& row : rows) kinds.push_back(row.kind);
    EXPECT_EQ(kinds, (std::vector<std::string>{"play_started", "shown", "right", "shown", "wrong", "right",
                                               "completed"}));
    // Stops the test on another count, because the checks below index as far as rows[5].
    ASSERT_EQ(rows.size(), 7u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].game, "Shapes");
        EXPECT_EQ(rows[i].session, 4);
        EXPECT_EQ(rows[i].play, rows[0].play);
        if (i > 0) {
            EXPECT_GE(rows[i].time_ms, rows[i - 1].time_ms) << "event " << i;
        }
    }
    // Times count from the start of the play, so its first event is at 0.
    EXPECT_EQ(rows[0].time_ms, 0);
    EXPECT_EQ(rows[2].item, "circle") << "an answer carries the item shown";
    EXPECT_EQ(rows[2].time_ms - rows[1].time_ms, 500) << "reaction time to the circle";
    EXPECT_EQ(rows[4].item, "square");
    EXPECT_EQ(rows[4].time_ms - rows[3].time_ms, 750) << "reaction time to the square";
    // A wrong answer does not restart the question's time: 45 + 6 frames after the square was
    // shown make 51/60 s, or 850 ms.
    EXPECT_EQ(rows[5].time_ms - rows[3].time_ms, 850);
    EXPECT_FALSE(rows[1].x.has_value());
}

// The finger goes down once during the play and once after it. Only the first leaves a row;
// lifting the finger and leaving for Menu add none, so play_started and one touch make the two
// rows.
TEST_F(EventLogTest, TouchesAreLoggedWithTheirPositionDuringAPlayOnly) {
    world.load("Lab");
    world.step();
    world.engine().input().finger_down(1, {100.5f, 200});
    world.step();
    world.engine().input().finger_up(1, {100.5f, 200});
    world.step();
    world.load("Menu");  // the recorder leaves: the play is over
    world.engine().input().finger_down(2, {5, 6});
    world.step(2);

    const auto rows = all_events(tables());
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].kind, "touch");
    // 100.5 has an exact binary form, so the float given as input equals the stored number without
    // a tolerance.
    EXPECT_EQ(rows[1].x, 100.5);
    EXPECT_EQ(rows[1].y, 200.0);
    EXPECT_EQ(rows[1].game, "Shapes");
    EXPECT_FALSE(world.events().in_play());
}

// Follows two events through the frame: the recorder's calls only queue them, and the step that
// ends the frame empties the queue, adds two rows and raises the acknowledged count by the same
// two.
TEST_F(EventLogTest, AnEventIsAcknowledgedOnlyOnceTheFramesCommitReturned) {
    world.load("Lab");
    world.step();
    // Counts are compared with these starting values because play_started has already been
    // written.
    const auto before = tables().event_count();
    const auto acknowledged = world.events().acknowledged();
    recorder().TrueMoveCount();
    recorder().WrongClickCount();
    EXPECT_EQ(world.events().queued(), 2u);
    EXPECT_EQ(tables().event_count(), before) << "nothing is written before the end of the frame";
    world.step();
    EXPECT_EQ(world.events().queued(), 0u);
    EXPECT_EQ(tables().event_count(), before + 2);
    EXPECT_EQ(world.events().acknowledged(), acknowledged + 2);
}

TEST_F(EventLogTest, GoingToTheBackgroundIsCommittedAtOnceAndRepeatsAreIgnored) {
    world.load("Lab");
    world.step(10);
    world.events().paused();
    world.events().paused();
    // Read without a step in between: the pause row can only be there if paused() committed it
    // itself.
    const auto rows = all_events(tables());
    ASSERT_EQ(rows.size(), 2u) << "the pause must be on disk before the system can end the application";
    EXPECT_EQ(rows[1].kind, "paused");
    EXPECT_EQ(rows[1].game, "Shapes");
    // 60 frames make the 1000 ms expected between the two rows, so play time goes on counting
    // between paused and resumed here.
    world.step(60);
    world.events().resumed();
    world.events().resumed();
    world.step();
    const auto after = all_events(tables());
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[2].kind, "resumed");
    EXPECT_EQ(after[2].time_ms - after[1].time_ms, 1000);
}

// Calls shown at five moments: before a play, within one, after its completion, within the next,
// and after left_by. Only the two calls within a running play may leave a row.
TEST_F(EventLogTest, NothingIsShownOutsideAPlayOrAfterItsEndAndALeftNamesItsWay) {
    world.load("Menu");
    world.step();
    world.events().shown("outside");  // a practice ball: no play
    world.load("Lab");
    world.step();
    world.events().shown("first");
    recorder().ShapesFinished();
    world.events().shown("after the end");
    // The earlier play is already completed, so loading the scene again adds no "left" row; the
    // one expected below comes from left_by.
    world.load("Lab");
    world.step();
    world.events().shown("next play");
    recorder().left_by("home");
    world.events().shown("after the leave");
    world.step();
    std::vector<std::string> shown, lefts;
    for (const auto& row : all_events(tables())) {
        if (row.kind == "shown") shown.push_back(row.item);
        if (row.kind == "left") lefts.push_back(row.item);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"first", "next play"}));
    EXPECT_EQ(lefts, std::vector<std::string>{"home"});
}

// Two loads of Lab give two play_started rows with consecutive numbers. The pause in Menu belongs
// to no play, which the row shows as play 0 and an empty game name.
TEST_F(EventLogTest, EveryPlayHasItsOwnNumberAndEventsOutsideAPlayHaveNone) {
    world.load("Lab");
    world.step();
    world.load("Lab");
    world.step();
    world.load("Menu");
    world.events().paused();
    const auto rows = all_events(tables());
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].play, rows[0].play + 1);
    EXPECT_EQ(rows[2].play, 0);
    EXPECT_EQ(rows[2].game, "");
}

TEST_F(EventLogTest, DeletingEverythingVoidsTheQueuedEventsOfTheErasedRecords) {
    world.load("Lab");
    world.step();
    recorder().TrueMoveCount();  // queued, not yet committed
    // The queued answer belongs to records that are now erased. If the next step still committed
    // it, the emptied store would hold one event instead of none.
    world.prefs().delete_all();
    world.step();
    EXPECT_EQ(tables().event_count(), 0);
    recorder().TrueMoveCount();
    world.step();
    EXPECT_EQ(tables().event_count(), 1) << "events after the reset are kept";
}

}  // namespace

namespace {

// A pick names only the right or wrong that follows it; one that no answer followed must
// not lend its code to a later answer (a touch after the game was won, a question left).
TEST_F(EventLogTest, APickNamesTheNextAnswerOnlyAndAStalePickIsForgotten) {
    // Each pick is used up by the answer after it, or dropped by the next shown or by the
    // completion. An answer without a pick takes the stimulus last shown and an empty answer code.
    world.load("Lab");
    world.step();
    auto& events = world.events();
    events.shown("Kare", "shape:square");
    events.picked("hole:triangle");
    recorder().WrongClickCount();
    events.picked("hole:square", "shape:circle");  // a shape steered in that is not the last shown
    recorder().TrueMoveCount();
    recorder().TrueMoveCount();    // no pick: the stimulus shown, no answer
    events.picked("hole:circle");  // followed by no answer
    events.shown("Ucgen", "shape:triangle");
    recorder().WrongClickCount();
    // Dropped by ShapesFinished: the answer after the completion is still logged, with
    // shape:triangle as its stimulus but without hole:square.
    events.picked("hole:square");
    recorder().ShapesFinished();
    recorder().TrueMoveCount();
    world.step();

    // Keeps the three fields under test, so that times and play numbers do not enter the
    // comparison.
    struct Coded {
        std::string kind, stimulus, answer;
        bool operator==(const Coded&) const = default;
    };
    std::vector<Coded> coded;
    for (const auto& row : all_events(tables())) coded.push_back({row.kind, row.stimulus, row.answer});
    const std::vector<Coded> expected = {
        {"play_started", "", ""},
        {"shown", "shape:square", ""},
        {"wrong", "shape:square", "hole:triangle"},
        {"right", "shape:circle", "hole:square"},
        {"right", "shape:square", ""},
        {"shown", "shape:triangle", ""},
        {"wrong", "shape:triangle", ""},
        {"completed", "", ""},
        {"right", "shape:triangle", ""},
    };
    // Equal sizes keep coded[i] within range in the loop below.
    ASSERT_EQ(coded.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(coded[i] == expected[i])
            << "event " << i << ": " << coded[i].kind << " " << coded[i].stimulus << " " << coded[i].answer;
}

}  // namespace
