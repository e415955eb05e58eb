#include <algorithm>
#include <cstdio>
#include <string>

#include "app/autoplay/Players.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/services/Log.h"

namespace app::autoplay {

namespace {

constexpr double kLongestWaitForAShape = 10;  // the guide video comes first
constexpr double kLongestSteer = 25;          // one shape into its hole
constexpr double kLongestGame = 240;
constexpr double kRouterAfter = 8;  // the end screen stays five seconds
constexpr int kRightMovesToWin = 10;
// How a child steers: lean towards the hole, ease off as the shape speeds up.
constexpr float kLeanPerMetre = 0.16f;
constexpr float kEaseOffPerSpeed = 0.10f;
constexpr float kGentlestTilt = 0.45f;  // g; stronger tilts stay below this
constexpr const char* kSteerWait = "wait 0.1";

struct Target {
    engine::GameObject* shape = nullptr;
    engine::GameObject* hole = nullptr;
};

const char* hole_for(const std::string& tag) {
    if (tag == "Kare") return "karetrigger";
    if (tag == "Ucgen") return "ucgentrigger";
    if (tag == "Yuvarlak") return "yuvarlaktrigger";
    return nullptr;
}

Target shape_in_play(PlayContext& context) {
    for (const char* tag : {"Kare", "Ucgen", "Yuvarlak"})
        for (engine::GameObject* shape : context.engine.find_all_with_tag(tag))
            if (shape->alive()) return {shape, context.engine.find(hole_for(tag))};
    return {};
}

// A quit (a stop signal, an exit button) ends the play too: after it no frame runs, so
// nothing the player waits for would ever come.
bool left_the_game(PlayContext& context) {
    return context.engine.quit_requested() || context.scene() != "Match";
}

float clamp_tilt(float g) {
    return std::clamp(g, -kGentlestTilt, kGentlestTilt);
}

std::string tilt_line(float x, float y) {
    char line[48];
    std::snprintf(line, sizeof line, "tilt %.3f %.3f", x, y);
    return line;
}

/// Tilts towards the hole until the shape has gone into it (true) or it is stuck.
bool steer_into_hole(PlayContext& context, const Target& target) {
    const double give_up_at = context.engine.time() + kLongestSteer;
    const auto* body = target.shape->get<engine::Rigidbody>();
    while (target.shape->alive() && !left_the_game(context)) {
        if (context.engine.time() > give_up_at) return false;
        const engine::Vec3 to_hole =
            target.hole->transform().position() - target.shape->transform().position();
        const engine::Vec3 speed = body ? body->velocity() : engine::Vec3{};
        // Device x drives the board's x, device y its z.
        const float x = clamp_tilt(kLeanPerMetre * to_hole.x - kEaseOffPerSpeed * speed.x);
        const float y = clamp_tilt(kLeanPerMetre * to_hole.z - kEaseOffPerSpeed * speed.z);
        if (!context.step(tilt_line(x, y)) || !context.step(kSteerWait)) return false;
    }
    context.step("tilt 0 0");
    return true;
}

/// The game logs the count after each right move; earlier games of the run may have
/// logged the same number, so only lines beyond those count.
bool tenth_move_logged(PlayContext& context, int tenth_lines_before) {
    return context.log.count(std::to_string(kRightMovesToWin)) > tenth_lines_before;
}

}  // namespace

bool play_shapes(PlayContext& context) {
    if (!context.guide_chosen("Shapes")) return false;
    const double give_up_at = context.engine.time() + kLongestGame;
    double tenth_at = -1;
    const int tenth_lines_before = context.log.count(std::to_string(kRightMovesToWin));
    while (!left_the_game(context) && tenth_at < 0) {
        if (context.engine.time() > give_up_at) {
            context.log.line("autoplay: Shapes did not end in " + std::to_string(int(kLongestGame)) + " s");
            return false;
        }
        Target target;
        context.wait_until([&] { return (target = shape_in_play(context)).shape || left_the_game(context); },
                           kLongestWaitForAShape);
        if (left_the_game(context)) break;
        if (!target.shape || !target.hole) {
            context.log.line("autoplay: Shapes shows no shape to steer");
            return false;
        }
        if (!steer_into_hole(context, target)) {
            const engine::Vec3 at = target.shape->transform().position();
            context.log.line("autoplay: Shapes: the \"" + target.shape->tag + "\" is stuck at x " +
                             std::to_string(at.x) + ", z " + std::to_string(at.z));
            return false;
        }
        if (tenth_move_logged(context, tenth_lines_before)) tenth_at = context.engine.time();
    }
    context.wait_until([&] { return left_the_game(context); }, kRouterAfter);
    if (!context.left_for_router("RouterShapes")) {
        context.log.line("autoplay: Shapes led to \"" + context.scene() + "\" instead of RouterShapes");
        return false;
    }
    char after[32];
    std::snprintf(after, sizeof after, "%.2f", context.engine.time() - tenth_at);
    context.log.line(std::string("autoplay: Shapes is over; RouterShapes came ") + after +
                     " s after the tenth move");
    return true;
}

}  // namespace app::autoplay
