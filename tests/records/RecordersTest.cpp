/*
 * Runs the same three tests against four recorder components that do the same work under different
 * operation names and preference keys. A table row gives each recorder's names and a function that
 * adds it to an object; the fixture sets the session number, builds a scene with that recorder,
 * and the tests call operations by name and read the results back from the preferences. Result
 * keys are a prefix followed by the session number.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/audio/Sound.h"
#include "records/DataShapes.h"
#include "records/EmotionData.h"
#include "records/Manager360.h"
#include "records/PlayerData.h"
#include "support/TestWorld.h"

using testing_support::TestWorld;

namespace {

/// One member of the recorder family, as the family table gives it.
struct Member {
    const char* name;
    // Adds the recorder to the object and returns it as a plain component, which lets the tests
    // treat unrelated types alike through call(). The sound is the one for wrong actions, and a
    // recorder without such a field ignores it.
    std::function<engine::Component&(engine::GameObject&, engine::Sound*)> add;
    const char* correct_operation;
    const char* correct_prefix;
    const char* wrong_operation;
    const char* wrong_prefix;
    // Whether each wrong action also plays the sound; it must agree with the add function, since
    // only add_with_sound wires one.
    bool wrong_sound;
    const char* time_operation;
    // The key without a session number from which the time operation copies its value into the
    // record's own key, time_prefix plus number.
    const char* time_hand_over;
    const char* time_prefix;
    const char* touch_operation;  // null: the game counts no touches
    const char* touch_hand_over;
    const char* touch_prefix;
    const char* completed_operation;
    const char* completed_prefix;
    const char* left_operation;
    const char* left_prefix;
};

// For recorder types with a public wrong field; the template would not compile for the others,
// which use add_plain.
template <class T>
engine::Component& add_with_sound(engine::GameObject& object, engine::Sound* wrong) {
    auto& recorder = object.add<T>();
    recorder.wrong = wrong;
    return recorder;
}
template <class T>
engine::Component& add_plain(engine::GameObject& object, engine::Sound*) {
    return object.add<T>();
}

// Rows are filled by position, so a new field in Member needs a value at the same place in every
// row. Similar names are not uniform: DataShapes counts correct actions with "TrueMoveCount" but
// wrong ones with "WrongClickCount".
const Member kMembers[] = {
    {"PlayerData", add_with_sound<records::PlayerData>, "TrueClickCount", "True", "WrongClickCount", "Wrong",
     true, "SaveTime", "PlayTime", "Time", "TouchCount", "TouchCount", "TouchNumber", "CardsFinished",
     "CardsFinished", "CardsNotFinished", "CardsNotFinished"},
    {"DataShapes", add_plain<records::DataShapes>, "TrueMoveCount", "ShapesTrue", "WrongClickCount",
     "ShapesWrong", false, "SaveTimeShapes", "PlayTimeShapes", "ShapesTime", nullptr, nullptr, nullptr,
     "ShapesFinished", "ShapesFinished", "ShapesNotFinished", "ShapesNotFinished"},
    {"Manager360", add_plain<records::Manager360>, "TrueMoveCount", "360True", "WrongMoveCount", "360Wrong",
     false, "SaveTime360", "PlayTime360", "360Time", "TouchCount", "TouchCount360", "TouchNumber360",
     "Finished360", "360Finished", "NotFinished360", "360NotFinished"},
    {"EmotionData", add_with_sound<records::EmotionData>, "TrueClickCount", "EmotionsTrue", "WrongClickCount",
     "EmotionsWrong", true, "SaveTimeEmotions", "PlayTimeEmotions", "EmotionsTime", "TouchCountEmotions",
     "TouchCountEmotions", "EmotionsTouchNumber", "EmotionsFinished", "EmotionsFinished",
     "EmotionsNotFinished", "EmotionsNotFinished"},
};

class RecorderFamily : public ::testing::TestWithParam<Member> {
protected:
    TestWorld world;
    engine::Component* recorder = nullptr;
    engine::Sound* wrong = nullptr;

    void load_game_scene(int session) {
        // Set before the scene is loaded, so that the recorder finds its record number when it
        // starts.
        world.prefs().set_int("Session", session);
        world.add_scene("Game", [this](engine::Scene& scene) {
            // The sound must exist before the recorder is added, because add takes the pointer.
            wrong = &scene.create("WrongSound").add<engine::Sound>("sounds/wrong.ogg");
            recorder = &GetParam().add(scene.create("Recorder"), wrong);
        });
        world.load("Game");
        world.step();
    }
    // Joins prefix and number with nothing between them, so "360True" and 4 give "360True4".
    std::string key(const char* prefix, int n) { return prefix + std::to_string(n); }
};

TEST_P(RecorderFamily, CountsEveryActionIntoTheCurrentRecord) {
    const Member& m = GetParam();
    // Without this old value the test could not tell a reset to zero from simply counting on: two
    // correct actions must leave 2, not 101.
    world.prefs().set_int(key(m.correct_prefix, 4), 99);  // an earlier play of this record
    load_game_scene(4);
    // Different numbers of wrong and correct actions, 3 and 2, show up a mix-up of the two
    // counters.
    for (int i = 0; i < 3; ++i) recorder->call(m.wrong_operation);
    for (int i = 0; i < 2; ++i) recorder->call(m.correct_operation);
    EXPECT_EQ(world.prefs().get_int(key(m.wrong_prefix, 4)), 3);
    EXPECT_EQ(world.prefs().get_int(key(m.correct_prefix, 4)), 2) << "a new play counts from zero again";
    EXPECT_EQ(wrong->play_count(), m.wrong_sound ? 3 : 0);
}

TEST_P(RecorderFamily, CopiesHandOverKeysAndWritesMarks) {
    const Member& m = GetParam();
    load_game_scene(2);
    // Written after the load, so the operation has to read the hand-over key when called rather
    // than when the recorder starts.
    world.prefs().set_int(m.time_hand_over, 37);
    recorder->call(m.time_operation);
    EXPECT_EQ(world.prefs().get_int(key(m.time_prefix, 2)), 37);
    EXPECT_EQ(world.prefs().get_int(m.time_hand_over), 37) << "hand-over keys keep their value";
    if (m.touch_operation) {
        world.prefs().set_int(m.touch_hand_over, 15);
        recorder->call(m.touch_operation);
        EXPECT_EQ(world.prefs().get_int(key(m.touch_prefix, 2)), 15);
    }
    // Both marks are written in one play and both must remain, since they have separate keys and
    // neither replaces the other.
    recorder->call(m.left_operation);
    recorder->call(m.completed_operation);
    EXPECT_EQ(world.prefs().get_string(key(m.left_prefix, 2)), "TerkEtti");
    EXPECT_EQ(world.prefs().get_string(key(m.completed_prefix, 2)), "Tamamlandi");
}

TEST_P(RecorderFamily, WithoutARecordWritesUnderSessionZeroAndWithoutHandOverCopiesZero) {
    const Member& m = GetParam();
    load_game_scene(0);
    recorder->call(m.correct_operation);
    recorder->call(m.time_operation);
    EXPECT_EQ(world.prefs().get_int(key(m.correct_prefix, 0)), 1);
    // Checking the key's presence tells a copied zero apart from a key that was never written,
    // which a read of 0 alone may not.
    EXPECT_TRUE(world.prefs().has_key(key(m.time_prefix, 0)));
    EXPECT_EQ(world.prefs().get_int(key(m.time_prefix, 0)), 0);
}

INSTANTIATE_TEST_SUITE_P(Members, RecorderFamily, ::testing::ValuesIn(kMembers),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
