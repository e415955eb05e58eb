#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "app/autoplay/Players.h"
#include "games/throwing/BlueDestroyer.h"
#include "games/throwing/GreenDestroyer.h"
#include "games/throwing/RedDestroyer.h"
#include "games/throwing/TagChanger_Blue.h"
#include "games/throwing/TagChanger_Green.h"
#include "games/throwing/TagChanger_Red.h"
#include "games/throwing/throw360.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/services/Log.h"
#include "platform/ui/Button.h"

namespace app::autoplay {

namespace {

using games::throwing::throw360;

constexpr double kLongestGame = 300;
constexpr double kLongestGuide = 6;  // the guide video covers the view first
constexpr double kLongestWaitToThrow = 8;
constexpr double kLongestFlight = 4;
constexpr double kLongestAim = 6;  // the arrow goes round in about two seconds
constexpr int kWrongInTen = 2;     // a child mostly throws at the right colour
constexpr int kLookAhead = 3;      // frames between deciding and the click landing

// A quit (a stop signal, an exit button) ends the play too: after it no frame runs, so
// nothing the player waits for would ever come.
bool left_the_game(PlayContext& context) {
    return context.engine.quit_requested() || context.scene() != "360";
}

std::string_view colour_of_throwable(const engine::GameObject& ball) {
    if (ball.get<games::throwing::TagChanger_Blue>()) return "Blue";
    if (ball.get<games::throwing::TagChanger_Green>()) return "Green";
    if (ball.get<games::throwing::TagChanger_Red>()) return "Red";
    return "";
}

std::string_view colour_of_target(const engine::GameObject& target) {
    if (target.get<games::throwing::BlueDestroyer>()) return "Blue";
    if (target.get<games::throwing::GreenDestroyer>()) return "Green";
    if (target.get<games::throwing::RedDestroyer>()) return "Red";
    return "";
}

/// Where along the segment from `from` to `to` (0 to 1) a ball of `radius` first meets the
/// box of a target, if it does.
std::optional<float> entry_along(const engine::GameObject& target, engine::Vec3 from, engine::Vec3 to,
                                 float radius) {
    const auto* box = target.get<engine::BoxCollider>();
    if (!box) return std::nullopt;
    const engine::Transform& t = target.transform();
    const engine::Mat3 to_local = t.rotation().transposed();
    const engine::Vec3 size = scale(t.lossy_scale(), box->size);
    const engine::Vec3 centre = t.position() + t.rotation() * scale(t.lossy_scale(), box->center);
    const engine::Vec3 start = to_local * (from - centre), along = to_local * (to - from);
    const float s[3] = {start.x, start.y, start.z}, d[3] = {along.x, along.y, along.z};
    const float half[3] = {size.x / 2 + radius, size.y / 2 + radius, size.z / 2 + radius};
    float enter = 0, leave = 1;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::abs(d[axis]) < 1e-6f) {
            if (std::abs(s[axis]) > half[axis]) return std::nullopt;
            continue;
        }
        float a = (-half[axis] - s[axis]) / d[axis], b = (half[axis] - s[axis]) / d[axis];
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        if (enter > leave) return std::nullopt;
    }
    return enter;
}

/// The colour of the target a throw now would strike first, looking as the child does:
/// along the line from the waiting ball to where a throw now flies.
std::string_view colour_aimed_at(PlayContext& context, const throw360& game, const engine::GameObject& ball) {
    const engine::Vec3 from = ball.transform().position(), to = game.aim_point();
    const auto* sphere = ball.get<engine::SphereCollider>();
    const float radius = sphere ? sphere->radius * ball.transform().lossy_scale().x : 0;
    std::string_view nearest;
    float best = 2;
    for (engine::GameObject* object : context.engine.active_scene().objects()) {
        if (!object->alive() || !object->active_in_hierarchy()) continue;
        const std::string_view colour = colour_of_target(*object);
        if (colour.empty()) continue;
        if (const auto along = entry_along(*object, from, to, radius); along && *along < best) {
            best = *along;
            nearest = colour;
        }
    }
    return nearest;
}

/// True when the arrow points at the wanted colour now and for the next few frames, so
/// that the click, which lands a frame or two later, still finds it there.
bool aimed_well(PlayContext& context, throw360& game, const engine::GameObject& ball, bool want_right,
                std::string_view ball_colour) {
    engine::Vec3& spin = game.turningArrow->transform().local_euler;
    const engine::Vec3 now = spin;
    bool well = true;
    for (int ahead = 0; ahead <= kLookAhead && well; ++ahead) {
        spin.z = now.z + throw360::kArrowStep * static_cast<float>(ahead);
        const std::string_view aimed = colour_aimed_at(context, game, ball);
        well = !aimed.empty() && (aimed == ball_colour) == want_right;
    }
    spin = now;  // only looked ahead: the arrow stays where the game has it
    return well;
}

class ThrowingPlay {
public:
    ThrowingPlay(PlayContext& context, throw360& game) : context_(context), game_(game) {}

    bool run() {
        const double give_up_at = context_.engine.time() + kLongestGame;
        if (game_.videoFrame)
            context_.wait_until([&] { return !game_.videoFrame->active_self() || left_the_game(context_); },
                                kLongestGuide);
        while (!left_the_game(context_)) {
            if (context_.engine.time() > give_up_at)
                return stuck("did not end in " + std::to_string(int(kLongestGame)) + " s");
            if (game_.positive >= throw360::kRightHitsToWin) {
                context_.wait_until([&] { return left_the_game(context_); }, throw360::kEndScreenSeconds + 3);
                break;
            }
            engine::GameObject* ball = wait_for_a_throwable();
            if (left_the_game(context_)) break;
            if (!ball) return stuck("offers nothing to throw");
            if (!throw_at_chosen_colour(*ball)) return false;
        }
        if (!context_.left_for_router("Router360"))
            return stuck("led to \"" + context_.scene() + "\" instead of Router360");
        context_.log.line("autoplay: 360 is over after " + std::to_string(throws_) + " throws; " +
                          context_.scene() + " is shown");
        return true;
    }

private:
    bool stuck(const std::string& why) {
        context_.log.line("autoplay: 360 " + why);
        return false;
    }

    /// The waiting ball, as soon as the button is usable: right after a strike, and during
    /// the view's turns too, as an impatient child throws.
    engine::GameObject* wait_for_a_throwable() {
        engine::GameObject* ball = nullptr;
        context_.wait_until(
            [&] {
                note_view_turns();
                ball = context_.engine.find_with_tag("Object");
                return (ball && game_.Throw->interactable) || left_the_game(context_);
            },
            kLongestWaitToThrow);
        return ball;
    }

    bool throw_at_chosen_colour(engine::GameObject& ball) {
        const bool want_right = context_.random.range(0, 10) >= kWrongInTen;
        const std::string_view colour = colour_of_throwable(ball);
        if (colour.empty()) return stuck("shows a throwable without a colour");
        const double aim_until = context_.engine.time() + kLongestAim;
        while (!aimed_well(context_, game_, ball, want_right, colour)) {
            if (left_the_game(context_)) return false;
            if (context_.engine.time() > aim_until) return stuck("never points at a fitting target");
            if (!context_.runner.run_line("wait 0.001").ok) return false;  // one frame
        }
        if (!context_.step("click ButtonOnClick")) return false;
        ++throws_;
        const bool struck = context_.wait_until(
            [&] {
                note_view_turns();
                return !ball.alive() || left_the_game(context_);
            },
            kLongestFlight);
        return struck ? true : stuck("throw " + std::to_string(throws_) + " struck nothing");
    }

    bool view_stands() const {
        const float yaw = game_.CamHolder->transform().local_euler.y;
        const float off = std::fmod(yaw, throw360::kTurnDegrees);
        return off < 0.01f || off > throw360::kTurnDegrees - 0.01f;
    }

    void note_view_turns() {
        if (!view_stands()) return;
        const int yaw = static_cast<int>(std::lround(game_.CamHolder->transform().local_euler.y));
        if (yaw == settled_yaw_) return;
        settled_yaw_ = yaw;
        context_.log.line("autoplay: 360 view turned to " + std::to_string(yaw) + " degrees");
    }

    PlayContext& context_;
    throw360& game_;
    int throws_ = 0;
    int settled_yaw_ = 0;
};

}  // namespace

bool play_throwing(PlayContext& context) {
    engine::GameObject* thrower = context.engine.find("Thrower");
    throw360* game = thrower ? thrower->get<throw360>() : nullptr;
    if (!game || !game->target || !game->turningArrow || !game->CamHolder || !game->Throw) {
        context.log.line("autoplay: 360 has no wired throw360 on \"Thrower\"");
        return false;
    }
    return ThrowingPlay(context, *game).run();
}

}  // namespace app::autoplay
