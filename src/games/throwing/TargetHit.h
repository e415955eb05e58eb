#pragma once

#include <deque>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Contact.h"
#include "platform/engine/Math.h"
#include "platform/engine/Scene.h"

namespace engine {
class GameObject;
class Sound;
class Transform;
}  // namespace engine

namespace presentation {
class OverWorldPoint;
}  // namespace presentation

namespace games::throwing {

class throw360;

/// What the three coloured targets share: each judges every body that strikes it by the
/// body's colour tag, shows a burst in that colour near the contact point, scores a right
/// hit for its own colour and a wrong hit for the others, removes the body and, when no
/// throwable waits, creates the next one. The members differ only in their rules.
class TargetHit : public engine::Component {
public:
    throw360* t360 = nullptr;
    engine::Transform* spawnLocation = nullptr;
    std::vector<const engine::ObjectTemplate*> objects;
    const engine::ObjectTemplate* boomBlue = nullptr;
    const engine::ObjectTemplate* boomRed = nullptr;
    const engine::ObjectTemplate* boomGreen = nullptr;
    engine::ContactPoint contact;   ///< first contact point of the latest strike
    engine::Vec3 rotation;          ///< given to every burst: none
    engine::Vec3 position;          ///< where the latest burst was created
    engine::Sound* nice = nullptr;  ///< praise at a right hit while the score is at most 144
    /// The red cross of a wrong hit ("Show"), moved to the contact point first.
    engine::Component* wrongSign = nullptr;
    presentation::OverWorldPoint* wrongPlace = nullptr;

    static constexpr int kPointsPerHit = 10;
    static constexpr int kPraiseUpTo = 144;

    /// The member's rules.
    struct Rules {
        std::string_view right_tag;
        engine::Vec3 burst_offset;  ///< subtracted from the contact point
        double burst_seconds = 0;   ///< the burst is removed this long after it appears; 0: never
    };

    /// Removes the oldest burst still waiting for its removal.
    void RemoveBurst();

protected:
    virtual Rules rules() const = 0;
    void on_collision_enter(const engine::Collision& collision) override;
    /// The table of a member: its class name and RemoveBurst.
    template <class T>
    static engine::Operations operations_of(const char* name) {
        return engine::Operations::of<T>(name, {{"RemoveBurst", &T::RemoveBurst}});
    }

private:
    const engine::ObjectTemplate* burst_for(std::string_view tag) const;
    void show_burst(const engine::ObjectTemplate& burst, const Rules& rules);
    void judge_right();
    void judge_wrong();
    void show_wrong_sign();
    void bring_next_throwable();

    std::deque<engine::GameObject*> bursts_to_remove_;
};

}  // namespace games::throwing
