#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/Math.h"

namespace engine {
class Engine;
class GameObject;
class Log;
}  // namespace engine
namespace render {
class RenderSystem;
}

namespace app {

/// Drives the game as a child's finger would, one step per line:
///   click NAME            touch down, and a frame later up, at the centre of the shown object
///   hold NAME SECONDS     touch down on NAME, keep the finger there for SECONDS of game
///                         time, then lift it (the held buttons act after a second)
///   answer-gate           answer the shown adult gate as an adult would: read its sum
///                         ("GateQuestion") and touch the keys of the answer's digits
///   random-taps COUNT PER_SECOND SEED   COUNT taps at random places of the window,
///                         PER_SECOND of them per second of game time, from a fixed SEED
///   type NAME TEXT        click the input field, type TEXT, press Enter
///   select NAME INDEX     open the drop-down by a click and click option INDEX
///   wait SECONDS          let game time pass
///   until-scene SECONDS NAME   wait until NAME is the active scene (fails after SECONDS)
///   until-mail SECONDS    wait until the report mailings tried have all ended (fails when
///                         one still runs after SECONDS of real time, or none was tried)
///   tilt X Y              set the accelerometer (g)
///   shot FILE.png         save the next frame
///   expect-scene NAME     fail unless NAME is the active scene
///   expect-text NAME TEXT fail unless the shown text NAME holds TEXT
///   until-text SECONDS NAME TEXT  wait until it does (a worker's news; SECONDS of real time)
///   quit                  quit as an exit button does
///   window EVENT...       push window or system events into SDL's queue, then run one
///                         frame: minimize, restore, hide, show, focus-lost, focus-gained,
///                         background, foreground (the system's), close (the window closed)
/// A NAME or TEXT that ends a step is the rest of the line; blank lines and lines starting
/// with # are skipped. Numbers are checked against each step's range (seconds 0 to 3600,
/// option indexes whole, tilt within 1 g); a step outside it fails with the reason. Touches go through
/// engine::Input, so they reach the event system like real ones. Autoplay players use run_line the same way.
class ScriptRunner {
public:
    struct Result {
        bool ok = true;
        bool quit = false;  ///< the step quit the game
        std::string error;  ///< what could not be done
    };

    /// step_frame runs (and draws) one frame; render may be null (no screenshots).
    ScriptRunner(engine::Engine& engine, std::function<void()> step_frame,
                 render::RenderSystem* render = nullptr);

    /// Runs one step; returns after the frames it needs.
    Result run_line(std::string_view line);
    /// Runs a script file up to its end, a quit or the first failing step, which is logged
    /// as "script FILE:LINE: error". Returns 0, or 1 on a failure.
    int run_file(const std::filesystem::path& file, engine::Log& log);

    /// A live, shown object of this name in the active scene (or kept across loads).
    engine::GameObject* find_shown(std::string_view name) const;
    /// Where a touch on the object lands: a UI object's rectangle centre, a 3D object's
    /// projected centre.
    std::optional<engine::Vec2> screen_point(const engine::GameObject& object) const;
    /// Touches the point: down, a frame, up, a frame.
    void tap(engine::Vec2 point);
    engine::Engine& engine() const { return engine_; }

private:
    Result click(std::string_view name);
    /// The object a finger would touch for NAME, or why it cannot.
    Result reachable_point(std::string_view step, std::string_view name, engine::Vec2& point);
    Result hold(std::string_view rest);
    Result answer_gate();
    Result random_taps(std::string_view rest);
    Result type(std::string_view rest);
    Result select(std::string_view rest);
    Result wait(std::string_view rest);
    Result until_scene(std::string_view rest);
    Result until_mail(std::string_view rest);
    Result until_job(std::string_view rest);
    Result until_text(std::string_view rest);
    Result tilt(std::string_view rest);
    Result shot(std::string_view file);
    Result window(std::string_view what);
    Result expect_text(std::string_view rest) const;

    engine::Engine& engine_;
    std::function<void()> step_frame_;
    render::RenderSystem* render_;
};

}  // namespace app
