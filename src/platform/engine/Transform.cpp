/*
 * Converts between local and world space by walking up the parents on every call; nothing is
 * cached, so a change to an ancestor shows at once. The chain must end at a transform without a
 * parent, which stops the recursion.
 */
#include "platform/engine/Transform.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace engine {

void Transform::set_parent(Transform* parent, bool keep_world) {
    if (parent == parent_ || parent == this) return;
    // Read before relinking, while the old parent still determines the world position.
    const Vec3 world = position();
    if (parent_) {
        // From the back: an unloading scene frees its newest objects first, so a parent
        // of many children loses each in constant time.
        auto& siblings = parent_->children_;
        const auto it = std::find(siblings.rbegin(), siblings.rend(), this);
        // The base of a reverse iterator lies one past its element, hence the extra step.
        if (it != siblings.rend()) siblings.erase(std::next(it).base());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    object().scene().hierarchy_changed();
    if (keep_world) set_position(world);
}

Vec3 Transform::position() const {
    return parent_ ? parent_->transform_point(local_position) : local_position;
}

void Transform::set_position(Vec3 world) {
    if (!parent_) {
        local_position = world;
        return;
    }
    // Undoes transform_point in reverse: translation, rotation, then scale. With an unrotated
    // parent at x = 10 and scale 2, world x = 14 gives offset 4 and local 2. An axis of zero scale
    // gets 0 instead of a division.
    const Vec3 offset = parent_->rotation().transposed() * (world - parent_->position());
    const Vec3 s = parent_->lossy_scale();
    local_position = {s.x != 0 ? offset.x / s.x : 0, s.y != 0 ? offset.y / s.y : 0,
                      s.z != 0 ? offset.z / s.z : 0};
}

Mat3 Transform::rotation() const {
    const Mat3 local = Mat3::from_euler_degrees(local_euler);
    return parent_ ? parent_->rotation() * local : local;
}

Vec3 Transform::lossy_scale() const {
    return parent_ ? scale(parent_->lossy_scale(), local_scale) : local_scale;
}

Vec3 Transform::transform_point(Vec3 local) const {
    return position() + rotation() * scale(lossy_scale(), local);
}

}  // namespace engine
