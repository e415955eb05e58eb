/*
 * Plays a text script against the running game, one step a line. run_file() reads the lines,
 * run_line() picks the step by its first word, and the step acts through the engine's input and
 * lets frames pass with step_frame_. A frame may load another scene, so an object found before one
 * must be looked up again before it is used. A step answers with a Result of ok, quit and error:
 * the first failure ends the script with 1, while a quit ends it early with 0.
 */
#include "app/ScriptRunner.h"

#include <SDL.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "reports/JobRunner.h"
#include "reports/ReportMailing.h"

namespace app {

namespace {

// A nominal frame, used only to turn seconds into a bound on the number of frames; the time that
// really passed is asked of the engine.
constexpr double kFrame = 1.0 / 60.0;

// A carriage return is dropped at the end only, which lets scripts with Windows line ends work.
// The result is a view into the caller's text and lives no longer than that text.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Splits off the first word.
std::pair<std::string_view, std::string_view> first_word(std::string_view s) {
    // "hold Play Button 2" gives "hold" and "Play Button 2". A single word comes back with an
    // empty rest.
    s = trim(s);
    const auto space = s.find_first_of(" \t");
    if (space == std::string_view::npos) return {s, {}};
    return {s.substr(0, space), trim(s.substr(space + 1))};
}

// Splits off the last word.
std::pair<std::string_view, std::string_view> last_word(std::string_view s) {
    // "Play Button 2" gives "Play Button" and "2", so a name before a final number may contain
    // spaces. A single word comes back as the last word with an empty front, which callers read as
    // a missing name.
    s = trim(s);
    const auto space = s.find_last_of(" \t");
    if (space == std::string_view::npos) return {{}, s};
    return {trim(s.substr(0, space)), s.substr(space + 1)};
}

// from_chars does not depend on the locale. The whole text must be used up, so "2s" is no number,
// and the finite check is needed because "inf" and "nan" do parse.
std::optional<double> number(std::string_view s) {
    double value = 0;
    auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    if (result.ec != std::errc{} || result.ptr != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// %g keeps six significant digits, so a message shows 10000 in full but the largest seed as
// 4.29497e+09.
std::string format_limit(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// What a step may read as a number: parsed once, then checked against the step's range
// before any conversion, so a huge or odd value fails the step instead of the program.
struct NumberRange {
    double least;
    double most;
    bool whole = false;  ///< an index: no fraction
};

// Writes value only on success. The checks run from the text to the range to the fraction: for an
// option index "x" is not a number, "-1" is outside the range and "2.5" is inside it but not
// whole.
ScriptRunner::Result checked_number(std::string_view text, std::string_view what, NumberRange range,
                                    double& value) {
    const auto parsed = number(text);
    const std::string quoted = "\"" + std::string(text) + "\"";
    if (!parsed) return {false, false, std::string(what) + " is not a finite number: " + quoted};
    if (*parsed < range.least || *parsed > range.most)
        return {false, false,
                std::string(what) + " " + quoted + " is outside " + format_limit(range.least) + " to " +
                    format_limit(range.most)};
    if (range.whole && *parsed != std::floor(*parsed))
        return {false, false, std::string(what) + " " + quoted + " is not a whole number"};
    value = *parsed;
    return {};
}

// A script waits game time; more than an hour in one step is a typing mistake.
constexpr NumberRange kSeconds{0, 3600};
// The upper limits here and for the tap count keep the later casts to int within range.
constexpr NumberRange kOptionIndex{0, 10'000, true};
// What an accelerometer at rest reports on one axis, in g.
constexpr NumberRange kTilt{-1, 1};
constexpr NumberRange kTapCount{1, 100'000, true};
// A tap takes two frames, one down and one up, so 60 frames a second allow at most 30 taps. The
// lower limit keeps the division by the rate away from zero.
constexpr NumberRange kTapRate{0.1, 30};
// The largest 32-bit unsigned number; a double holds whole numbers of this size exactly, so the
// seed is not rounded on its way.
constexpr NumberRange kSeed{0, 4'294'967'295.0, true};

ScriptRunner::Result failure(std::string message) {
    return {false, false, std::move(message)};
}

}  // namespace

ScriptRunner::ScriptRunner(engine::Engine& engine, std::function<void()> step_frame,
                           render::RenderSystem* render)
    : engine_(engine), step_frame_(std::move(step_frame)), render_(render) {}

// Several objects may share a name, so hidden ones in the active scene are passed over until a
// shown one is found. Only then is the engine asked for its own match, which must also be alive
// and active. Null means nothing by that name is shown.
engine::GameObject* ScriptRunner::find_shown(std::string_view name) const {
    for (engine::GameObject* object : engine_.active_scene().objects())
        if (object->alive() && object->name() == name && object->active_in_hierarchy()) return object;
    engine::GameObject* any = engine_.find(name);
    return any && any->alive() && any->active_in_hierarchy() ? any : nullptr;
}

// A UI placement is tried first and gives the centre of the object's rectangle. Other objects are
// projected through the main camera, so without a camera, or when it does not see the object,
// there is no point.
std::optional<engine::Vec2> ScriptRunner::screen_point(const engine::GameObject& object) const {
    const engine::Vec2 screen = engine_.input().screen_size();
    if (auto placement = ui::place(object, screen)) return placement->pixels.center();
    if (render::Camera* camera = render::Camera::main())
        if (auto seen = camera->world_to_screen(object.transform().position())) return seen->pixel;
    return std::nullopt;
}

// Press and release fall in different frames, so the game sees the finger down for a frame. Two
// frames have run on return, and object pointers taken before may no longer hold.
void ScriptRunner::tap(engine::Vec2 point) {
    engine_.input().finger_down(0, point);
    step_frame_();
    engine_.input().finger_up(0, point);
    step_frame_();
}

ScriptRunner::Result ScriptRunner::reachable_point(std::string_view step, std::string_view name,
                                                   engine::Vec2& point) {
    // Runs no frames, so the point still fits the screen when the caller presses right after. The
    // point is written only on success, and step is used just to begin the error message.
    const std::string quoted = "\"" + std::string(name) + "\"";
    if (name.empty()) return failure(std::string(step) + " needs an object name");
    engine::GameObject* object = find_shown(name);
    if (!object) return failure(std::string(step) + ": no shown object named " + quoted);
    const auto seen = screen_point(*object);
    if (!seen) return failure(std::string(step) + ": " + quoted + " is not on screen");
    // A UI control must be the one a finger there would reach.
    if (ui::Selectable* wanted = ui::selectable_of(*object); wanted && ui::Canvas::of(*object)) {
        // Checked apart from covering so that the message names the real cause. Objects that are
        // not controls on a canvas skip both checks, and without an event system covering cannot
        // be told and is not checked.
        if (!wanted->interactable) return failure(std::string(step) + ": " + quoted + " is not interactable");
        const ui::EventSystem* events = ui::EventSystem::current();
        if (events && events->target_at(*seen, engine_.input().screen_size()) != wanted) {
            const engine::GameObject* top = events->topmost_at(*seen, engine_.input().screen_size());
            return failure(std::string(step) + ": " + quoted + " is covered by \"" + (top ? top->name() : "?") +
                           "\"");
        }
    }
    point = *seen;
    return {};
}

ScriptRunner::Result ScriptRunner::click(std::string_view name) {
    engine::Vec2 point;
    if (Result r = reachable_point("click", name, point); !r.ok) return r;
    tap(point);
    return {};
}

// Frames pass while the finger stays down; the held time is counted as a held button
// counts it (unscaled frame time, none in the background).
ScriptRunner::Result ScriptRunner::hold(std::string_view rest) {
    // The seconds are the last word, so the object's name may contain spaces.
    const auto [name, seconds_text] = last_word(rest);
    if (name.empty() || seconds_text.empty()) return failure("hold needs an object name and SECONDS");
    double seconds = 0;
    if (Result r = checked_number(seconds_text, "hold: the seconds", kSeconds, seconds); !r.ok) return r;
    engine::Vec2 point;
    if (Result r = reachable_point("hold", name, point); !r.ok) return r;
    engine_.input().finger_down(0, point);
    // Twenty times the frames the hold needs at 60 a second, plus 120: about 2,520 for 2 seconds.
    // It ends the loop when held time does not grow, as in the background.
    const long limit = static_cast<long>(seconds / kFrame * 20) + 120;
    double held = 0;
    // The frame comes before the test, so a hold of 0 seconds still keeps the finger down for one
    // frame. A quit or the frame limit also leads to the release below, so the finger is not left
    // down.
    for (long i = 0; i < limit && !engine_.quit_requested(); ++i) {
        step_frame_();
        if (!engine_.in_background()) held += engine_.unscaled_delta_time();
        // The small allowance absorbs rounding: a sum of many frame times can end just under the
        // wanted seconds and would cost one more frame.
        if (held >= seconds - 1e-6) break;
    }
    engine_.input().finger_up(0, point);
    step_frame_();
    return {};
}

ScriptRunner::Result ScriptRunner::answer_gate() {
    engine::GameObject* asked = find_shown("GateQuestion");
    const ui::Text* question = asked ? asked->get<ui::Text>() : nullptr;
    if (!question) return failure("answer-gate: no adult gate is shown");
    int a = 0, b = 0;
    // Text after the second number is not looked at. "7 + 5" gives 12, typed below as a click on
    // "GateKey 1" and then on "GateKey 2"; each click finds its key anew, as the frames of the one
    // before may have changed the screen.
    if (std::sscanf(question->text.c_str(), "%d + %d", &a, &b) != 2)
        return failure("answer-gate: the question \"" + question->text + "\" is not a sum");
    for (const char digit : std::to_string(a + b))
        if (Result r = click(std::string("GateKey ") + digit); !r.ok) return r;
    return {};
}

ScriptRunner::Result ScriptRunner::random_taps(std::string_view rest) {
    // The seed is all that follows the second word, so a surplus word makes it fail as a number
    // instead of being ignored.
    const auto [count_text, after_count] = first_word(rest);
    const auto [rate_text, seed_text] = first_word(after_count);
    if (count_text.empty() || rate_text.empty() || seed_text.empty())
        return failure("random-taps needs COUNT, PER_SECOND and SEED");
    double count = 0, rate = 0, seed = 0;
    if (Result r = checked_number(count_text, "random-taps: the count", kTapCount, count); !r.ok) return r;
    if (Result r = checked_number(rate_text, "random-taps: the taps per second", kTapRate, rate); !r.ok) return r;
    if (Result r = checked_number(seed_text, "random-taps: the seed", kSeed, seed); !r.ok) return r;
    // The points come from this generator alone and not from the game's own, so the taps draw
    // nothing from the game's random numbers.
    engine::Random random(static_cast<std::uint64_t>(seed));
    const engine::Vec2 screen = engine_.input().screen_size();
    double elapsed = 0;
    const auto frame = [&] {
        step_frame_();
        elapsed += engine_.unscaled_delta_time();
    };
    // The pace is measured from the start, not from the last tap, so delays do not add up. At 2
    // taps a second the third tap (i = 2) is followed by frames until 1.5 s have passed; if slow
    // frames have used that up already, the next tap comes at once.
    for (int i = 0; i < static_cast<int>(count) && !engine_.quit_requested(); ++i) {
        // Braces fix the order, x drawn before y, so a seed gives the same points with any
        // compiler. The range ends one pixel short of the size to stay on the screen.
        const engine::Vec2 point{random.range(0.0f, screen.x - 1), random.range(0.0f, screen.y - 1)};
        engine_.input().finger_down(0, point);
        frame();
        engine_.input().finger_up(0, point);
        frame();
        while (elapsed < (i + 1) / rate - 1e-6 && !engine_.quit_requested()) frame();
    }
    return {};
}

ScriptRunner::Result ScriptRunner::type(std::string_view rest) {
    // The field's name is one word and the rest is the text, with its inner spaces kept. An empty
    // text is allowed: the step then only clicks the field and presses Enter.
    const auto [name, text] = first_word(rest);
    if (name.empty()) return failure("type needs an input field name and a text");
    engine::GameObject* object = find_shown(name);
    ui::InputField* field = object ? object->get<ui::InputField>() : nullptr;
    if (!field) return failure("type: no shown input field named \"" + std::string(name) + "\"");
    if (Result r = click(name); !r.ok) return r;
    ui::EventSystem* events = ui::EventSystem::current();
    // The text goes to whatever has the focus, so without this check it could land in another
    // field. After the click's frames field is only compared, never followed, since the object may
    // be gone.
    if (!events || events->focused() != field)
        return failure("type: \"" + std::string(name) + "\" did not take the focus");
    events->type_text(text);
    events->press_key(ui::Key::Enter);
    step_frame_();
    return {};
}

ScriptRunner::Result ScriptRunner::select(std::string_view rest) {
    const auto [name, index_text] = last_word(rest);
    if (name.empty() || index_text.empty())
        return failure("select needs a drop-down name and an option index");
    double index = 0;
    if (Result r = checked_number(index_text, "select: the option index", kOptionIndex, index); !r.ok)
        return r;
    engine::GameObject* object = find_shown(name);
    ui::Dropdown* list = object ? object->get<ui::Dropdown>() : nullptr;
    if (!list) return failure("select: no shown drop-down named \"" + std::string(name) + "\"");
    // A list already open is used as it is; only a closed one needs the click that opens it.
    if (!list->is_open()) {
        if (Result r = click(name); !r.ok) return r;
        // The click ran frames; a scene load in them may have taken the drop-down away.
        object = find_shown(name);
        list = object ? object->get<ui::Dropdown>() : nullptr;
        if (!list)
            return failure("select: \"" + std::string(name) + "\" left the screen when it was clicked");
    }
    engine::GameObject* option = list->option_object(static_cast<int>(index));
    // The list is closed again before the step fails. The message gives the number of options so
    // that the script can be corrected.
    if (!option) {
        list->hide();
        return failure("select: \"" + std::string(name) + "\" has no option " + std::string(index_text) +
                       " (it has " + std::to_string(list->options.size()) + ")");
    }
    // The option is tapped where it lies, without the covering check that reachable_point() makes
    // for a click.
    const auto point = screen_point(*option);
    if (!point) return failure("select: option " + std::string(index_text) + " is not on screen");
    tap(*point);
    return {};
}

ScriptRunner::Result ScriptRunner::wait(std::string_view rest) {
    if (rest.empty()) return failure("wait needs SECONDS");
    double seconds = 0;
    if (Result r = checked_number(rest, "wait: the seconds", kSeconds, seconds); !r.ok) return r;
    // The end is set in game time, so a changed time scale changes how long the step takes in real
    // time. Reaching the frame bound is no failure: with the time scale at 0, "wait 1" ends as a
    // success after about 1,320 frames.
    const double until = engine_.time() + seconds;
    // In the background game time stands still: the seconds pass on the frames instead.
    double away = 0;
    // Bounded by real frames too, so a paused game (time scale 0) cannot hang the script.
    const long limit = static_cast<long>(seconds / kFrame * 20) + 120;
    for (long i = 0; engine_.time() + away < until - 1e-9 && i < limit && !engine_.quit_requested(); ++i) {
        step_frame_();
        // Only frames spent in the background are added, because the others already move
        // engine_.time() and would count twice.
        if (engine_.in_background()) away += engine_.unscaled_delta_time();
    }
    return {};
}

ScriptRunner::Result ScriptRunner::until_scene(std::string_view rest) {
    // The seconds come first here, so the scene's name may contain spaces.
    const auto [seconds_text, name] = first_word(rest);
    if (seconds_text.empty() || name.empty()) return failure("until-scene needs SECONDS and a scene name");
    double seconds = 0;
    if (Result r = checked_number(seconds_text, "until-scene: the seconds", kSeconds, seconds); !r.ok)
        return r;
    const double until = engine_.time() + seconds;
    const long limit = static_cast<long>(seconds / kFrame * 20) + 120;
    for (long i = 0; i < limit && !engine_.quit_requested(); ++i) {
        // A pending load means that the scene with this name is about to be replaced, so the wait
        // goes on. The test comes before the time check and the frame, so a scene already active
        // passes without a frame, even with 0 seconds.
        if (engine_.active_scene_name() == name && !engine_.load_pending()) return {};
        if (engine_.time() >= until) break;
        step_frame_();
    }
    // Once the wait is over the name alone decides, even if a load is pending.
    if (engine_.active_scene_name() == name) return {};
    return failure("until-scene: \"" + std::string(name) + "\" was not active within " +
                   std::string(seconds_text) + " s (the active scene is \"" + engine_.active_scene_name() +
                   "\")");
}

// Waits on the mailer's own progress, not on game time: a mail's exchange runs in real
// time on its worker, so only its reported end makes a script's verdict independent of
// the machine's speed. Bounded by real frames, and by real seconds while no frame moves
// the mail along.
ScriptRunner::Result ScriptRunner::until_mail(std::string_view rest) {
    if (rest.empty()) return failure("until-mail needs SECONDS");
    double seconds = 0;
    if (Result r = checked_number(rest, "until-mail: the seconds", kSeconds, seconds); !r.ok) return r;
    const engine::JobLedger& jobs = engine_.jobs();
    // Nothing running is not enough, since that is also true before a mailing has started; one try
    // must have ended. A try that ended before this step counts, so a mail quicker than the script
    // is not missed.
    const auto settled = [&] {
        return jobs.running(reports::kReportMailJob) == 0 && jobs.ended_tries(reports::kReportMailJob) > 0;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    const long limit = static_cast<long>(seconds / kFrame * 20) + 120;
    for (long i = 0; !settled() && !engine_.quit_requested(); ++i) {
        // Both bounds must be passed before the step gives up. "until-mail 10" runs at least
        // 12,120 frames and at least 10 real seconds, so neither very fast frames nor a slow
        // machine cuts it short.
        if (i >= limit && std::chrono::steady_clock::now() >= deadline) break;
        step_frame_();
    }
    // Asked before the quit, so a mailing that ended in the last frame still counts as done. A
    // quit before that is not a failure: it ends the script there with success.
    if (settled()) return {};
    if (engine_.quit_requested()) return {true, true, {}};
    // With nothing running and the wait not settled, no try can have ended, so this message is for
    // a mailing that never began.
    if (jobs.running(reports::kReportMailJob) == 0)
        return failure("until-mail: no report mailing was tried before this step");
    return failure("until-mail: the report mailing had not ended within " + std::string(rest) + " s");
}

// Waits for the data screen's jobs running beside the game (an erase, a withdrawal, an
// export, a backup) to end and hand back their outcome, bounded as until-mail is.
ScriptRunner::Result ScriptRunner::until_job(std::string_view rest) {
    if (rest.empty()) return failure("until-job needs SECONDS");
    double seconds = 0;
    if (Result r = checked_number(rest, "until-job: the seconds", kSeconds, seconds); !r.ok) return r;
    // Unlike until-mail this asks for no ended job: when none is running the step passes at once,
    // without a frame, whether or not one ever ran.
    const auto settled = [] { return reports::JobRunner::running_anywhere() == 0; };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    const long limit = static_cast<long>(seconds / kFrame * 20) + 120;
    for (long i = 0; !settled() && !engine_.quit_requested(); ++i) {
        if (i >= limit && std::chrono::steady_clock::now() >= deadline) break;
        step_frame_();
    }
    if (settled()) return {};
    if (engine_.quit_requested()) return {true, true, {}};
    return failure("until-job: the data screen's job had not ended within " + std::string(rest) + " s");
}

// Waits for a text another thread's work brings (the sync worker's status), bounded as
// until-mail is: by real frames and real seconds, never by game time alone.
ScriptRunner::Result ScriptRunner::until_text(std::string_view rest) {
    const auto [seconds_text, tail] = first_word(rest);
    // Split here only to refuse a missing word before any waiting; expect_text() gets the tail
    // whole and splits it again.
    const auto [name, fragment] = first_word(tail);
    if (seconds_text.empty() || name.empty() || fragment.empty())
        return failure("until-text needs SECONDS, an object name and a text");
    double seconds = 0;
    if (Result r = checked_number(seconds_text, "until-text: the seconds", kSeconds, seconds); !r.ok) return r;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    const long limit = static_cast<long>(seconds / kFrame * 20) + 120;
    for (long i = 0; !engine_.quit_requested(); ++i) {
        // Any failure means "not yet", also when the object is not shown so far. The test comes
        // before the frame, so a text already there passes at once.
        if (expect_text(tail).ok) return {};
        if (i >= limit && std::chrono::steady_clock::now() >= deadline) break;
        step_frame_();
    }
    if (engine_.quit_requested()) return {true, true, {}};
    // Asked once more so that the failure tells what the object shows now instead of the text;
    // should the text be there by now, the step passes.
    return expect_text(tail);
}

ScriptRunner::Result ScriptRunner::tilt(std::string_view rest) {
    const auto [x_text, y_text] = first_word(rest);
    // y_text is all that follows X, so white space inside it means a third value, which is
    // refused.
    if (x_text.empty() || y_text.empty() || y_text.find_first_of(" \t") != std::string_view::npos)
        return failure("tilt needs X and Y in g");
    double x = 0, y = 0;
    if (Result r = checked_number(x_text, "tilt: X", kTilt, x); !r.ok) return r;
    if (Result r = checked_number(y_text, "tilt: Y", kTilt, y); !r.ok) return r;
    // Gravity is one g: together the two axes cannot report more.
    if (x * x + y * y > 1 + 1e-9) return failure("tilt: X and Y together exceed 1 g");
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // Z is what is left of one g, pointing away from the screen's front: X 0.6 and Y 0 give -0.8,
    // and a level device gives -1. The max() is needed because the check above allows a hair over
    // 1 and floats round, and the root of a negative number would be NaN.
    engine_.input().set_acceleration({fx, fy, -std::sqrt(std::max(0.0f, 1 - fx * fx - fy * fy))});
    return {};
}

ScriptRunner::Result ScriptRunner::shot(std::string_view file) {
    // The whole rest of the line is the path, so it may contain spaces.
    if (file.empty()) return failure("shot needs a file name");
    if (!render_) return failure("shot: nothing is drawn in this run");
    const std::filesystem::path path{std::string(file)};
    // The request is met by the next drawn frame, so exactly one is run. If it is still pending
    // afterwards that frame was not drawn, which is reported apart from a file that could not be
    // written.
    render_->request_screenshot(path);
    step_frame_();
    if (render_->screenshot_pending()) return failure("shot: no frame was drawn to save " + path.string());
    if (!render_->last_screenshot_saved())
        return failure("shot: cannot write " + path.string() + " (" + render_->last_screenshot_error() + ")");
    return {};
}

namespace {

// What each `window` step asks SDL to deliver, in the order a system sends it.
struct WindowStep {
    std::string_view name;
    std::vector<SDL_Event> events;
};

SDL_Event window_event(SDL_WindowEventID id) {
    // The fields not set stay zero, so the event names no particular window.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    // SDL keeps the window event's id in a single byte, hence the cast.
    e.window.event = static_cast<Uint8>(id);
    return e;
}

SDL_Event plain_event(SDL_EventType type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

const std::vector<WindowStep>& window_steps() {
    // Built once, at the first use, and not changed after, so the pointers window_step() hands out
    // stay good for the rest of the run.
    static const std::vector<WindowStep> steps = {
        {"minimize", {window_event(SDL_WINDOWEVENT_MINIMIZED)}},
        {"restore", {window_event(SDL_WINDOWEVENT_RESTORED)}},
        {"hide", {window_event(SDL_WINDOWEVENT_HIDDEN)}},
        {"show", {window_event(SDL_WINDOWEVENT_SHOWN)}},
        {"focus-lost", {window_event(SDL_WINDOWEVENT_FOCUS_LOST)}},
        {"focus-gained", {window_event(SDL_WINDOWEVENT_FOCUS_GAINED)}},
        {"background", {plain_event(SDL_APP_WILLENTERBACKGROUND), plain_event(SDL_APP_DIDENTERBACKGROUND)}},
        {"foreground", {plain_event(SDL_APP_WILLENTERFOREGROUND), plain_event(SDL_APP_DIDENTERFOREGROUND)}},
        {"close", {window_event(SDL_WINDOWEVENT_CLOSE), plain_event(SDL_QUIT)}},
    };
    return steps;
}

const WindowStep* window_step(std::string_view name) {
    for (const WindowStep& step : window_steps())
        if (step.name == name) return &step;
    return nullptr;
}

}  // namespace

// Every named event is pushed before the one frame that reads them, as a system may
// deliver several between two frames.
ScriptRunner::Result ScriptRunner::window(std::string_view what) {
    std::vector<const WindowStep*> steps;
    // The names are all looked up before anything is pushed: "minimize foo" fails without having
    // minimized the window.
    for (std::string_view rest = what; !trim(rest).empty();) {
        const auto [name, after] = first_word(rest);
        const WindowStep* step = window_step(name);
        if (!step) {
            std::string names;
            for (const WindowStep& known : window_steps())
                names += (names.empty() ? "" : ", ") + std::string(known.name);
            return failure("window needs one or more of " + names + ", not \"" + std::string(name) + "\"");
        }
        steps.push_back(step);
        rest = after;
    }
    if (steps.empty()) return failure("window needs an event");
    for (const WindowStep* step : steps)
        for (SDL_Event e : step->events) {
            // Only a negative result is a failure. SDL returns 0 when an event filter dropped the
            // event, and that passes here. The event is a copy because SDL takes a pointer to one
            // that is not const.
            if (SDL_PushEvent(&e) >= 0) continue;
            const std::string why = SDL_GetError();
            return failure("window " + std::string(step->name) + ": SDL's event queue refused the event (" +
                           (why.empty() ? "it is not running" : why) + ")");
        }
    step_frame_();
    // The events may have made the game ask to quit, as "close" can; passing that on ends the
    // script with success.
    return {true, engine_.quit_requested(), {}};
}

ScriptRunner::Result ScriptRunner::expect_text(std::string_view rest) const {
    const auto [name, fragment] = first_word(rest);
    if (name.empty() || fragment.empty()) return failure("expect-text needs an object name and a text");
    engine::GameObject* object = find_shown(name);
    // The text may sit on the object or below it, so a button can be named to check its label. The
    // fragment may stand anywhere in the text, but its letters must match exactly, capitals
    // included.
    const ui::Text* label = object ? object->get_in_children<ui::Text>() : nullptr;
    if (!label) return failure("expect-text: no shown text named \"" + std::string(name) + "\"");
    if (label->text.find(fragment) != std::string::npos) return {};
    return failure("expect-text: \"" + std::string(name) + "\" shows \"" + label->text + "\", without \"" +
                   std::string(fragment) + "\"");
}

ScriptRunner::Result ScriptRunner::run_line(std::string_view line) {
    line = trim(line);
    // Also tested in run_file(), which must not announce such lines; here it lets a caller pass
    // any line as it stands.
    if (line.empty() || line.front() == '#') return {};
    const auto [step, rest] = first_word(line);
    if (step == "click") return click(rest);
    if (step == "hold") return hold(rest);
    if (step == "answer-gate") return answer_gate();
    if (step == "random-taps") return random_taps(rest);
    if (step == "type") return type(rest);
    if (step == "select") return select(rest);
    if (step == "wait") return wait(rest);
    if (step == "until-scene") return until_scene(rest);
    if (step == "until-mail") return until_mail(rest);
    if (step == "until-job") return until_job(rest);
    if (step == "tilt") return tilt(rest);
    if (step == "shot") return shot(rest);
    if (step == "window") return window(rest);
    if (step == "expect-text") return expect_text(rest);
    if (step == "until-text") return until_text(rest);
    // Judged at once, with no frame run, so a scene still loading fails here; until-scene is the
    // step that waits.
    if (step == "expect-scene") {
        if (engine_.active_scene_name() == rest) return {};
        return failure("expect-scene: the active scene is \"" + engine_.active_scene_name() + "\", not \"" +
                       std::string(rest) + "\"");
    }
    if (step == "quit") {
        engine_.quit();
        return {true, true, {}};
    }
    return failure("unknown step \"" + std::string(step) + "\"");
}

int ScriptRunner::run_file(const std::filesystem::path& file, engine::Log& log) {
    std::ifstream in(file);
    if (!in) {
        log.line("script " + file.string() + ": cannot read the file");
        return 1;
    }
    std::string line;
    // Blank lines and comments are counted too, so the number in a message is the line's number in
    // the file. step points into line and is valid only until the next getline.
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string_view step = trim(line);
        if (step.empty() || step.front() == '#') continue;
        // A step may type a child's name: the console shows it, the log file never holds it.
        log.console_line("script " + std::to_string(number) + ": " + std::string(step));
        const Result result = run_line(step);
        if (!result.ok) {
            log.line("script " + file.string() + ":" + std::to_string(number) + ": " + result.error);
            return 1;
        }
        // The second test catches a quit that came from the game during a step whose own Result
        // does not tell of it. The steps left are skipped and the script still counts as passed.
        if (result.quit || engine_.quit_requested()) break;
    }
    return 0;
}

}  // namespace app
