#pragma once
// JPEG fixtures for metadata tests: EXIF written straight through exiv2 (as another tool would),
// and the compressed picture that metadata writes must leave alone.

#include "platform/foundation/Types.h"
#include "platform/graphics/GraphicsContext.h"

#include <exiv2/exiv2.hpp>

#include <functional>

namespace qvtest {

// The compressed picture: from the start-of-scan marker to the end.
inline pf::Bytes scanData(const pf::Bytes& jpeg) {
    for (size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDA) return pf::Bytes(jpeg.begin() + static_cast<long>(i), jpeg.end());
    return {};
}

// A small opaque JPEG with a coloured rectangle and no metadata.
inline pf::Bytes plainJpeg(pf::Size size = {24, 16}) {
    pf::BitmapContext context(size, 1, true);
    context.setFillColor(pf::Color(0.2, 0.4, 0.9));
    context.fillRect({4, 4, size.width / 2, size.height / 2});
    return context.image().jpegData(0.9);
}

inline pf::Bytes withExifEdits(const pf::Bytes& jpeg, const std::function<void(Exiv2::ExifData&)>& edit) {
    auto image = Exiv2::ImageFactory::open(jpeg.data(), static_cast<long>(jpeg.size()));
    image->readMetadata();
    Exiv2::ExifData exif = image->exifData();
    edit(exif);
    image->setExifData(exif);
    image->writeMetadata();
    Exiv2::BasicIo& io = image->io();
    io.open();
    Exiv2::DataBuf buffer = io.read(static_cast<long>(io.size()));
    return pf::Bytes(buffer.pData_, buffer.pData_ + buffer.size_);
}

}  // namespace qvtest
