/*
 * Loads the Match scene for the shapes tests and reads back live shapes, floor colours and saved
 * values. open() has to run first, as it sets gm and steps the first frame.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "games/shapes/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestWorld.h"

/// The real "Match" scene with its physics, session record 1 and the chosen guide.
struct ShapesWorld {
    testing_support::TestWorld world;
    engine::PhysicsWorld physics{world.engine()};  // after the world: destroyed first
    games::shapes::GameManager* gm = nullptr;

    void open(int guide) {
        // Session and guide are stored before the load, so the scene finds them when it starts.
        world.prefs().set_int("Session", 1);
        world.prefs().set_int("Guide", guide);
        world.load("Match");
        gm = &world.get<games::shapes::GameManager>("GameManager");
        world.step();  // the first frame
    }
    /// Live shapes of every kind in the scene.
    std::vector<engine::GameObject*> shapes() const {
        std::vector<engine::GameObject*> found;
        for (const char* tag : {"Kare", "Ucgen", "Yuvarlak"})
            for (engine::GameObject* shape : world_engine().find_all_with_tag(tag))
                if (shape->alive()) found.push_back(shape);
        return found;
    }
    // The const method shapes() needs the engine, which is reached here by casting const away from
    // world.
    engine::Engine& world_engine() const { return const_cast<testing_support::TestWorld&>(world).engine(); }
    engine::Color floor_colour(std::string_view floor) {
        return world.get<render::MeshRenderer>(floor).color;
    }
    // Saved keys end in the session number: "ShapesTrue" is read as "ShapesTrue1", which holds
    // only for session 1 as set in open().
    int session_int(const std::string& key) { return world.prefs().get_int(key + "1"); }
    std::string session_text(const std::string& key) { return world.prefs().get_string(key + "1"); }
};
