/*
 * Opens the throwing scene for a test and reads back its state. The session and guide preferences
 * are written before the load, so the scene already finds them when it starts; one frame then
 * runs. Calling open() also sets the game pointer that view_yaw() follows, so it has to come
 * first.
 */
#pragma once

#include <string>

#include "games/throwing/throw360.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestWorld.h"

/// The real "360" scene in a test world with physics, session record 1 and a guide.
struct ThrowingWorld {
    testing_support::TestWorld world;
    engine::PhysicsWorld physics{world.engine()};  // after the world: destroyed first
    games::throwing::throw360* game = nullptr;

    void open(int guide = 0) {
        world.prefs().set_int("Session", 1);
        world.prefs().set_int("Guide", guide);
        world.load("360");
        game = &world.get<games::throwing::throw360>("Thrower");
        world.step();
    }
    // A thrown ball gives up this tag, so the result is null while one flies.
    engine::GameObject* waiting() { return world.engine().find_with_tag("Object"); }
    int waiting_count() { return static_cast<int>(world.engine().find_all_with_tag("Object").size()); }
    int get_int(const std::string& key) { return world.prefs().get_int(key); }
    std::string get_string(const std::string& key) { return world.prefs().get_string(key); }
    float view_yaw() { return game->CamHolder->transform().local_euler.y; }
};
