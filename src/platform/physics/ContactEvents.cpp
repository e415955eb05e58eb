/*
 * Compares the collider pairs found after one physics step with those of the step before, keeps
 * the pairs that are new, and then tells both sides about them. record_step must run before
 * dispatch, which empties the entered list, so a second dispatch in the same step delivers
 * nothing. A pair that parts is dropped silently and can enter again later.
 */
#include "platform/physics/ContactEvents.h"

#include <algorithm>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

ContactEvents::Key ContactEvents::key_of(const Touch& touch) {
    // The lower address comes first, so a touch reported as (a, b) or (b, a) gives one key.
    return std::minmax<const Collider*>(touch.a, touch.b);
}

void ContactEvents::record_step(std::vector<Touch> touches) {
    std::set<Key> now;
    entered_.clear();
    for (Touch& touch : touches) {
        const Key key = key_of(touch);
        if (now.contains(key)) continue;
        const bool was_touching = touching_.contains(key);
        // Staying needs only reach, entering needs a real point: a gap that grows from 0 to 1 cm
        // keeps the pair, but one first seen at 1 cm does not start it.
        if (was_touching && (touch.in_reach || !touch.points.empty())) {
            now.insert(key);
        } else if (!was_touching && !touch.points.empty()) {
            now.insert(key);
            entered_.push_back(std::move(touch));
        }
    }
    touching_ = std::move(now);
}

void ContactEvents::dispatch() {
    // Handlers may hide, destroy or create objects: the events were fixed before the first
    // handler ran, and objects live until their scene unloads, so the pointers stay valid.
    const std::vector<Touch> events = std::move(entered_);
    entered_.clear();
    for (const Touch& touch : events) {
        deliver(*touch.a, *touch.b, touch.trigger, touch.points, 1);
        // The normal is turned round so that it points towards whichever side hears it.
        deliver(*touch.b, *touch.a, touch.trigger, touch.points, -1);
    }
}

void ContactEvents::deliver(Collider& self, Collider& other, bool trigger,
                            const std::vector<ContactPoint>& points, float normal_sign) {
    std::vector<GameObject*> hearers{&self.object()};
    if (Rigidbody* body = self.attached_rigidbody(); body && &body->object() != &self.object())
        hearers.push_back(&body->object());

    Collision collision{.other = &other.object(), .contacts = {}};
    if (!trigger) {
        collision.contacts.reserve(points.size());
        for (const ContactPoint& p : points) collision.contacts.push_back({p.point, p.normal * normal_sign});
    }
    for (GameObject* hearer : hearers) {
        if (hearer->gone()) continue;
        // A handler may add components to this object, so the loop runs over a copy of the
        // pointers.
        std::vector<Component*> components;
        for (const auto& c : hearer->components()) components.push_back(c.get());
        for (Component* c : components) {
            if (!c->awoken_) continue;
            if (trigger)
                c->on_trigger_enter(other.object());
            else
                c->on_collision_enter(collision);
        }
    }
}

void ContactEvents::forget(const Collider& collider) {
    std::erase_if(touching_,
                  [&](const Key& key) { return key.first == &collider || key.second == &collider; });
    std::erase_if(entered_, [&](const Touch& t) { return t.a == &collider || t.b == &collider; });
}

}  // namespace engine
