// The GLKit-like matrix operations: column-major layout, product, inverse, rotation, vectors.
#include "platform/gl/Matrix4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace pf {
namespace {

// Compares element by element, since rounding in float products rules out exact equality.
void expectNear(const Matrix4& a, const Matrix4& b, float tolerance = 1e-5f) {
    for (size_t i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

TEST(Matrix4Test, ElementsAreColumnMajor) {
    Matrix4 matrix;
    // The arguments are row, then column: row 1 of column 3 is element 3 * 4 + 1 = 13.
    matrix.at(1, 3) = 7;  // a translation in y
    EXPECT_EQ(matrix.m[13], 7);
    const Vector4 moved = (Matrix4::identity() * matrix).multiplyVector4({0, 0, 0, 1});
    EXPECT_EQ(moved.y, 7);
}

TEST(Matrix4Test, RotationIsRightHandedAboutItsAxis) {
    const float quarter = static_cast<float>(std::numbers::pi / 2);
    // The axis has length 2 on purpose: it must be normalised, or the turned vector would not keep
    // its length of 1.
    const Vector3 y = Matrix4::makeRotation(quarter, 0, 0, 2).multiplyVector3({1, 0, 0});
    EXPECT_NEAR(y.x, 0, 1e-6);
    EXPECT_NEAR(y.y, 1, 1e-6);
    const Vector3 z = Matrix4::makeRotation(quarter, 1, 0, 0).multiplyVector3({0, 1, 0});
    EXPECT_NEAR(z.z, 1, 1e-6);
    EXPECT_EQ(Matrix4::makeRotation(1, 0, 0, 0), Matrix4::identity()) << "no axis, no turn";
}

TEST(Matrix4Test, InverseUndoesAProductOfRotationAndTranslation) {
    Matrix4 move = Matrix4::identity();
    move.at(0, 3) = 2;
    move.at(2, 3) = -4;
    const Matrix4 matrix = move * Matrix4::makeRotation(0.7f, 1, 2, 3);
    // Starts at the opposite of the expected answer, so the check passes only if inverted() writes
    // the flag. The singular case below does the same with true.
    bool invertible = false;
    expectNear(matrix.inverted(&invertible) * matrix, Matrix4::identity());
    EXPECT_TRUE(invertible);
}

TEST(Matrix4Test, ASingularMatrixHasNoInverse) {
    bool invertible = true;
    // A default matrix is singular, and the result then falls back to the identity, so callers
    // must read the flag to tell the cases apart.
    EXPECT_EQ(Matrix4().inverted(&invertible), Matrix4::identity());
    EXPECT_FALSE(invertible);
}

TEST(Matrix4Test, ProductOrderAppliesTheRightFactorFirst) {
    Matrix4 move = Matrix4::identity();
    move.at(0, 3) = 1;
    const Matrix4 turn = Matrix4::makeRotation(static_cast<float>(std::numbers::pi), 0, 0, 1);
    const Vector4 p = (move * turn).multiplyVector4({1, 0, 0, 1});
    EXPECT_NEAR(p.x, 0, 1e-6) << "turned to -1, then moved by +1";
    // Here the move comes first: 1 + 1 = 2, which the half turn takes to -2.
    const Vector4 q = (turn * move).multiplyVector4({1, 0, 0, 1});
    EXPECT_NEAR(q.x, -2, 1e-6);
}

}  // namespace
}  // namespace pf
