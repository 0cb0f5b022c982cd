#pragma once
// The cube menu's fixed numbers: the 13 quads of every frame (six faces of half-edge 1 about
// the origin, their six overlays 0.4 further out, the background at the configured depth),
// their texture coordinates, the order faces are drawn in, the turn that shows a chosen first
// face, and the projection (a horizontal field of view of 60°).

#include "platform/gl/Matrix4.h"

#include <array>
#include <cstdint>

namespace qv {

class CubeGeometry {
public:
    CubeGeometry() = delete;

    static constexpr int kQuadCount = 13;
    static constexpr int kFaceCount = 6;
    static constexpr int kBackgroundQuad = 12;
    // Overlay of face k: quad (and texture slot) kOverlayBase + k.
    static constexpr int kOverlayBase = 6;
    // Faces, and their overlays, are drawn in this order.
    static constexpr std::array<int, kFaceCount> kDrawOrder = {0, 1, 2, 4, 5, 3};

    using Vertices = std::array<float, kQuadCount * 4 * 3>;
    using TextureCoordinates = std::array<int16_t, kQuadCount * 4 * 2>;

    // The vertex table, x y z a vertex, four vertices a quad; the background at depth `backgroundDepth`.
    static void fillVertices(Vertices& vertices, float backgroundDepth);
    static void fillTextureCoordinates(TextureCoordinates& coordinates);

    // The rotation that turns face `firstFace` (0–5) towards the user; any other value: identity.
    static pf::Matrix4 rotationForFirstFace(int64_t firstFace);

    struct Frustum {
        float left, right, bottom, top, zNear, zFar;
    };
    // For a view `width` × `height` points.
    static Frustum frustum(double width, double height);
};

}  // namespace qv
