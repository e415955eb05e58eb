#include "app/BrowserProbe.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "app/ScriptRunner.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"

namespace app {

namespace {

const ScriptRunner* g_runner = nullptr;
engine::Engine* g_engine = nullptr;

std::string answer_for(std::string_view query) {
    char text[96];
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
}

BrowserProbe::~BrowserProbe() {
    g_runner = nullptr;
    g_engine = nullptr;
}

}  // namespace app

/// "x y" (screen pixels) of a shown object, "x y z" (world) of a tagged one, "" otherwise.
extern "C" EMSCRIPTEN_KEEPALIVE const char* oyunlab_where(const char* query) {
    static std::string answer;
    answer = app::g_runner ? app::answer_for(query) : std::string();
    return answer.c_str();
}

#else

namespace app {
BrowserProbe::BrowserProbe(const ScriptRunner&) {}
BrowserProbe::~BrowserProbe() = default;
}  // namespace app

#endif
