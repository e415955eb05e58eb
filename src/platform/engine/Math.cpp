/*
 * Multiplies and transposes 3x3 matrices and builds rotations from Euler angles; the transpose of
 * such a rotation is also its inverse, so a caller can undo one cheaply.
 */
#include "platform/engine/Math.h"

namespace engine {

Mat3 operator*(const Mat3& a, const Mat3& b) {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j];
    return r;
}

Mat3 Mat3::transposed() const {
    Mat3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r.m[i][j] = m[j][i];
    return r;
}

Mat3 Mat3::from_euler_degrees(Vec3 e) {
    const float x = e.x * kDegToRad, y = e.y * kDegToRad, z = e.z * kDegToRad;
    Mat3 rx, ry, rz;
    // Each matrix starts as the identity, so four entries per axis are enough; z = 90 turns (1, 0,
    // 0) into (0, 1, 0).
    rx.m[1][1] = std::cos(x);
    rx.m[1][2] = -std::sin(x);
    rx.m[2][1] = std::sin(x);
    rx.m[2][2] = std::cos(x);
    ry.m[0][0] = std::cos(y);
    ry.m[0][2] = std::sin(y);
    ry.m[2][0] = -std::sin(y);
    ry.m[2][2] = std::cos(y);
    rz.m[0][0] = std::cos(z);
    rz.m[0][1] = -std::sin(z);
    rz.m[1][0] = std::sin(z);
    rz.m[1][1] = std::cos(z);
    // Applied to a vector: first z, then x, then y.
    return ry * rx * rz;
}

}  // namespace engine
