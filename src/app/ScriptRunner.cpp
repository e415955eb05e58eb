#include "app/ScriptRunner.h"

#include <charconv>
#include <cmath>
#include <fstream>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/services/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace app {

namespace {

constexpr double kFrame = 1.0 / 60.0;

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Splits off the first word.
std::pair<std::string_view, std::string_view> first_word(std::string_view s) {
    s = trim(s);
    const auto space = s.find_first_of(" \t");
    if (space == std::string_view::npos) return {s, {}};
    return {s.substr(0, space), trim(s.substr(space + 1))};
}

// Splits off the last word.
std::pair<std::string_view, std::string_view> last_word(std::string_view s) {
    s = trim(s);
    const auto space = s.find_last_of(" \t");
    if (space == std::string_view::npos) return {{}, s};
    return {trim(s.substr(0, space)), s.substr(space + 1)};
}

std::optional<double> number(std::string_view s) {
    double value = 0;
    auto result = std::from_chars(s.data(), s.data() + s.size(), value);
    if (result.ec != std::errc{} || result.ptr != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

ScriptRunner::Result failure(std::string message) {
    return {false, false, std::move(message)};
}

}  // namespace

ScriptRunner::ScriptRunner(engine::Engine& engine, std::function<void()> step_frame,
                           render::RenderSystem* render)
    : engine_(engine), step_frame_(std::move(step_frame)), render_(render) {}

engine::GameObject* ScriptRunner::find_shown(std::string_view name) const {
    for (engine::GameObject* object : engine_.active_scene().objects())
        if (object->alive() && object->name() == name && object->active_in_hierarchy()) return object;
    engine::GameObject* any = engine_.find(name);
    return any && any->alive() && any->active_in_hierarchy() ? any : nullptr;
}

std::optional<engine::Vec2> ScriptRunner::screen_point(const engine::GameObject& object) const {
    const engine::Vec2 screen = engine_.input().screen_size();
    if (auto placement = ui::place(object, screen)) return placement->pixels.center();
    if (render::Camera* camera = render::Camera::main())
        if (auto seen = camera->world_to_screen(object.transform().position())) return seen->pixel;
    return std::nullopt;
}

void ScriptRunner::tap(engine::Vec2 point) {
    engine_.input().finger_down(0, point);
    step_frame_();
    engine_.input().finger_up(0, point);
    step_frame_();
}

ScriptRunner::Result ScriptRunner::click(std::string_view name) {
    if (name.empty()) return failure("click needs an object name");
    engine::GameObject* object = find_shown(name);
    if (!object) return failure("click: no shown object named \"" + std::string(name) + "\"");
    const auto point = screen_point(*object);
    if (!point) return failure("click: \"" + std::string(name) + "\" is not on screen");
    // A UI control must be the one a finger there would reach.
    if (ui::Selectable* wanted = ui::selectable_of(*object); wanted && ui::Canvas::of(*object)) {
        if (!wanted->interactable) return failure("click: \"" + std::string(name) + "\" is not interactable");
        const ui::EventSystem* events = ui::EventSystem::current();
        if (events && events->target_at(*point, engine_.input().screen_size()) != wanted) {
            const engine::GameObject* top = events->topmost_at(*point, engine_.input().screen_size());
            return failure("click: \"" + std::string(name) + "\" is covered by \"" +
                           (top ? top->name() : "?") + "\"");
        }
    }
    tap(*point);
    return {};
}

ScriptRunner::Result ScriptRunner::type(std::string_view rest) {
    const auto [name, text] = first_word(rest);
    if (name.empty()) return failure("type needs an input field name and a text");
    engine::GameObject* object = find_shown(name);
    ui::InputField* field = object ? object->get<ui::InputField>() : nullptr;
    if (!field) return failure("type: no shown input field named \"" + std::string(name) + "\"");
    if (Result r = click(name); !r.ok) return r;
    ui::EventSystem* events = ui::EventSystem::current();
    if (!events || events->focused() != field)
        return failure("type: \"" + std::string(name) + "\" did not take the focus");
    events->type_text(text);
    events->press_key(ui::Key::Enter);
    step_frame_();
    return {};
}

ScriptRunner::Result ScriptRunner::select(std::string_view rest) {
    const auto [name, index_text] = last_word(rest);
    const auto index = number(index_text);
    if (name.empty() || !index) return failure("select needs a drop-down name and an option index");
    engine::GameObject* object = find_shown(name);
    ui::Dropdown* list = object ? object->get<ui::Dropdown>() : nullptr;
    if (!list) return failure("select: no shown drop-down named \"" + std::string(name) + "\"");
    if (!list->is_open()) {
        if (Result r = click(name); !r.ok) return r;
        // The click ran frames; a scene load in them may have taken the drop-down away.
        object = find_shown(name);
        list = object ? object->get<ui::Dropdown>() : nullptr;
        if (!list)
            return failure("select: \"" + std::string(name) + "\" left the screen when it was clicked");
    }
    engine::GameObject* option = list->option_object(static_cast<int>(*index));
    if (!option) {
        list->hide();
        return failure("select: \"" + std::string(name) + "\" has no option " + std::string(index_text) +
                       " (it has " + std::to_string(list->options.size()) + ")");
    }
    const auto point = screen_point(*option);
    if (!point) return failure("select: option " + std::string(index_text) + " is not on screen");
    tap(*point);
    return {};
}

ScriptRunner::Result ScriptRunner::wait(double seconds) {
    const double until = engine_.time() + seconds;
    // Bounded by real frames too, so a paused game (time scale 0) cannot hang the script.
    const long limit = static_cast<long>(seconds / kFrame * 20) + 120;
    for (long i = 0; engine_.time() < until - 1e-9 && i < limit && !engine_.quit_requested(); ++i)
        step_frame_();
    return {};
}

ScriptRunner::Result ScriptRunner::until_scene(std::string_view rest) {
    const auto [seconds_text, name] = first_word(rest);
    const auto seconds = number(seconds_text);
    if (!seconds || name.empty()) return failure("until-scene needs SECONDS and a scene name");
    const double until = engine_.time() + *seconds;
    const long limit = static_cast<long>(*seconds / kFrame * 20) + 120;
    for (long i = 0; i < limit && !engine_.quit_requested(); ++i) {
        if (engine_.active_scene_name() == name && !engine_.load_pending()) return {};
        if (engine_.time() >= until) break;
        step_frame_();
    }
    if (engine_.active_scene_name() == name) return {};
    return failure("until-scene: \"" + std::string(name) + "\" was not active within " +
                   std::string(seconds_text) + " s (the active scene is \"" + engine_.active_scene_name() +
                   "\")");
}

ScriptRunner::Result ScriptRunner::tilt(std::string_view rest) {
    const auto [x_text, y_text] = first_word(rest);
    const auto x = number(x_text), y = number(y_text);
    if (!x || !y) return failure("tilt needs X and Y in g");
    const float fx = static_cast<float>(*x), fy = static_cast<float>(*y);
    engine_.input().set_acceleration({fx, fy, -std::sqrt(std::max(0.0f, 1 - fx * fx - fy * fy))});
    return {};
}

ScriptRunner::Result ScriptRunner::shot(std::string_view file) {
    if (file.empty()) return failure("shot needs a file name");
    if (!render_) return failure("shot: nothing is drawn in this run");
    render_->request_screenshot(std::filesystem::path(std::string(file)));
    step_frame_();
    return {};
}

ScriptRunner::Result ScriptRunner::run_line(std::string_view line) {
    line = trim(line);
    if (line.empty() || line.front() == '#') return {};
    const auto [step, rest] = first_word(line);
    if (step == "click") return click(rest);
    if (step == "type") return type(rest);
    if (step == "select") return select(rest);
    if (step == "wait") {
        const auto seconds = number(rest);
        return seconds ? wait(*seconds) : failure("wait needs SECONDS");
    }
    if (step == "until-scene") return until_scene(rest);
    if (step == "tilt") return tilt(rest);
    if (step == "shot") return shot(rest);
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
    for (int number = 1; std::getline(in, line); ++number) {
        const std::string_view step = trim(line);
        if (step.empty() || step.front() == '#') continue;
        log.line("script " + std::to_string(number) + ": " + std::string(step));
        const Result result = run_line(step);
        if (!result.ok) {
            log.line("script " + file.string() + ":" + std::to_string(number) + ": " + result.error);
            return 1;
        }
        if (result.quit || engine_.quit_requested()) break;
    }
    return 0;
}

}  // namespace app
