#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"

namespace testing_support {

/// Writes the physics hooks it hears into a shared journal as "<object>.<hook>(<other>)"
/// and keeps the collisions, so tests can check order, counts and contact points.
class PhysicsRecorder : public engine::Component {
public:
    explicit PhysicsRecorder(std::vector<std::string>& journal) : journal_(journal) {}

    std::vector<engine::Collision> collisions;
    std::vector<std::string> triggers;  // names of the objects that entered

protected:
    void fixed_update() override { note("fixed_update"); }
    void update() override { note("update"); }
    void on_trigger_enter(engine::GameObject& other) override {
        triggers.push_back(other.name());
        note("trigger_enter(" + other.name() + ")");
    }
    void on_collision_enter(const engine::Collision& collision) override {
        collisions.push_back(collision);
        note("collision_enter(" + collision.other->name() + ")");
    }

private:
    void note(const std::string& what) { journal_.push_back(object().name() + "." + what); }
    std::vector<std::string>& journal_;
};

}  // namespace testing_support
