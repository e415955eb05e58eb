/*
 * Puts balls against the coloured targets and checks how a strike is judged, counted, sounded and
 * shown. ball_under_way() swaps the waiting ball for one of a chosen colour and marks it as in
 * flight, put_against() sets it on a board, and run_until_gone() steps until the strike has
 * removed it. EveryTargetAndBall takes this path for all nine colour pairs and for three scores
 * around the limit for praise. The last two tests cover two boards struck at once and a ball
 * without a colour tag.
 */
#include <gtest/gtest.h>

#include <string>

#include "games/throwing/BlueDestroyer.h"
#include "games/throwing/GreenDestroyer.h"
#include "games/throwing/RedDestroyer.h"
#include "games/throwing/TargetHit.h"
#include "games/throwing/ThrowingWorld.h"
#include "platform/audio/Sound.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Text.h"

using games::throwing::TargetHit;

namespace {

// The values serve as indices into kTag, kBurst and game->objects, so the order blue, green, red
// must be the same in all of them.
enum Colour { Blue, Green, Red };
const char* kTag[] = {"Blue", "Green", "Red"};
const char* kBurst[] = {"boomBlue", "boomGreen", "boomRed"};

struct HitCase {
    Colour target;
    Colour ball;
    int score_before;
    engine::Vec3 burst_offset;  ///< from the contact point
    // Depends on the target and not on the ball: it is true in the rows with a red target and
    // false in the others.
    bool burst_goes_after_two_seconds;
    bool praise;
};

// Gives names such as BlueTargetRedBallFrom0. The score is needed to keep them unique, since blue
// on blue occurs with 0 and with 130.
std::string case_name(const ::testing::TestParamInfo<HitCase>& info) {
    const auto& c = info.param;
    return std::string(kTag[c.target]) + "Target" + kTag[c.ball] + "Ball" + "From" +
           std::to_string(c.score_before);
}

struct Hits : ::testing::Test, ThrowingWorld {
    /// The first target of this colour (one stands in each third of the circle).
    TargetHit& target_of(Colour colour) {
        for (engine::GameObject* object : world.engine().active_scene().objects()) {
            // The lookup goes by the base class, so the colour has to be told from the derived
            // type with dynamic_cast; objects without a target are passed over.
            TargetHit* hit = object->get<TargetHit>();
            if (!hit) continue;
            const bool match = (colour == Blue && dynamic_cast<games::throwing::BlueDestroyer*>(hit)) ||
                               (colour == Green && dynamic_cast<games::throwing::GreenDestroyer*>(hit)) ||
                               (colour == Red && dynamic_cast<games::throwing::RedDestroyer*>(hit));
            if (match) return *hit;
        }
        ADD_FAILURE() << "no target of colour " << kTag[colour];
        return *world.engine().active_scene().objects().front()->get<TargetHit>();
    }
    /// Replaces the waiting ball with one of the colour and sets it under way, as a throw does.
    engine::GameObject& ball_under_way(Colour colour) {
        // The waiting ball goes first, with a frame to follow, so that the new ball is the only
        // one when the counts are checked.
        world.engine().destroy(*waiting());
        world.step();
        engine::GameObject& ball =
            world.engine().instantiate(*game->objects[colour], game->spawnLocation->position(), {});
        // These two values mark a ball in flight; a strike is expected to turn both round again,
        // to shot false and thereIS true.
        game->shot = true;
        game->thereIS = false;
        world.step();
        EXPECT_EQ(ball.tag, kTag[colour]);
        return ball;
    }
    /// Puts the ball against the middle of the board's face, so the next step finds them touching.
    static void put_against(engine::GameObject& ball, const TargetHit& target) {
        const engine::Transform& board = target.transform();
        // Half the board's depth back along forward() leads from its centre to its face: with a
        // depth of 0.2 the ball is set 0.1 from the centre.
        ball.transform().set_position(board.position() - board.forward() * (board.lossy_scale().z / 2));
    }
    void run_until_gone(const engine::GameObject& ball) {
        for (int i = 0; i < 10 && ball.alive(); ++i) world.step();
        // ASSERT_ macros return from the function they stand in, so it has to be void; a failure
        // here ends the helper but not the test that called it.
        ASSERT_FALSE(ball.alive()) << "the strike was not reported";
    }
};

class EveryTargetAndBall : public Hits, public ::testing::WithParamInterface<HitCase> {};

TEST_P(EveryTargetAndBall, JudgesByTheBallsColourAndBurstsInIt) {
    const HitCase& c = GetParam();
    open();
    game->count = c.score_before;
    // A right hit is worth 10 points, so the two counters are set to agree: 140 points mean 14
    // right hits, and the next one is the fifteenth.
    game->positive = c.score_before / 10;
    TargetHit& target = target_of(c.target);
    engine::GameObject& ball = ball_under_way(c.ball);
    put_against(ball, target);
    run_until_gone(ball);

    const bool right = c.target == c.ball;
    EXPECT_EQ(game->count, c.score_before + (right ? 10 : 0));
    EXPECT_EQ(game->countText->text, "Puan: " + std::to_string(game->count));
    EXPECT_EQ(get_int("360True1"), right ? 1 : 0);
    EXPECT_EQ(get_int("360Wrong1"), right ? 0 : 1);
    EXPECT_EQ(game->negative, right ? 0 : 1);
    EXPECT_EQ(game->splash->play_count(), right ? 1 : 0);
    EXPECT_EQ(game->wrongSplash->play_count(), right ? 0 : 1);
    EXPECT_EQ(target.nice->play_count(), c.praise ? 1 : 0);

    // The contact lies on the board's face; the burst sits at the member's offset from it.
    const engine::Transform& board = target.transform();
    const engine::Vec3 face = board.position() - board.forward() * (board.lossy_scale().z / 2);
    // The contact point comes from the physics and need only be near the middle of the face. The
    // burst is compared with that same contact point, which allows a far tighter limit.
    EXPECT_LT((target.contact.point - face).length(), 0.3f);
    EXPECT_EQ(target.rotation, engine::Vec3{});
    // The offset is subtracted: red's -0.1 puts the burst at contact + 0.1 in x and z, blue's 0.3
    // at contact - 0.3.
    const engine::Vec3 expected = target.contact.point - c.burst_offset;
    EXPECT_LT((target.position - expected).length(), 1e-5f);
    // The name of the burst follows the ball's colour, while its offset and lifetime follow the
    // target's.
    engine::GameObject* burst = world.engine().find(kBurst[c.ball]);
    ASSERT_NE(burst, nullptr) << "a burst in the ball's colour";
    EXPECT_LT((burst->transform().position() - expected).length(), 1e-5f);
    for (const char* other : kBurst) {
        if (other == kBurst[c.ball]) continue;
        EXPECT_EQ(world.engine().find(other), nullptr) << other;
    }

    EXPECT_FALSE(game->shot);
    EXPECT_TRUE(game->thereIS);
    EXPECT_EQ(waiting_count(), 1) << "the next throwable waits";
    // Runs 0.1 s past the two seconds, so a burst that is due to go has gone by the check.
    world.run_for(2.1);
    EXPECT_EQ(burst->alive(), !c.burst_goes_after_two_seconds);
}

const engine::Vec3 kBlueOffset{0.3f, 0, 0.3f}, kGreenOffset{0, 0, 0}, kRedOffset{-0.1f, 0, -0.1f};

INSTANTIATE_TEST_SUITE_P(Members, EveryTargetAndBall,
                         ::testing::Values(HitCase{Blue, Blue, 0, kBlueOffset, false, true},
                                           HitCase{Blue, Red, 0, kBlueOffset, false, false},
                                           HitCase{Blue, Green, 0, kBlueOffset, false, false},
                                           HitCase{Green, Green, 0, kGreenOffset, false, true},
                                           HitCase{Green, Blue, 0, kGreenOffset, false, false},
                                           HitCase{Green, Red, 0, kGreenOffset, false, false},
                                           HitCase{Red, Red, 0, kRedOffset, true, true},
                                           HitCase{Red, Blue, 0, kRedOffset, true, false},
                                           HitCase{Red, Green, 0, kRedOffset, true, false},
                                           // Praise plays up to 140 points, not at the fifteenth right hit.
                                           HitCase{Blue, Blue, 130, kBlueOffset, false, true},
                                           HitCase{Green, Green, 140, kGreenOffset, false, false},
                                           HitCase{Red, Red, 140, kRedOffset, true, false}),
                         case_name);

TEST_F(Hits, AStrikeOnTwoTargetsInOneStepIsJudgedByBothButBringsOneThrowable) {
    open();
    TargetHit& blue = target_of(Blue);
    TargetHit& red = target_of(Red);
    engine::GameObject& ball = ball_under_way(Blue);
    put_against(ball, blue);
    // The red board moves onto the same spot (a static collider follows its Transform).
    red.transform().set_position(blue.transform().position());
    run_until_gone(ball);
    // The ball is blue, so the blue board counts it as right for 10 points and the red board
    // counts the same ball as wrong.
    EXPECT_EQ(game->positive, 1);
    EXPECT_EQ(game->negative, 1);
    EXPECT_EQ(game->count, 10);
    EXPECT_EQ(get_int("360True1"), 1);
    EXPECT_EQ(get_int("360Wrong1"), 1);
    EXPECT_EQ(world.engine().find_all_with_tag("Object").size(), 1u)
        << "only the first target brings a throwable";
    // Both bursts have the ball's colour and so the same name; find() gives a single object, so
    // they are counted by walking the scene.
    int bursts = 0;
    for (engine::GameObject* object : world.engine().active_scene().objects())
        if (object->alive() && object->name() == "boomBlue") ++bursts;
    EXPECT_EQ(bursts, 2);
}

TEST_F(Hits, ABodyWithoutAColourTagScoresNothingButStillGoesAndBringsTheNext) {
    open();
    engine::GameObject* ball = waiting();
    game->thereIS = false;
    // "Object" is none of the three names in kTag, so the strike fits no colour: neither counter
    // moves and no burst appears.
    ball->tag = "Object";
    TargetHit& target = target_of(Green);
    put_against(*ball, target);
    run_until_gone(*ball);
    EXPECT_EQ(game->count, 0);
    // Neither counter goes below zero, so a sum of 0 means that both are 0.
    EXPECT_EQ(game->positive + game->negative, 0);
    EXPECT_EQ(world.engine().find("boomGreen"), nullptr);
    EXPECT_EQ(waiting_count(), 1);
    EXPECT_TRUE(game->thereIS);
}

}  // namespace
