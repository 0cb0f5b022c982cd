/*
 * Builds, multiplies and inverts 4 × 4 matrices and applies them to column vectors. Elements are
 * stored as float, but products and eliminations are worked out in double and rounded at the end,
 * which keeps error from building up inside one operation. The methods return new values and leave
 * their operands as they were.
 */
#include "platform/gl/Matrix4.h"

#include <cmath>

namespace pf {

Matrix4 Matrix4::identity() {
    Matrix4 result;
    for (int i = 0; i < 4; ++i) result.at(i, i) = 1;
    return result;
}

// Copies 16 values in the order given, so the caller's array must hold at least that many.
Matrix4 Matrix4::fromColumnMajor(const float* values) {
    Matrix4 result;
    for (size_t i = 0; i < 16; ++i) result.m[i] = values[i];
    return result;
}

// Uses the axis-angle formula, with the axis scaled to length 1 first so that only its direction
// matters. A quarter turn about z has c = 0, s = 1 and k = 1, so at(0, 1) is -1 and at(1, 0) is 1,
// which takes (1, 0, 0) to (0, 1, 0), up to rounding.
Matrix4 Matrix4::makeRotation(float radians, float x, float y, float z) {
    const double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    // An axis of length zero has no direction and would divide by zero below.
    if (length == 0) return identity();
    const double n[3] = {x / length, y / length, z / length};
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double k = 1 - c;
    Matrix4 r = identity();
    for (int i = 0; i < 3; ++i) r.at(i, i) = static_cast<float>(c + k * n[i] * n[i]);
    r.at(0, 1) = static_cast<float>(k * n[0] * n[1] - s * n[2]);
    r.at(1, 0) = static_cast<float>(k * n[0] * n[1] + s * n[2]);
    r.at(0, 2) = static_cast<float>(k * n[0] * n[2] + s * n[1]);
    r.at(2, 0) = static_cast<float>(k * n[0] * n[2] - s * n[1]);
    r.at(1, 2) = static_cast<float>(k * n[1] * n[2] - s * n[0]);
    r.at(2, 1) = static_cast<float>(k * n[1] * n[2] + s * n[0]);
    return r;
}

// Applied to a column vector, the product acts as `other` first and this matrix second.
Matrix4 Matrix4::operator*(const Matrix4& other) const {
    Matrix4 result;
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            double sum = 0;
            for (int k = 0; k < 4; ++k) sum += double(at(row, k)) * other.at(k, column);
            result.at(row, column) = static_cast<float>(sum);
        }
    }
    return result;
}

Matrix4 Matrix4::inverted(bool* invertible) const {
    // Gauss-Jordan elimination with partial pivoting, in double.
    double a[4][8];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            a[r][c] = at(r, c);
            // The right half starts as the identity; the row steps that turn the left half into
            // the identity turn this half into the inverse.
            a[r][c + 4] = r == c ? 1 : 0;
        }
    }
    for (int column = 0; column < 4; ++column) {
        // The largest remaining value in the column becomes the pivot, which avoids dividing by
        // zero or by a needlessly small number.
        int pivot = column;
        for (int r = column + 1; r < 4; ++r) {
            if (std::fabs(a[r][column]) > std::fabs(a[pivot][column])) pivot = r;
        }
        // Without a usable pivot the matrix counts as singular; the caller gets the identity and
        // can tell it from a real inverse only through `invertible`.
        if (std::fabs(a[pivot][column]) < 1e-12) {
            if (invertible) *invertible = false;
            return identity();
        }
        if (pivot != column) {
            for (int c = 0; c < 8; ++c) std::swap(a[pivot][c], a[column][c]);
        }
        // Copied first, because the loop overwrites this very element; `factor` below is held for
        // the same reason.
        const double scale = a[column][column];
        for (int c = 0; c < 8; ++c) a[column][c] /= scale;
        for (int r = 0; r < 4; ++r) {
            if (r == column) continue;
            const double factor = a[r][column];
            for (int c = 0; c < 8; ++c) a[r][c] -= factor * a[column][c];
        }
    }
    Matrix4 result;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) result.at(r, c) = static_cast<float>(a[r][c + 4]);
    }
    if (invertible) *invertible = true;
    return result;
}

Vector4 Matrix4::multiplyVector4(const Vector4& v) const {
    const double in[4] = {v.x, v.y, v.z, v.w};
    double out[4] = {0, 0, 0, 0};
    for (int row = 0; row < 4; ++row) {
        for (int k = 0; k < 4; ++k) out[row] += double(at(row, k)) * in[k];
    }
    return Vector4{static_cast<float>(out[0]), static_cast<float>(out[1]), static_cast<float>(out[2]),
                   static_cast<float>(out[3])};
}

Vector3 Matrix4::multiplyVector3(const Vector3& v) const {
    // With w = 0 the translation column adds nothing, so this suits directions, not positions. The
    // resulting w is dropped without a divide.
    const Vector4 result = multiplyVector4(Vector4{v.x, v.y, v.z, 0});
    return Vector3{result.x, result.y, result.z};
}

}  // namespace pf
