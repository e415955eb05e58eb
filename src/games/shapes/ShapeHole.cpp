/*
 * Holds the rules the three holes share. Each trigger passes its own tag and wiring to
 * judge_entering, which logs the pairing and then branches on whether the tags match. A match ends
 * in create_random_shape, which also makes the game's first shape, so each new shape is logged as
 * shown in one place.
 */
#include "games/shapes/ShapeHole.h"

#include <string>

#include "games/shapes/GameManager.h"
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/MeshRenderer.h"
#include "platform/services/Log.h"
#include "platform/services/Random.h"
#include "research/EventCodes.h"
#include "research/EventLog.h"
#include "research/Research.h"

namespace games::shapes {

namespace {

bool is_shape_tag(std::string_view tag) {
    return tag == kSquareTag || tag == kTriangleTag || tag == kCircleTag;
}

void right_move(engine::Component& hole, engine::GameObject& shape, const HoleWiring& wiring) {
    paint_floor(wiring.floor, kFlashGreen);
    engine::current().destroy(shape);
    if (wiring.gm) wiring.gm->PositiveCount();
    // The call is made by name, so a component passed as the hole has to list "siyah" in its
    // operations table.
    hole.invoke("siyah", kFlashSeconds);
    // This runs after PositiveCount whatever the count, so the tenth right move also brings a new
    // shape.
    if (wiring.objects) create_random_shape(*wiring.objects, wiring.spawn);
}

void wrong_move(const HoleWiring& wiring) {
    if (wiring.gm) wiring.gm->NegativeCount();
    engine::log().line("Yanlış!");
    if (wiring.wrong_sign) wiring.wrong_sign->call("Show");
}

}  // namespace

engine::GameObject* create_random_shape(const std::vector<const engine::ObjectTemplate*>& objects,
                                        const engine::Transform* spawn) {
    if (objects.size() < 3 || !spawn) {
        engine::current().report_programming_error(
            "Shapes: a new shape needs three shape templates and a spawn point wired in the scene");
        return nullptr;
    }
    // Draws 0, 1 or 2, indices the size check above has made valid; a fourth template would never
    // be drawn.
    const auto index = static_cast<std::size_t>(engine::random().range(0, 3));
    if (!objects[index]) return nullptr;
    engine::GameObject& shape =
        engine::current().instantiate(*objects[index], spawn->position(), spawn->local_euler);
    // Each shape is a trial: the event log times the move from its appearance.
    research::events().shown(shape.tag, research::event_code::shape(shape.tag));
    return &shape;
}

void paint_floor(engine::GameObject* floor, engine::Color color) {
    if (!floor) return;
    if (auto* surface = floor->get<render::MeshRenderer>()) surface->color = color;
}

void judge_entering(engine::Component& hole, std::string_view own_tag, engine::GameObject& entering,
                    const HoleWiring& wiring) {
    const std::string_view tag = entering.tag;
    // Other objects stop here, before the event log, so they leave neither an event nor a count.
    if (!is_shape_tag(tag)) return;
    // The shape steered in is the stimulus answered, whichever appeared last.
    research::events().picked(research::event_code::hole(own_tag), research::event_code::shape(tag));
    // A "Ucgen" entering the "Kare" hole goes to wrong_move. No earlier entry is remembered, so
    // the same shape leaving and entering again counts as another wrong move.
    if (tag == own_tag)
        right_move(hole, entering, wiring);
    else
        wrong_move(wiring);
}

}  // namespace games::shapes
