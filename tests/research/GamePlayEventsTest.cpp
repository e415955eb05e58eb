#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "games/cards/cardsManager1.h"
#include "games/emotions/Emotion_True.h"
#include "games/emotions/ManagerEmotions.h"
#include "games/emotions/WrongClickEmotion.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/store/ResearchTables.h"
#include "platform/ui/Button.h"
#include "research/ResearchTestSupport.h"
#include "support/TestWorld.h"

namespace {

using research_testing::all_events;
using testing_support::TestWorld;

// --- The games, as a child's finger meets them ------------------------------------------

/// How to play one game: the question on screen and its right and wrong choices.
struct GameDriver {
    const char* game;  // the event log's name of the game
    const char* scene;
    const char* router;  // the scene loaded once the game is won
    int answers_to_win;
    /// The object of the question or panel on screen (its name is the item shown), or null.
    std::function<engine::GameObject*(TestWorld&)> question;
    std::function<void(TestWorld&, bool right)> answer;
};

engine::GameObject* emotions_panel(TestWorld& world) {
    auto& manager = world.get<games::emotions::ManagerEmotions>("ManagerEmotions");
    for (const auto& entry : manager.stack)
        if (entry.panel && entry.panel->active_self()) return entry.panel;
    return nullptr;
}

void emotions_answer(TestWorld& world, bool right) {
    engine::GameObject* panel = emotions_panel(world);
    ASSERT_NE(panel, nullptr);
    engine::GameObject& face = right ? panel->get_in_children<games::emotions::Emotion_True>()->object()
                                     : panel->get_in_children<games::emotions::WrongClickEmotion>()->object();
    face.get<ui::Button>()->click();
}

/// The Cards question is open for answers once its choices are shown.
engine::GameObject* cards_question(TestWorld& world) {
    auto* q = world.get<games::cards::cardsManager1>("cardsManager1").mode_question();
    return q && q->panels && q->panels->active_self() ? q->stacks : nullptr;
}

void cards_answer(TestWorld& world, bool right) {
    auto* q = world.get<games::cards::cardsManager1>("cardsManager1").mode_question();
    ASSERT_NE(q, nullptr);
    for (engine::Transform* child : q->panels->transform().children())
        if (child->object().name() == (right ? "TrueOptionClicked" : "onClickWrong")) {
            child->object().get<ui::Button>()->click();
            return;
        }
    FAIL() << "the question has no " << (right ? "right" : "wrong") << " choice";
}

const GameDriver kEmotions{"Emotions",       "Emotions",
                           "RouterEmotions", games::emotions::ManagerEmotions::kAnswersToWin,
                           emotions_panel,   emotions_answer};
const GameDriver kCards{"Cards",        "Cards 1",
                        "RouterCards",  games::cards::cardsManager1::kAnswersToFinish,
                        cards_question, cards_answer};

// --- The scripted play ------------------------------------------------------------------

constexpr int kSession = 3;
constexpr double kFrameMs = 1000.0 * TestWorld::kFrame;

/// What the script did, as the child's moments: when each answer came after its question.
struct Answer {
    std::string item;
    bool right;
    int after_frames;  // frames from the question's first frame on screen
};

class ScriptedPlay : public ::testing::TestWithParam<GameDriver> {
protected:
    /// Question q is answered this many frames after it appeared: 0.8 s for the first,
    /// then moments between 0.5 s and 1.4 s, so no single delay could pass by chance.
    static int answer_frames(int q) { return q == 0 ? 48 : 30 + (q * 23) % 55; }
    /// The third question first gets a wrong answer, 0.4 s in.
    static constexpr int kWrongAt = 2;
    static constexpr int kWrongFrames = 24;

    void SetUp() override {
        world.prefs().set_int("Session", kSession);
        world.prefs().set_int("Guide", 1);
        world.load(GetParam().scene);
    }

    /// Steps until a question is on screen (at most `seconds`).
    engine::GameObject* wait_for_question(double seconds) {
        for (int frame = 0; frame < seconds * 60; ++frame) {
            world.step();
            if (engine::GameObject* q = GetParam().question(world)) return q;
        }
        return nullptr;
    }

    /// Plays the whole game; returns what the finger did.
    std::vector<Answer> play() {
        const GameDriver& game = GetParam();
        std::vector<Answer> answers;
        for (int q = 0; q < game.answers_to_win; ++q) {
            engine::GameObject* question = wait_for_question(12);
            if (!question) {
                ADD_FAILURE() << "question " << q + 1 << " never came";
                return answers;
            }
            // The question appeared in the frame just stepped; the answers come after whole frames.
            const std::string item = question->name();
            int waited = 0;
            if (q == kWrongAt) {
                world.step(kWrongFrames);
                waited = kWrongFrames;
                game.answer(world, false);
                answers.push_back({item, false, waited});
            }
            world.step(answer_frames(q) - waited);
            game.answer(world, true);
            answers.push_back({item, true, answer_frames(q)});
        }
        EXPECT_TRUE(world.run_until_scene(game.router, 12)) << "the won game never led to " << game.router;
        return answers;
    }

    TestWorld world;
};

TEST_P(ScriptedPlay, TheGameWritesItsEventsInOrderWithIncreasingTimes) {
    const GameDriver& game = GetParam();
    const auto answers = play();
    ASSERT_EQ(static_cast<int>(answers.size()), game.answers_to_win + 1);

    const auto rows = all_events(*world.prefs().research_tables());
    std::vector<std::string> kinds, expected{"play_started"};
    for (const auto& row : rows) kinds.push_back(row.kind);
    for (std::size_t i = 0; i < answers.size(); ++i) {
        // A wrong answer keeps the question: the right one follows without a new "shown".
        if (i == 0 || answers[i - 1].right) expected.push_back("shown");
        expected.push_back(answers[i].right ? "right" : "wrong");
    }
    expected.push_back("completed");
    EXPECT_EQ(kinds, expected);

    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().time_ms, 0);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].game, game.game) << "event " << i;
        EXPECT_EQ(rows[i].session, kSession) << "event " << i;
        EXPECT_EQ(rows[i].play, rows.front().play) << "event " << i;
        // The winning answer and "completed" happen in one touch, so equal times are fine.
        if (i == 0) continue;
        EXPECT_GE(rows[i].time_ms, rows[i - 1].time_ms) << "event " << i << " (" << rows[i].kind << ")";
        if (rows[i].kind == "shown") {
            EXPECT_GT(rows[i].time_ms, rows[i - 1].time_ms) << "event " << i;
        }
    }
}

TEST_P(ScriptedPlay, ReactionTimesFromTheLogMatchTheAnswerMoments) {
    const auto answers = play();
    const auto rows = all_events(*world.prefs().research_tables());

    // Each answer, with the time of the question shown before it in the same play.
    struct Derived {
        std::string item;
        bool right;
        std::int64_t reaction_ms;
    };
    std::vector<Derived> derived;
    const engine::EventRow* shown = nullptr;
    for (const auto& row : rows) {
        if (row.kind == "shown") shown = &row;
        if ((row.kind == "right" || row.kind == "wrong") && shown && shown->play == row.play)
            derived.push_back({row.item, row.kind == "right", row.time_ms - shown->time_ms});
    }

    ASSERT_EQ(derived.size(), answers.size());
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const double moment_ms = answers[i].after_frames * kFrameMs;
        EXPECT_EQ(derived[i].item, answers[i].item) << "answer " << i + 1 << " carries the question shown";
        EXPECT_EQ(derived[i].right, answers[i].right) << "answer " << i + 1;
        EXPECT_LE(std::abs(static_cast<double>(derived[i].reaction_ms) - moment_ms), kFrameMs)
            << "answer " << i + 1 << ": " << derived[i].reaction_ms << " ms in the log, " << moment_ms
            << " ms in the script";
    }
    EXPECT_LE(std::abs(static_cast<double>(derived.front().reaction_ms) - 800), kFrameMs)
        << "the first answer came 0.8 s after its question";
}

INSTANTIATE_TEST_SUITE_P(Games, ScriptedPlay, ::testing::Values(kEmotions, kCards),
                         [](const auto& info) { return std::string(info.param.game); });

}  // namespace
