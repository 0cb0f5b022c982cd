#include "app/CubeMenuPicture.h"

#include "app/CubeFaceTextures.h"
#include "app/CubeGeometry.h"

#include "platform/graphics/GraphicsContext.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace qv {

namespace {

// GL's colour for the faces, their overlays and the background (texture × colour).
constexpr float kTintRed = 0.9f;
constexpr float kTintGreen = 0.9f;

pf::Vector4 eyeCoordinates(const CubeMenuPicture::Scene& scene, int quad, const pf::Vector4& model) {
    if (quad == CubeGeometry::kBackgroundQuad) return model;
    const pf::Vector4 turned = scene.turn.multiplyVector4(model);
    return {turned.x, turned.y, turned.z + scene.zoomRate, 1};
}

// The affine map of texture coordinates (s right, t down the image) onto the view, from three
// points given in both.
pf::AffineTransform textureToView(const std::array<pf::Point, 3>& view, const std::array<pf::Point, 3>& texture) {
    const double s0 = texture[0].x, t0 = texture[0].y;
    const double s1 = texture[1].x - s0, t1 = texture[1].y - t0;
    const double s2 = texture[2].x - s0, t2 = texture[2].y - t0;
    const double determinant = s1 * t2 - s2 * t1;
    if (std::fabs(determinant) < 1e-12) return {0, 0, 0, 0, view[0].x, view[0].y};
    const double x1 = view[1].x - view[0].x, y1 = view[1].y - view[0].y;
    const double x2 = view[2].x - view[0].x, y2 = view[2].y - view[0].y;
    // [x1 x2; y1 y2] = [a c; b d] × [s1 s2; t1 t2]
    const double a = (x1 * t2 - x2 * t1) / determinant;
    const double c = (x2 * s1 - x1 * s2) / determinant;
    const double b = (y1 * t2 - y2 * t1) / determinant;
    const double d = (y2 * s1 - y1 * s2) / determinant;
    return {a, b, c, d, view[0].x - a * s0 - c * t0, view[0].y - b * s0 - d * t0};
}

// One corner of a quad, the model point and its texture coordinates.
struct Corner {
    pf::Vector4 model;
    pf::Point texture;
};

Corner cornerOf(const CubeGeometry::Vertices& vertices, const CubeGeometry::TextureCoordinates& coordinates, int quad,
                int corner) {
    const size_t at = static_cast<size_t>(quad) * 4 + static_cast<size_t>(corner);
    return {{vertices[at * 3], vertices[at * 3 + 1], vertices[at * 3 + 2], 1},
            {static_cast<double>(coordinates[at * 2]), static_cast<double>(coordinates[at * 2 + 1])}};
}

// The point `along` of the way from corner 0 towards corner `first`, and `across` towards corner
// `second` (the quads are rectangles).
Corner between(const std::array<Corner, 4>& corners, int first, double along, int second, double across) {
    auto mix = [&](float origin, float towardsFirst, float towardsSecond) {
        return static_cast<float>(origin + along * (towardsFirst - origin) + across * (towardsSecond - origin));
    };
    const Corner& o = corners[0];
    const Corner& f = corners[static_cast<size_t>(first)];
    const Corner& g = corners[static_cast<size_t>(second)];
    return {{mix(o.model.x, f.model.x, g.model.x), mix(o.model.y, f.model.y, g.model.y), mix(o.model.z, f.model.z, g.model.z), 1},
            {o.texture.x + along * (f.texture.x - o.texture.x) + across * (g.texture.x - o.texture.x),
             o.texture.y + along * (f.texture.y - o.texture.y) + across * (g.texture.y - o.texture.y)}};
}

// A quad in the view, as GL puts its texture: parallel to the screen the projection is affine
// and one map draws it; a quad standing out of a side face runs in depth, and perspective is
// affine only along lines of equal depth, so it is drawn in thin slices across its depth.
void drawQuad(pf::GraphicsContext& context, const CubeMenuPicture::Scene& scene, int quad, const char* imageName,
              const CubeGeometry::Vertices& vertices, const CubeGeometry::TextureCoordinates& coordinates) {
    if (!imageName) return;
    const pf::Image image = pf::Image::named(imageName);
    if (image.isNull()) return;
    std::array<Corner, 4> corners;
    for (int corner = 0; corner < 4; ++corner) corners[static_cast<size_t>(corner)] = cornerOf(vertices, coordinates, quad, corner);
    auto depth = [&](const Corner& corner) { return CubeMenuPicture::eyeDepth(scene, quad, corner.model); };
    const double depthAlongFirst = std::fabs(depth(corners[1]) - depth(corners[0]));
    const double depthAlongSecond = std::fabs(depth(corners[3]) - depth(corners[0]));
    const bool slanted = std::max(depthAlongFirst, depthAlongSecond) > 1e-4;
    // Slices run across the edge that goes deepest.
    const int deep = depthAlongFirst >= depthAlongSecond ? 1 : 3;
    const int flat = deep == 1 ? 3 : 1;
    constexpr int kSlices = 24;
    const int slices = slanted ? kSlices : 1;
    for (int slice = 0; slice < slices; ++slice) {
        const double from = static_cast<double>(slice) / slices;
        const double to = static_cast<double>(slice + 1) / slices;
        const Corner near0 = between(corners, deep, from, flat, 0);
        const Corner far0 = between(corners, deep, to, flat, 0);
        const Corner near1 = between(corners, deep, from, flat, 1);
        auto view = [&](const Corner& corner) { return CubeMenuPicture::projectedPoint(scene, quad, corner.model); };
        context.saveGState();
        if (slanted) {
            // A sliver more than the slice, so that neighbours meet without a seam.
            const double past = std::min(1.0, to + 0.3 / slices);
            context.beginPath();
            context.moveTo(view(near0));
            context.lineTo(view(between(corners, deep, past, flat, 0)));
            context.lineTo(view(between(corners, deep, past, flat, 1)));
            context.lineTo(view(near1));
            context.closePath();
            context.clip();
        }
        context.concatCTM(textureToView({view(near0), view(far0), view(near1)},
                                        {near0.texture, far0.texture, near1.texture}));
        context.drawImage(image, pf::Rect(0, 0, 1, 1));
        context.restoreGState();
    }
}

// Faces 0–5 are front, top, back, bottom, left, right.
int oppositeFace(int face) {
    static constexpr int kOpposite[CubeGeometry::kFaceCount] = {2, 3, 0, 1, 5, 4};
    return kOpposite[face];
}

// Red and green times GL's tint, premultiplied as they are.
pf::Image tinted(const pf::Image& picture) {
    const int width = picture.pixelWidth();
    const int height = picture.pixelHeight();
    std::vector<uint8_t> pixels(static_cast<size_t>(picture.bytesPerRow()) * static_cast<size_t>(height));
    std::memcpy(pixels.data(), picture.bitmapData(), pixels.size());
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(picture.bytesPerRow()));
        for (int x = 0; x < width; ++x) {
            const uint32_t argb = row[x];
            const auto red = static_cast<uint32_t>(std::lround(static_cast<float>((argb >> 16) & 0xFF) * kTintRed));
            const auto green = static_cast<uint32_t>(std::lround(static_cast<float>((argb >> 8) & 0xFF) * kTintGreen));
            row[x] = (argb & 0xFF0000FFu) | (red << 16) | (green << 8);
        }
    }
    return pf::Image::fromARGB32(width, height, picture.bytesPerRow(), pixels.data(), picture.scale());
}

}  // namespace

double CubeMenuPicture::eyeDepth(const Scene& scene, int quad, const pf::Vector4& model) {
    return -eyeCoordinates(scene, quad, model).z;
}

pf::Point CubeMenuPicture::projectedPoint(const Scene& scene, int quad, const pf::Vector4& model) {
    const CubeGeometry::Frustum f = CubeGeometry::frustum(scene.projectionSize.width, scene.projectionSize.height);
    const pf::Vector4 eye = eyeCoordinates(scene, quad, model);
    const double depth = -eye.z;
    const double x = 2 * f.zNear / (f.right - f.left) * eye.x / depth;
    const double y = 2 * f.zNear / (f.top - f.bottom) * eye.y / depth;
    return {(x + 1) / 2 * scene.viewSize.width, (1 - y) / 2 * scene.viewSize.height};
}

std::array<pf::Point, 4> CubeMenuPicture::projectedQuad(const Scene& scene, int quad) {
    CubeGeometry::Vertices vertices;
    CubeGeometry::fillVertices(vertices, scene.backgroundDepth);
    std::array<pf::Point, 4> corners;
    for (size_t corner = 0; corner < corners.size(); ++corner) {
        const float* v = &vertices[(static_cast<size_t>(quad) * 4 + corner) * 3];
        corners[corner] = projectedPoint(scene, quad, {v[0], v[1], v[2], 1});
    }
    return corners;
}

int CubeMenuPicture::frontFace(const pf::Matrix4& turn) {
    CubeGeometry::Vertices vertices;
    CubeGeometry::fillVertices(vertices, 0);
    for (int face = 0; face < CubeGeometry::kFaceCount; ++face) {
        bool facing = true;
        for (size_t corner = 0; corner < 4 && facing; ++corner) {
            const float* v = &vertices[(static_cast<size_t>(face) * 4 + corner) * 3];
            facing = std::fabs(turn.multiplyVector4({v[0], v[1], v[2], 1}).z - 1) < 1e-3f;
        }
        if (facing) return face;
    }
    return -1;
}

pf::Image CubeMenuPicture::draw(const Scene& scene) {
    if (scene.viewSize.width < 1 || scene.viewSize.height < 1) return {};
    CubeGeometry::Vertices vertices;
    CubeGeometry::fillVertices(vertices, scene.backgroundDepth);
    CubeGeometry::TextureCoordinates coordinates;
    CubeGeometry::fillTextureCoordinates(coordinates);
    pf::BitmapContext context(scene.viewSize, 1);
    if (!scene.backgroundIsAnImage) {
        context.setFillColor(pf::Color::black());
        context.fillRect(pf::Rect({0, 0}, scene.viewSize));
        drawQuad(context, scene, CubeGeometry::kBackgroundQuad, CubeFaceTextures::kBackgroundImage, vertices, coordinates);
    }
    const int front = frontFace(scene.turn);
    if (front >= 0) {
        // Farthest first: the overlays standing out of the side faces, then the face in front
        // (the side faces and the back lie wholly behind it), then its overlay.
        for (int face = 0; face < CubeGeometry::kFaceCount; ++face) {
            if (face == front || face == oppositeFace(front)) continue;
            drawQuad(context, scene, CubeGeometry::kOverlayBase + face, CubeFaceTextures::images(face).overlay, vertices,
                     coordinates);
        }
        const auto& images = CubeFaceTextures::images(front);
        drawQuad(context, scene, front, images.face, vertices, coordinates);
        drawQuad(context, scene, CubeGeometry::kOverlayBase + front, images.overlay, vertices, coordinates);
    }
    return tinted(context.takeImage());
}

}  // namespace qv
