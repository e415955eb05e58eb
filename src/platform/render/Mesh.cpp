/*
 * Builds six low-poly shapes in local space and hands them out as shared constant meshes. The
 * makers push their corners through add_quad() and add_triangle(), which appends three fresh
 * vertices per triangle, so neighbouring faces share no corner and each keeps its own texture
 * coordinates and flat normal. Solids around the origin may leave the normal out; flat shapes
 * through the origin have to give one.
 */
#include "platform/render/Mesh.h"

#include <cmath>

namespace render {

using engine::Vec2;
using engine::Vec3;

void Mesh::add_triangle(Vec3 a, Vec3 b, Vec3 c, Vec2 ua, Vec2 ub, Vec2 uc, Vec3 normal) {
    if (normal == Vec3{}) {
        normal = cross(b - a, c - a).normalized();
        // The corner order decides the sign of the cross product, so the normal is turned to agree
        // with the direction from the origin to the centroid. The box front's first triangle
        // yields (0, 0, 1) with its centroid at z = -0.5, hence (0, 0, -1). A face through the
        // origin gives a dot of zero and would keep its corners' sign.
        if (dot(normal, (a + b + c) * (1.0f / 3)) < 0) normal = -normal;
    }
    const int first = static_cast<int>(positions.size());
    positions.insert(positions.end(), {a, b, c});
    uvs.insert(uvs.end(), {ua, ub, uc});
    triangles.push_back({first, first + 1, first + 2, normal});
}

namespace {

constexpr float kPi = 3.14159265358979f;

// Two triangles for the quad a-b-c-d (in order around its edge).
void add_quad(Mesh& mesh, Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 normal = {}) {
    // v grows downward, so a takes the texture's lower left and c its upper right; both triangles
    // share the diagonal a-c.
    mesh.add_triangle(a, b, c, {0, 1}, {1, 1}, {1, 0}, normal);
    mesh.add_triangle(a, c, d, {0, 1}, {1, 0}, {0, 0}, normal);
}

Mesh make_box() {
    Mesh m;
    const float h = 0.5f;
    add_quad(m, {-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h});  // front (-z)
    add_quad(m, {h, -h, h}, {-h, -h, h}, {-h, h, h}, {h, h, h});      // back
    add_quad(m, {-h, -h, h}, {-h, -h, -h}, {-h, h, -h}, {-h, h, h});  // left
    add_quad(m, {h, -h, -h}, {h, -h, h}, {h, h, h}, {h, h, -h});      // right
    add_quad(m, {-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h});      // top
    add_quad(m, {-h, -h, h}, {h, -h, h}, {h, -h, -h}, {-h, -h, -h});  // bottom
    return m;
}

Mesh make_sphere() {
    Mesh m;
    const int slices = 14, stacks = 8;
    auto point = [&](int i, int j) {
        const float theta = 2 * kPi * i / slices, phi = kPi * j / stacks;
        return Vec3{0.5f * std::sin(phi) * std::cos(theta), 0.5f * std::cos(phi),
                    0.5f * std::sin(phi) * std::sin(theta)};
    };
    auto uv = [&](int i, int j) { return Vec2{float(i) / slices, float(j) / stacks}; };
    for (int j = 0; j < stacks; ++j)
        for (int i = 0; i < slices; ++i) {
            const Vec3 a = point(i, j), b = point(i + 1, j), c = point(i + 1, j + 1), d = point(i, j + 1);
            // At the poles one edge of the cell shrinks to a point, so the top row drops a-b-c and
            // the bottom row a-c-d: they would have no area to take a normal from.
            if (j > 0) m.add_triangle(a, b, c, uv(i, j), uv(i + 1, j), uv(i + 1, j + 1));
            if (j < stacks - 1) m.add_triangle(a, c, d, uv(i, j), uv(i + 1, j + 1), uv(i, j + 1));
        }
    return m;
}

Mesh make_cylinder() {
    Mesh m;
    const int sides = 16;
    const Vec3 top{0, 0.5f, 0}, bottom{0, -0.5f, 0};
    for (int i = 0; i < sides; ++i) {
        const float t0 = 2 * kPi * i / sides, t1 = 2 * kPi * (i + 1) / sides;
        const Vec3 a{0.5f * std::cos(t0), -0.5f, 0.5f * std::sin(t0)},
            b{0.5f * std::cos(t1), -0.5f, 0.5f * std::sin(t1)};
        const Vec3 c{b.x, 0.5f, b.z}, d{a.x, 0.5f, a.z};
        // The direction at mid-angle is square to the flat side: side 0 spans 0 to 22.5 degrees
        // and faces 11.25.
        const Vec3 side_normal = Vec3{std::cos((t0 + t1) / 2), 0, std::sin((t0 + t1) / 2)};
        add_quad(m, a, b, c, d, side_normal);
        m.add_triangle(top, d, c, {0.5f, 0.5f}, {0, 0}, {1, 0}, {0, 1, 0});
        m.add_triangle(bottom, b, a, {0.5f, 0.5f}, {1, 1}, {0, 1}, {0, -1, 0});
    }
    return m;
}

Mesh make_prism() {
    Mesh m;
    const float h = 0.5f;
    const Vec3 l0{-h, -h, -h}, r0{h, -h, -h}, t0{0, h, -h}, l1{-h, -h, h}, r1{h, -h, h}, t1{0, h, h};
    m.add_triangle(l0, r0, t0, {0, 1}, {1, 1}, {0.5f, 0}, {0, 0, -1});
    m.add_triangle(r1, l1, t1, {0, 1}, {1, 1}, {0.5f, 0}, {0, 0, 1});
    // The slope runs (0.5, 1) from base corner to apex, and (-2, 1) is perpendicular to it: -1 + 1
    // = 0.
    add_quad(m, l1, l0, t0, t1, Vec3{-2, 1, 0}.normalized());
    add_quad(m, r0, r1, t1, t0, Vec3{2, 1, 0}.normalized());
    add_quad(m, l1, r1, r0, l0, {0, -1, 0});
    return m;
}

Mesh make_plane() {
    Mesh m;
    add_quad(m, {-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, 1, 0});
    return m;
}

Mesh make_quad() {
    Mesh m;
    add_quad(m, {-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}, {0, 0, -1});
    return m;
}

}  // namespace

const Mesh& primitive_mesh(Primitive primitive) {
    // All six are built on the first call, whichever is asked for.
    static const Mesh box = make_box(), sphere = make_sphere(), cylinder = make_cylinder(),
                      prism = make_prism(), plane = make_plane(), quad = make_quad();
    switch (primitive) {
        case Primitive::Box:
            return box;
        case Primitive::Sphere:
            return sphere;
        case Primitive::Cylinder:
            return cylinder;
        case Primitive::Prism:
            return prism;
        case Primitive::Plane:
            return plane;
        case Primitive::Quad:
            return quad;
    }
    return box;
}

}  // namespace render
