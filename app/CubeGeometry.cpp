/*
 * Supplies the numbers for drawing the cube: corner positions, texture coordinates, the starting
 * rotation and the view frustum. Positions and coordinates are written in the same order, quad by
 * quad and corner by corner, so one index means the same corner in both arrays. The functions keep
 * no state and make no GL calls.
 */
#include "app/CubeGeometry.h"

#include <algorithm>

namespace qv {

namespace {

// Fixes the horizontal field of view at 60 degrees, 30 to each side.
constexpr float kNearHalfWidth = 0.057735026f;  // tan(30°) × near
constexpr float kNear = 0.1f;
constexpr float kFar = 1000.0f;

// Faces 0–5 (front, top, back, bottom, left, right) and the overlays 6–11; the background
// (12) is filled apart, its depth coming from the configuration.
constexpr float kCubeVertices[12][4][3] = {
    {{-1, 1, 1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}},
    {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},
    {{1, 1, -1}, {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}},
    {{-1, -1, 1}, {1, -1, 1}, {1, -1, -1}, {-1, -1, -1}},
    {{-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}, {-1, -1, -1}},
    {{1, 1, 1}, {1, 1, -1}, {1, -1, -1}, {1, -1, 1}},
    {{-0.8f, 0.8f, 1.4f}, {-0.8f, -0.8f, 1.4f}, {0.8f, -0.8f, 1.4f}, {0.8f, 0.8f, 1.4f}},
    {{-0.8f, 1.4f, -0.8f}, {-0.8f, 1.4f, 0.8f}, {0.8f, 1.4f, 0.8f}, {0.8f, 1.4f, -0.8f}},
    {{0.8f, 0.8f, -1.4f}, {0.8f, -0.8f, -1.4f}, {-0.8f, -0.8f, -1.4f}, {-0.8f, 0.8f, -1.4f}},
    {{-0.8f, -1.4f, 0.8f}, {0.8f, -1.4f, 0.8f}, {0.8f, -1.4f, -0.8f}, {-0.8f, -1.4f, -0.8f}},
    {{-1.4f, 0.8f, -0.8f}, {-1.4f, 0.8f, 0.8f}, {-1.4f, -0.8f, 0.8f}, {-1.4f, -0.8f, -0.8f}},
    {{1.4f, 0.8f, 0.8f}, {1.4f, 0.8f, -0.8f}, {1.4f, -0.8f, -0.8f}, {1.4f, -0.8f, 0.8f}},
};

// Each pair belongs to the vertex at the same place in its quad, so reordering a quad's corners in
// kCubeVertices needs the same change here.
constexpr int16_t kFaceCoordinates[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
constexpr int16_t kRightFaceCoordinates[4][2] = {{1, 0}, {0, 0}, {0, 1}, {1, 1}};
constexpr int16_t kBackgroundCoordinates[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

// rightX4 for firstFace 0–5, column-major.
constexpr float kFirstFaceRotations[6][16] = {
    {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
    {-1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1},
    {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1},
    {0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1},
    {0, 0, 1, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1},
};

}  // namespace

// Writes 12 quads × 4 corners × 3 floats = 144 values, then 12 more for the background. The copies
// do not check the end, so the array must hold all 156.
void CubeGeometry::fillVertices(Vertices& vertices, float backgroundDepth) {
    auto out = vertices.begin();
    for (const auto& quad : kCubeVertices) {
        for (const auto& vertex : quad) out = std::copy(vertex, vertex + 3, out);
    }
    const float background[4][3] = {{-6, 9, backgroundDepth}, {-6, -9, backgroundDepth}, {6, -9, backgroundDepth},
                                    {6, 9, backgroundDepth}};
    for (const auto& vertex : background) out = std::copy(vertex, vertex + 3, out);
}

void CubeGeometry::fillTextureCoordinates(TextureCoordinates& coordinates) {
    auto out = coordinates.begin();
    for (int quad = 0; quad < kQuadCount; ++quad) {
        // An overlay takes the coordinates of the face below it: quad 11 counts as face 5 and gets
        // the right face's table. The background has its own table, tested first.
        const int face = quad < kOverlayBase ? quad : quad - kOverlayBase;
        const auto& table = quad == kBackgroundQuad ? kBackgroundCoordinates
                            : face == 5             ? kRightFaceCoordinates
                                                    : kFaceCoordinates;
        for (const auto& pair : table) out = std::copy(pair, pair + 2, out);
    }
}

// Each matrix turns the chosen face's outward direction to +z. For face 1, the top, the second
// column is (0, 0, 1), so +y becomes +z. Numbers outside the faces give the identity, which keeps
// them from indexing past the table.
pf::Matrix4 CubeGeometry::rotationForFirstFace(int64_t firstFace) {
    if (firstFace < 0 || firstFace >= kFaceCount) return pf::Matrix4::identity();
    return pf::Matrix4::fromColumnMajor(kFirstFaceRotations[firstFace]);
}

// The width of the view is fixed and the height follows the aspect: 320 × 480 gives 0.667 and a
// half height of 0.0577 / 0.667 = 0.0866. Both sizes must be above zero.
CubeGeometry::Frustum CubeGeometry::frustum(double width, double height) {
    const float aspect = static_cast<float>(width / height);
    return Frustum{-kNearHalfWidth, kNearHalfWidth, -kNearHalfWidth / aspect, kNearHalfWidth / aspect, kNear, kFar};
}

}  // namespace qv
