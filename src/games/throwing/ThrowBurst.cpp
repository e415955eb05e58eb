/*
 * Builds a burst as a parent with small box children, then animates them. build wires the children
 * into pieces; awake gives each a starting velocity and records its size; update integrates the
 * motion until the lifetime is over. The vectors velocities_ and sizes_ run parallel to pieces, so
 * pieces must be complete before awake and keep its length afterwards.
 */
#include "games/throwing/ThrowBurst.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"

namespace games::throwing {

namespace {

constexpr float kGravity = 5;  // gentler than real: the pieces should float a moment

/// Directions spread evenly over a sphere (a golden-angle spiral), i of n.
engine::Vec3 spread_direction(int i, int n) {
    const float golden = 2.39996323f;
    // The half step keeps heights off the poles: for n = 10, y runs from 0.9 down to -0.9 in steps
    // of 0.2.
    const float y = 1 - 2 * (static_cast<float>(i) + 0.5f) / static_cast<float>(n);
    // Radius of the sphere's circle at height y, which gives the direction unit length.
    const float ring = std::sqrt(std::max(0.0f, 1 - y * y));
    const float angle = golden * static_cast<float>(i);
    return {ring * std::cos(angle), y, ring * std::sin(angle)};
}

}  // namespace

engine::GameObject& ThrowBurst::build(engine::Scene& scene, const char* name, engine::Color color, int count,
                                      float piece_size) {
    engine::GameObject& root = scene.create(name);
    auto& burst = root.add<ThrowBurst>();
    for (int i = 0; i < count; ++i) {
        engine::GameObject& piece = scene.create(std::string(name) + "Piece", {}, &root.transform());
        piece.transform().local_scale = {piece_size, piece_size, piece_size};
        piece.transform().local_euler = {static_cast<float>(i * 37), static_cast<float>(i * 53), 0};
        auto& mesh = piece.add<render::MeshRenderer>(render::Primitive::Box, color);
        mesh.lit = false;  // bright and flat, like sparks
        burst.pieces.push_back(&mesh);
    }
    return root;
}

void ThrowBurst::awake() {
    engine::Vec3 toward_camera;
    if (const render::Camera* camera = render::Camera::main())
        toward_camera = (camera->transform().position() - transform().position()).normalized();
    const int n = static_cast<int>(pieces.size());
    for (int i = 0; i < n; ++i) {
        // The weight below 1 keeps the sum from vanishing: a piece aimed straight away from the
        // camera gets -1 + 0.9 = -0.1, which can still be normalized. Normalizing last gives every
        // piece the same starting speed.
        velocities_.push_back((spread_direction(i, n) + toward_camera * 0.9f).normalized() * speed);
        sizes_.push_back(pieces[static_cast<std::size_t>(i)]->transform().local_scale);
    }
}

void ThrowBurst::update() {
    if (finished()) return;
    const float dt = engine::delta_time();
    age_ += dt;
    // Falls from 1 to 0 and drives both size and opacity. At half the lifetime it is 0.5, so the
    // scale is 0.35 + 0.325 = 0.675 of the original.
    const float left = std::max(0.0f, 1 - age_ / lifetime);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        engine::Transform& t = pieces[i]->transform();
        velocities_[i].y -= kGravity * dt;
        t.local_position += velocities_[i] * dt;
        t.local_euler += engine::Vec3{240, 170, 0} * dt;
        t.local_scale = sizes_[i] * (0.35f + 0.65f * left);
        pieces[i]->color.a = left;
        // Tested again because age_ has just advanced; this hides the pieces in the frame that
        // crosses the lifetime, and later frames return at the top.
        if (finished()) pieces[i]->object().set_active(false);
    }
}

}  // namespace games::throwing
