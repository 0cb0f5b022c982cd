#pragma once
// The 4×4 float matrix of GLKit and the operations the screens use: product, inverse,
// axis-angle rotation and matrix × vector. Column-major, as glMultMatrixf reads it: element
// (row r, column c) is m[4·c + r].

#include <array>
#include <cstddef>

namespace pf {

struct Vector3 {
    float x = 0, y = 0, z = 0;
};

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
};

struct Matrix4 {
    std::array<float, 16> m{};

    static Matrix4 identity();
    static Matrix4 fromColumnMajor(const float* values);
    // The right-handed rotation of `radians` about the axis (x, y, z), which is made unit
    // length; a zero axis gives the identity.
    static Matrix4 makeRotation(float radians, float x, float y, float z);

    float at(int row, int column) const { return m[static_cast<std::size_t>(4 * column + row)]; }
    float& at(int row, int column) { return m[static_cast<std::size_t>(4 * column + row)]; }

    // this × other
    Matrix4 operator*(const Matrix4& other) const;
    // The inverse; the identity, with *invertible false, for a singular matrix.
    Matrix4 inverted(bool* invertible = nullptr) const;
    Vector4 multiplyVector4(const Vector4& vector) const;
    // The direction (x, y, z, 0) multiplied, as GLKMatrix4MultiplyVector3.
    Vector3 multiplyVector3(const Vector3& vector) const;

    bool operator==(const Matrix4&) const = default;
};

}  // namespace pf
