#pragma once
// The cube menu's first frame drawn without GL, with Cairo: the background, the face turned to
// the user and the overlay floating above it, each laid where the cube's projection puts it,
// tinted as GL tints them, and the overlays standing out of the side faces. The menu shows it
// while its GL context is still being made; the first frame GL draws replaces it. The side
// faces and the back, wholly behind the front face, are left out.

#include "platform/gl/Matrix4.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

#include <array>

namespace qv {

class CubeMenuPicture {
public:
    CubeMenuPicture() = delete;

    struct Scene {
        pf::Size viewSize;        // the view in points, one frame-buffer pixel a point
        pf::Size projectionSize;  // the size the projection was made for
        pf::Matrix4 turn = pf::Matrix4::identity();
        float zoomRate = 0;
        float backgroundDepth = 0;
        bool backgroundIsAnImage = false;  // then no background quad, and a transparent clear
    };

    static pf::Image draw(const Scene& scene);

    // Where quad `quad` (CubeGeometry's numbering) lands in the view: its four corners in
    // points from the top left. The background quad is not turned with the cube.
    static std::array<pf::Point, 4> projectedQuad(const Scene& scene, int quad);
    // A point of quad `quad` in the view, and its distance in front of the eye.
    static pf::Point projectedPoint(const Scene& scene, int quad, const pf::Vector4& model);
    static double eyeDepth(const Scene& scene, int quad, const pf::Vector4& model);
    // The face (0–5) turned to the user, or −1 when no face faces the viewer squarely.
    static int frontFace(const pf::Matrix4& turn);
};

}  // namespace qv
