/*
 * Writes Exif comments and GPS positions into small JPEGs through pf::ImageMetadata, reads them
 * back, and checks which input is refused. The fixture helpers plant tags with exiv2 directly, so
 * reading is also tested on data that ImageMetadata did not write. Most tests work on bytes in
 * memory: write gives new bytes, and a fresh read of those shows what was stored. The last test
 * goes through a file, first with a damaged picture and then with a good one under the same path.
 */
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageMetadata.h"

#include "support/ExifFixture.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using pf::ImageMetadata;

using qvtest::scanData;
using qvtest::withExifEdits;

TEST(ImageMetadata, UserCommentAndGpsAreWrittenWithoutTouchingThePicture) {
    // These two tags are set before the write under test, so finding them later proves that write
    // keeps metadata it was not asked to change.
    pf::Bytes original = withExifEdits(qvtest::plainJpeg(), [](Exiv2::ExifData& exif) {
        exif["Exif.Image.Make"] = std::string("TestCam");
        exif["Exif.Photo.DateTimeOriginal"] = std::string("2024:05:06 07:08:09");
    });
    ImageMetadata::Changes changes;
    changes.userComment = "写真のコメント ✓";
    // Longitude and altitude are negative on purpose: Exif stores magnitudes with a separate
    // reference, so a lost sign would show here.
    changes.gps = pf::GpsInfo{35.681236, -139.767125, -12.5, "2024:05:06", "07:08:09"};
    pf::Error error;
    auto written = ImageMetadata::write(original, changes, &error);
    ASSERT_TRUE(written) << error.message;
    // Equal scan data means the compressed picture was carried over, not encoded again. The check
    // after it rules out two empty results comparing equal.
    EXPECT_EQ(scanData(*written), scanData(original));
    ASSERT_FALSE(scanData(original).empty());

    auto metadata = ImageMetadata::read(*written);
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->userComment(), "写真のコメント ✓");
    auto gps = metadata->gps();
    ASSERT_TRUE(gps);
    EXPECT_NEAR(gps->latitude, 35.681236, 1e-6);
    EXPECT_NEAR(gps->longitude, -139.767125, 1e-6);
    // Altitude is optional; a missing one becomes 0 and misses -12.5.
    EXPECT_NEAR(gps->altitude.value_or(0), -12.5, 1e-6);
    EXPECT_EQ(gps->dateStamp, "2024:05:06");
    EXPECT_EQ(gps->timeStamp, "07:08:09");

    const pf::Value& properties = metadata->properties();
    EXPECT_EQ(properties.get("PixelWidth").toInteger(), 24);
    EXPECT_EQ(properties.get("{TIFF}").get("Make").toString(), "TestCam");
    EXPECT_EQ(properties.get("{Exif}").get("DateTimeOriginal").toString(), "2024:05:06 07:08:09");
    EXPECT_EQ(properties.get("{Exif}").get("UserComment").toString(), "写真のコメント ✓");
    // The property tree keeps Exif's own form, magnitude plus reference: -139.767125 appears as
    // 139.767125 with "W", while gps() gives the signed number.
    EXPECT_EQ(properties.get("{GPS}").get("LongitudeRef").toString(), "W");
    EXPECT_NEAR(properties.get("{GPS}").get("Longitude").toReal(), 139.767125, 1e-6);

    // No comment is set in this change, and an unset field must leave the stored one alone, as the
    // last check shows.
    ImageMetadata::Changes removal;
    removal.removeGps = true;
    auto withoutGps = ImageMetadata::write(*written, removal);
    ASSERT_TRUE(withoutGps);
    auto reread = ImageMetadata::read(*withoutGps);
    EXPECT_FALSE(reread->gps());
    EXPECT_EQ(reread->userComment(), "写真のコメント ✓");
}

TEST(ImageMetadata, TagsByNumberAsTextOrNumbers) {
    pf::Bytes jpeg = withExifEdits(qvtest::plainJpeg(), [](Exiv2::ExifData& exif) {
        // Only the first "charset=Ascii " is exiv2's encoding prefix. The text after it also
        // begins with "charset=", so stripping twice or too greedily would damage it.
        exif["Exif.Photo.UserComment"] = std::string("charset=Ascii charset=looks like a prefix");
        exif["Exif.Image.XPComment"] = std::string("104 0 105 0 0 0");  // "hi" in UTF-16LE with its NUL
    });
    auto metadata = ImageMetadata::read(jpeg);
    ASSERT_TRUE(metadata);
    EXPECT_EQ(metadata->tag(ImageMetadata::kTagUserComment).toString(), "charset=looks like a prefix");
    pf::Value xp = metadata->tag(ImageMetadata::kTagXPComment);
    ASSERT_TRUE(xp.isArray());
    // A byte-typed tag comes back as its six raw numbers, not decoded to text.
    EXPECT_EQ(xp.size(), 6u);
    EXPECT_EQ(xp.at(0).toInteger(), 104);
    EXPECT_TRUE(metadata->tag(270).isNull());  // no image description
    EXPECT_FALSE(ImageMetadata::read(qvtest::plainJpeg())->userComment());
}

// exiv2 reads many formats the platform does not (TIFF, movies, bare XMP), some slowly enough to
// hang on a few hostile bytes: those never reach it.
TEST(ImageMetadata, OnlyThePlatformsImageFormatsReachTheMetadataReader) {
    auto bytes = [](std::string_view text) { return pf::Bytes(text.begin(), text.end()); };
    // The explicit length keeps the embedded NULs. The literal is split after \x14 because the "f"
    // of "ftyp" would otherwise be read as another hex digit.
    pf::Bytes movie = bytes(std::string_view("\0\0\0\x14" "ftypqt  \0\0\0\0qt  \0\0\0\x3cmoov", 28));
    // The two box lengths, 0x14 and 0x3c, add up to 20 + 60 = 80 bytes, so the padding fills the
    // second box exactly.
    movie.resize(80, 0);
    // A HEIF brand on bytes exiv2 took for a movie: its movie reader looped on them for over half a minute.
    pf::Bytes heifBrandedMovie = bytes(std::string_view(
        "\xff\x93\xff\xe0" "ftyphevmIF\xff\x03\x00\x2b\x00\x00\x00\x08\x0c\x0a\x0c\x0c\x0b\x43\x01", 29));
    heifBrandedMovie.insert(heifBrandedMovie.end(), 64, 'f');
    for (uint8_t tail : {0xb4, 0x59, 0x88, 0x97, 0xfe, 0x7f, 0x00, 0x00, 0x03, 0x04, 0x04, 0x05, 0x56, 0x04, 0x02})
        heifBrandedMovie.push_back(tail);
    const pf::Bytes notImages[] = {
        bytes(std::string_view("II*\0\x08\0\0\0\0\0\0\0\0\0", 14)),  // an empty TIFF
        movie,
        bytes("<?xpacket begin=''?><x:xmpmeta xmlns:x='adobe:ns:meta/'/><?xpacket end='w'?>"),
        heifBrandedMovie,
        bytes(std::string_view("RIFFftyphevmIF\xff\xf1\x17\x18*(\x19yp", 23)),  // exiv2's format probe threw on it
    };
    ImageMetadata::Changes changes;
    changes.userComment = "x";
    // Reading and writing report different codes, so the second check cannot pass on what read
    // left in the shared error.
    for (const pf::Bytes& data : notImages) {
        pf::Error error;
        EXPECT_FALSE(ImageMetadata::read(data, &error));
        EXPECT_EQ(error.code, ImageMetadata::ErrorUnreadable);
        EXPECT_FALSE(ImageMetadata::write(data, changes, &error));
        EXPECT_EQ(error.code, ImageMetadata::ErrorWriteFailed);
    }
}

TEST(ImageMetadata, BadDataIsRefusedAndAFailedFileWriteKeepsTheFile) {
    pf::Error error;
    EXPECT_FALSE(ImageMetadata::read(pf::Bytes{'n', 'o', 'p', 'e'}, &error));
    EXPECT_EQ(error.domain, ImageMetadata::kErrorDomain);

    qvtest::TempFolder folder;
    pf::Bytes truncated = qvtest::plainJpeg();
    // Forty bytes keep the JPEG's opening marker but not the picture.
    truncated.resize(40);
    const std::string path = folder.write("photo.jpg", truncated);
    ImageMetadata::Changes changes;
    changes.userComment = "x";
    EXPECT_FALSE(ImageMetadata::writeFile(path, changes, &error));
    // An unchanged length shows that the failed write did not empty or replace the file.
    EXPECT_EQ(std::filesystem::file_size(path), 40u);

    // Writing under the same name puts a good picture at the path already held, so the same call
    // can now succeed.
    folder.write("photo.jpg", qvtest::plainJpeg());
    ASSERT_TRUE(ImageMetadata::writeFile(path, changes, &error)) << error.message;
    EXPECT_EQ(ImageMetadata::readFile(path)->userComment(), "x");
}

}  // namespace
