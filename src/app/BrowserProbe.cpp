#include "app/BrowserProbe.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/ScriptRunner.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/services/Host.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasLayer.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace app {

namespace {

const ScriptRunner* g_runner = nullptr;
engine::Engine* g_engine = nullptr;

/// "font target" (screen points): the smallest letters drawn now (each text's font
/// size on screen, the renderer's lower bound for an ellipsis label included) and the
/// smallest side of a shown button or field.
std::string smallest_on_screen() {
    const engine::Vec2 screen = g_engine->input().screen_size();
    ui::CanvasLayer layer;
    render::DrawList list;
    layer.build(*g_engine, screen, list);
    float font = 1e9f, target = 1e9f;
    for (const render::DrawCommand& c : list.commands)
        if (c.kind == render::DrawCommand::Kind::Text && !c.text.empty()) font = std::min(font, c.font_px);
    for (engine::GameObject* object : g_engine->active_scene().objects()) {
        if (!object->alive() || !object->active_in_hierarchy()) continue;
        if (!object->get<ui::Button>() && !object->get<ui::InputField>()) continue;
        if (const auto placed = ui::place(*object, screen))
            target = std::min({target, placed->pixels.w, placed->pixels.h});
    }
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f", font, target);
    return text;
}

// Every control a finger could press now, one a line: "name x y w h" (screen points), so
// a test can see that none lies off the screen.
std::string shown_controls() {
    std::string lines;
    const engine::Vec2 screen = g_engine->input().screen_size();
    for (engine::GameObject* object : g_engine->active_scene().objects()) {
        if (!object->alive() || !object->active_in_hierarchy() || !ui::Canvas::of(*object)) continue;
        const ui::Selectable* control = ui::selectable_of(*object);
        // The control itself, not the texts and pictures inside it.
        if (!control || !control->interactable || &control->object() != object) continue;
        const auto placed = ui::place(*object, screen);
        if (!placed) continue;
        char text[256];
        std::snprintf(text, sizeof text, "%s %.1f %.1f %.1f %.1f\n", object->name().c_str(), placed->pixels.x,
                      placed->pixels.y, placed->pixels.w, placed->pixels.h);
        lines += text;
    }
    return lines;
}

std::string answer_for(std::string_view query) {
    char text[96];
    if (query == "*") return shown_controls();
    if (query.size() > 1 && query.front() == '#') {
        // A tag: the world position of the first live object that carries it.
        for (engine::GameObject* object : g_engine->find_all_with_tag(query.substr(1)))
            if (object->alive()) {
                const engine::Vec3 p = object->transform().position();
                std::snprintf(text, sizeof text, "%.4f %.4f %.4f", p.x, p.y, p.z);
                return text;
            }
        return {};
    }
    if (query.size() > 1 && query.front() == '?') {
        // A shown label: what it says (the tests read the adult gate's question as an adult would).
        const engine::GameObject* label = g_runner->find_shown(query.substr(1));
        const ui::Text* text_of = label ? label->get<ui::Text>() : nullptr;
        return text_of ? text_of->text : std::string();
    }
    if (query == "!smallest") return smallest_on_screen();
    if (query.size() > 1 && query.front() == '=') {
        // The text a shown label (or a button's label) holds.
        engine::GameObject* object = g_runner->find_shown(query.substr(1));
        if (!object) return {};
        const ui::Text* label = object->get<ui::Text>();
        for (engine::Transform* child : object->transform().children())
            if (!label && child->object().name() == "Text") label = child->object().get<ui::Text>();
        return label ? label->text : std::string();
    }
    const engine::GameObject* object = g_runner->find_shown(query);
    if (!object) return {};
    const auto point = g_runner->screen_point(*object);
    if (!point) return {};
    std::snprintf(text, sizeof text, "%.1f %.1f", point->x, point->y);
    return text;
}

}  // namespace

BrowserProbe::BrowserProbe(const ScriptRunner& runner) {
    g_runner = &runner;
    g_engine = &runner.engine();
    engine::host::set_page_probe([](std::string_view query) { return answer_for(query); });
}

BrowserProbe::~BrowserProbe() {
    engine::host::set_page_probe(nullptr);
    g_runner = nullptr;
    g_engine = nullptr;
}

}  // namespace app
