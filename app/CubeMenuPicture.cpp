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

pf::Vector4 eyeCoordinates(const CubeMenuPicture::Scene& scene, int quad, const float* vertex) {
    const pf::Vector4 model{vertex[0], vertex[1], vertex[2], 1};
    if (quad == CubeGeometry::kBackgroundQuad) return model;
    const pf::Vector4 turned = scene.turn.multiplyVector4(model);
    return {turned.x, turned.y, turned.z + scene.zoomRate, 1};
}

// The affine map of the unit square of texture coordinates (s right, t down the image) onto
// the projected quad, from three of its corners.
pf::AffineTransform textureToView(const std::array<pf::Point, 4>& corners, const int16_t* coordinates) {
    const double s0 = coordinates[0], t0 = coordinates[1];
    const double s1 = coordinates[2] - s0, t1 = coordinates[3] - t0;
    const double s2 = coordinates[4] - s0, t2 = coordinates[5] - t0;
    const double determinant = s1 * t2 - s2 * t1;
    if (std::fabs(determinant) < 1e-9) return {0, 0, 0, 0, corners[0].x, corners[0].y};
    const double x1 = corners[1].x - corners[0].x, y1 = corners[1].y - corners[0].y;
    const double x2 = corners[2].x - corners[0].x, y2 = corners[2].y - corners[0].y;
    // [x1 x2; y1 y2] = [a c; b d] × [s1 s2; t1 t2]
    const double a = (x1 * t2 - x2 * t1) / determinant;
    const double c = (x2 * s1 - x1 * s2) / determinant;
    const double b = (y1 * t2 - y2 * t1) / determinant;
    const double d = (y2 * s1 - y1 * s2) / determinant;
    return {a, b, c, d, corners[0].x - a * s0 - c * t0, corners[0].y - b * s0 - d * t0};
}

void drawQuad(pf::GraphicsContext& context, const CubeMenuPicture::Scene& scene, int quad, const char* imageName,
              const CubeGeometry::TextureCoordinates& coordinates) {
    if (!imageName) return;
    const pf::Image image = pf::Image::named(imageName);
    if (image.isNull()) return;
    context.saveGState();
    context.concatCTM(textureToView(CubeMenuPicture::projectedQuad(scene, quad), &coordinates[static_cast<size_t>(quad) * 8]));
    context.drawImage(image, pf::Rect(0, 0, 1, 1));
    context.restoreGState();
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

std::array<pf::Point, 4> CubeMenuPicture::projectedQuad(const Scene& scene, int quad) {
    CubeGeometry::Vertices vertices;
    CubeGeometry::fillVertices(vertices, scene.backgroundDepth);
    const CubeGeometry::Frustum f = CubeGeometry::frustum(scene.projectionSize.width, scene.projectionSize.height);
    std::array<pf::Point, 4> corners;
    for (size_t corner = 0; corner < corners.size(); ++corner) {
        const pf::Vector4 eye = eyeCoordinates(scene, quad, &vertices[(static_cast<size_t>(quad) * 4 + corner) * 3]);
        const double depth = -eye.z;
        const double x = 2 * f.zNear / (f.right - f.left) * eye.x / depth;
        const double y = 2 * f.zNear / (f.top - f.bottom) * eye.y / depth;
        corners[corner] = {(x + 1) / 2 * scene.viewSize.width, (1 - y) / 2 * scene.viewSize.height};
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
    CubeGeometry::TextureCoordinates coordinates;
    CubeGeometry::fillTextureCoordinates(coordinates);
    pf::BitmapContext context(scene.viewSize, 1);
    if (!scene.backgroundIsAnImage) {
        context.setFillColor(pf::Color::black());
        context.fillRect(pf::Rect({0, 0}, scene.viewSize));
        drawQuad(context, scene, CubeGeometry::kBackgroundQuad, CubeFaceTextures::kBackgroundImage, coordinates);
    }
    const int face = frontFace(scene.turn);
    if (face >= 0) {
        const auto& images = CubeFaceTextures::images(face);
        drawQuad(context, scene, face, images.face, coordinates);
        drawQuad(context, scene, CubeGeometry::kOverlayBase + face, images.overlay, coordinates);
    }
    return tinted(context.image());
}

}  // namespace qv
