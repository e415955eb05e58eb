#pragma once

#include <set>
#include <utility>
#include <vector>

#include "platform/engine/Contact.h"

namespace engine {

class Collider;
class GameObject;

/// Turns the touches found after each physics step into enter events: a pair of colliders
/// that touches now and did not at the previous step has entered. Knows nothing of Bullet.
class ContactEvents {
public:
    /// Two colliders found in contact after a step. `points` holds only the points where
    /// the shapes really meet, with normals pointing from b towards a; a pair already
    /// touching stays so while `in_reach` holds (Bullet keeps its points a little beyond
    /// the surfaces), so a resting body does not flicker in and out.
    struct Touch {
        Collider* a = nullptr;
        Collider* b = nullptr;
        bool trigger = false;
        bool in_reach = false;
        std::vector<ContactPoint> points;
    };

    /// Replaces the touching pairs with those of this step and keeps those that entered.
    void record_step(std::vector<Touch> touches);
    /// Tells the components of both sides of every pair that entered in the latest step:
    /// on_trigger_enter when either collider is a trigger, else on_collision_enter (only
    /// with at least one contact point). The object of a collider hears it, and so does the
    /// object of its Rigidbody when that is another (a parent).
    void dispatch();
    /// Forgets the pairs of a collider whose object leaves, so a later collider made at the
    /// same address starts fresh.
    void forget(const Collider& collider);
    std::size_t touching_count() const { return touching_.size(); }

private:
    using Key = std::pair<const Collider*, const Collider*>;
    static Key key_of(const Touch& touch);
    static void deliver(Collider& self, Collider& other, bool trigger,
                        const std::vector<ContactPoint>& points, float normal_sign);

    std::set<Key> touching_;
    std::vector<Touch> entered_;
};

}  // namespace engine
