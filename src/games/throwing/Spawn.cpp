#include "games/throwing/Spawn.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/services/Random.h"
#include "research/EventCodes.h"
#include "research/EventLog.h"
#include "research/Research.h"

namespace games::throwing {

namespace {

/// The world rotation as Euler angles. The throwing scenes only turn their parents about
/// the vertical axis, where the angles simply add up.
engine::Vec3 world_euler(const engine::Transform& at) {
    engine::Vec3 euler = at.local_euler;
    for (const engine::Transform* p = at.parent(); p; p = p->parent()) euler += p->local_euler;
    return euler;
}

}  // namespace

engine::GameObject* spawn_from_first_three(const std::vector<const engine::ObjectTemplate*>& objects,
                                           const engine::Transform* at) {
    const int index = engine::random().range(0, 3);
    if (!at || objects.size() < 3 || !objects[static_cast<std::size_t>(index)]) {
        engine::current().report_programming_error(
            "throwing: a spawner needs a spawnLocation and three throwable templates in objects");
        return nullptr;
    }
    const engine::ObjectTemplate& throwable = *objects[static_cast<std::size_t>(index)];
    // Each throwable is a trial: the event log times the hit from its appearance.
    research::events().shown(throwable.name, research::event_code::colour(throwable.name));
    return &engine::current().instantiate(throwable, at->position(), world_euler(*at));
}

}  // namespace games::throwing
