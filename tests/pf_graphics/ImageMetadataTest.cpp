#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageMetadata.h"

#include "pf_graphics/ExifFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using pf::ImageMetadata;


using fixture::scanData;
using fixture::withExifEdits;

TEST(ImageMetadata, UserCommentAndGpsAreWrittenWithoutTouchingThePicture) {
    pf::Bytes original = withExifEdits(fixture::plainJpeg(), [](Exiv2::ExifData& exif) {
        exif["Exif.Image.Make"] = std::string("TestCam");
        exif["Exif.Photo.DateTimeOriginal"] = std::string("2024:05:06 07:08:09");
    });
    ImageMetadata::Changes changes;
    changes.userComment = "写真のコメント ✓";
    changes.gps = pf::GpsInfo{35.681236, -139.767125, -12.5, "2024:05:06", "07:08:09"};
    pf::Error error;
    auto written = ImageMetadata::write(original, changes, &error);
    ASSERT_TRUE(written) << error.message;
    EXPECT_EQ(scanData(*written), scanData(original));
    ASSERT_FALSE(scanData(original).empty());

    auto metadata = ImageMetadata::read(*written);
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->userComment(), "写真のコメント ✓");
    auto gps = metadata->gps();
    ASSERT_TRUE(gps);
    EXPECT_NEAR(gps->latitude, 35.681236, 1e-6);
    EXPECT_NEAR(gps->longitude, -139.767125, 1e-6);
    EXPECT_NEAR(gps->altitude.value_or(0), -12.5, 1e-6);
    EXPECT_EQ(gps->dateStamp, "2024:05:06");
    EXPECT_EQ(gps->timeStamp, "07:08:09");

    const pf::Value& properties = metadata->properties();
    EXPECT_EQ(properties.get("PixelWidth").toInteger(), 24);
    EXPECT_EQ(properties.get("{TIFF}").get("Make").toString(), "TestCam");
    EXPECT_EQ(properties.get("{Exif}").get("DateTimeOriginal").toString(), "2024:05:06 07:08:09");
    EXPECT_EQ(properties.get("{Exif}").get("UserComment").toString(), "写真のコメント ✓");
    EXPECT_EQ(properties.get("{GPS}").get("LongitudeRef").toString(), "W");
    EXPECT_NEAR(properties.get("{GPS}").get("Longitude").toReal(), 139.767125, 1e-6);

    ImageMetadata::Changes removal;
    removal.removeGps = true;
    auto withoutGps = ImageMetadata::write(*written, removal);
    ASSERT_TRUE(withoutGps);
    auto reread = ImageMetadata::read(*withoutGps);
    EXPECT_FALSE(reread->gps());
    EXPECT_EQ(reread->userComment(), "写真のコメント ✓");
}

TEST(ImageMetadata, TagsByNumberAsTextOrNumbers) {
    pf::Bytes jpeg = withExifEdits(fixture::plainJpeg(), [](Exiv2::ExifData& exif) {
        exif["Exif.Photo.UserComment"] = std::string("charset=Ascii charset=looks like a prefix");
        exif["Exif.Image.XPComment"] = std::string("104 0 105 0 0 0");  // "hi" in UTF-16LE with its NUL
    });
    auto metadata = ImageMetadata::read(jpeg);
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->tag(ImageMetadata::kTagUserComment).toString(), "charset=looks like a prefix");
    pf::Value xp = metadata->tag(ImageMetadata::kTagXPComment);
    ASSERT_TRUE(xp.isArray());
    EXPECT_EQ(xp.size(), 6u);
    EXPECT_EQ(xp.at(0).toInteger(), 104);
    EXPECT_TRUE(metadata->tag(270).isNull());  // no image description
    EXPECT_FALSE(ImageMetadata::read(fixture::plainJpeg())->userComment());
}

TEST(ImageMetadata, BadDataIsRefusedAndAFailedFileWriteKeepsTheFile) {
    pf::Error error;
    EXPECT_FALSE(ImageMetadata::read(pf::Bytes{'n', 'o', 'p', 'e'}, &error));
    EXPECT_EQ(error.domain, ImageMetadata::kErrorDomain);

    auto path = std::filesystem::temp_directory_path() / ("qv-meta-" + std::to_string(::getpid()) + ".jpg");
    pf::Bytes truncated = fixture::plainJpeg();
    truncated.resize(40);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(truncated.data()), 40);
    ImageMetadata::Changes changes;
    changes.userComment = "x";
    EXPECT_FALSE(ImageMetadata::writeFile(path.string(), changes, &error));
    EXPECT_EQ(std::filesystem::file_size(path), 40u);

    pf::Bytes good = fixture::plainJpeg();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(good.data()), static_cast<long>(good.size()));
    ASSERT_TRUE(ImageMetadata::writeFile(path.string(), changes, &error)) << error.message;
    EXPECT_EQ(ImageMetadata::readFile(path.string())->userComment(), "x");
    std::filesystem::remove(path);
}

}  // namespace
