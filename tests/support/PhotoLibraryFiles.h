#pragma once
// Files of a photo library for tests: drawn pictures and a short movie, each created at a
// chosen time (the library takes an item's creation date from its file).

#include "platform/foundation/FileUtil.h"
#include "platform/graphics/GraphicsContext.h"

#include <gtest/gtest.h>

#include <string>

namespace qvtest {

// A PNG picture of one colour, `width` × `height` pixels.
inline void writeLibraryPicture(const std::string& path, double created, pf::Color colour, int width = 60,
                                int height = 40) {
    pf::BitmapContext context(pf::Size{static_cast<double>(width), static_cast<double>(height)}, 1, true);
    context.setFillColor(colour);
    context.fillRect(pf::Rect(0, 0, width, height));
    EXPECT_TRUE(pf::FileUtil::writeCrashSafe(path, context.pngData()));
    EXPECT_TRUE(pf::FileUtil::setModificationDate(path, pf::Date(created)));
}

// A few bytes that begin as a QuickTime movie does.
inline void writeLibraryMovie(const std::string& path, double created) {
    const std::string header = std::string("\0\0\0\x14" "ftypqt  ", 12) + "movie bytes";
    EXPECT_TRUE(pf::FileUtil::writeCrashSafe(path, pf::Bytes(header.begin(), header.end())));
    EXPECT_TRUE(pf::FileUtil::setModificationDate(path, pf::Date(created)));
}

}  // namespace qvtest
