#pragma once

#include <vector>

#include "platform/engine/Math.h"

namespace render {

/// A triangle of a mesh: three corner indices and its outward normal (local space).
struct MeshTriangle {
    int a = 0, b = 0, c = 0;
    engine::Vec3 normal;
};

/// A low-poly triangle mesh in its local space, with texture coordinates per corner.
struct Mesh {
    std::vector<engine::Vec3> positions;
    std::vector<engine::Vec2> uvs;
    std::vector<MeshTriangle> triangles;

    /// Adds a triangle; its normal is the one given, or (when zero) the one pointing away
    /// from the mesh's origin, which suits the convex primitives below.
    void add_triangle(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c, engine::Vec2 ua, engine::Vec2 ub,
                      engine::Vec2 uc, engine::Vec3 normal = {});
};

/// The primitive shapes. Each fits the unit cube centred on the origin (size 1 along
/// every axis before the object's scale): a box, a sphere, a cylinder standing along y, a
/// triangular prism (triangle in x-y with its apex up, length along z), a plane lying in
/// x-z facing +y, and a quad standing in x-y facing -z (towards a camera looking along +z).
enum class Primitive { Box, Sphere, Cylinder, Prism, Plane, Quad };

/// The shared mesh of a primitive; lives for the whole run.
const Mesh& primitive_mesh(Primitive primitive);

}  // namespace render
