/*
 * Covers a title and a comment stored inside a photo's Exif data as a small XML text. Each of the
 * two is written as decimal UTF-16 code units with spaces between them, wrapped in its own
 * element, and put into the user comment; reading goes the reverse way and also accepts the XP
 * comment tag. The tests climb from the number coding through the XML to whole photos edited with
 * exiv2. Two outcomes are kept apart: no result, and a result holding two empty texts.
 */
#include "common/PhotoComment.h"

#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/ImageMetadata.h"

#include "support/ExifFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>
#include <string>

using namespace std::string_literals;

namespace {

using qv::PhotoCommentTexts;


using qvtest::scanData;

// A photo whose metadata another tool wrote, through exiv2's own API.
pf::Bytes writtenByAnotherTool(const std::function<void(Exiv2::ExifData&)>& edit) {
    return qvtest::withExifEdits(qvtest::plainJpeg(), edit);
}

TEST(PhotoComment, XmlTextOfTheFormat) {
    // An empty comment still gets its element, and the final newline belongs to the text.
    EXPECT_EQ(qv::buildPhotoCommentXml("Te", ""),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<ImageDescription><name>84 101</name><description/></ImageDescription>\n");
}

TEST(PhotoComment, CodeUnitTexts) {
    struct Case {
        std::string text;
        std::string units;
    };
    const Case cases[] = {
        {"", ""},
        {"Te", "84 101"},
        {"日本", "26085 26412"},
        {"\xF0\x9F\x98\x80", "55357 56832"},  // outside the basic plane: two surrogate units
        {"a\r\nb", "97 13 10 98"},
    };
    // Both directions are checked for each row. For U+1F600, 0x1F600 - 0x10000 = 0xF600; its upper
    // ten bits give 0xD800 + 0x3D = 55357 and its lower ten 0xDC00 + 0x200 = 56832. A CR survives
    // at this level; parsePhotoCommentXml is what turns CR LF into LF.
    for (const auto& c : cases) {
        EXPECT_EQ(qv::encodeCodeUnits(c.text), c.units) << c.text;
        EXPECT_EQ(qv::decodeCodeUnits(c.units), c.text) << c.units;
    }
    // 65601 is 65536 + 65, so its low 16 bits are 65, "A". A token without leading digits counts
    // as 0 and still yields one character, a NUL.
    EXPECT_EQ(qv::decodeCodeUnits("65601 66x"), "AB");  // low 16 bits; leading digits only
    EXPECT_EQ(qv::decodeCodeUnits("x"), std::string(1, '\0'));
    EXPECT_EQ(qv::decodeCodeUnits("-1"), "\xEF\xBF\xBF");  // U+FFFF
}

TEST(PhotoComment, ParsingTheXml) {
    // The root's name differs from the one the format writes, so these cases also show that the
    // parser does not depend on it.
    auto xml = [](const std::string& inner) { return "<?xml version=\"1.0\"?><Any>" + inner + "</Any>"; };
    struct Case {
        const char* name;
        std::string text;
        PhotoCommentTexts expected;
    };
    // Text that is not XML still gives a result, with both texts empty. In the entity case
    // expansion would give "AB"; the expected value is "A" and a NUL, and the s suffix keeps that
    // NUL in the string.
    const Case cases[] = {
        {"both", xml("<name>84 101</name><description>104 105</description>"), {"Te", "hi"}},
        {"crlf to lf", xml("<description>97 13 10 98</description>"), {"", "a\nb"}},
        {"lf kept", xml("<description>97 10 98</description>"), {"", "a\nb"}},
        {"later name wins", xml("<name>65</name><other>66</other><name>67</name>"), {"C", ""}},
        {"not xml", "hello", {"", ""}},
        {"entities stay unexpanded",
         "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x \"66\">]><r><name>65 &x;</name></r>", {"A\0"s, ""}},
        {"no external fetch", "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><r><name>&x;</name></r>",
         {"", ""}},
    };
    for (const auto& c : cases) {
        auto parsed = qv::parsePhotoCommentXml(c.text);
        ASSERT_TRUE(parsed) << c.name;
        EXPECT_EQ(*parsed, c.expected) << c.name;
    }
    // Empty input is the one case in this test with no result at all.
    EXPECT_FALSE(qv::parsePhotoCommentXml(""));
}

TEST(PhotoComment, TitleAndCommentRoundTripThroughExifWithoutReencoding) {
    // The Make and Orientation entries are checked again after the write: adding a comment must
    // leave existing metadata in place.
    pf::Bytes original = writtenByAnotherTool([](Exiv2::ExifData& exif) {
        exif["Exif.Image.Make"] = std::string("OtherCam");
        exif["Exif.Image.Orientation"] = uint16_t{6};
    });
    const std::string title = "旅行 \xF0\x9F\x98\x80";
    auto written = qv::setPhotoComment(original, title, "first line\r\nsecond line");
    ASSERT_TRUE(written);
    // Equal scan data means the compressed picture was carried over and not encoded again.
    EXPECT_EQ(scanData(*written), scanData(original));
    auto texts = qv::readPhotoComment(*written);
    ASSERT_TRUE(texts);
    // The line break comes back as LF, yet the stored XML compared below still holds the units 13
    // 10, so the change happens on reading.
    EXPECT_EQ(*texts, (PhotoCommentTexts{title, "first line\nsecond line"}));

    auto metadata = pf::ImageMetadata::read(*written);
    EXPECT_EQ(metadata->properties().get("{TIFF}").get("Make").toString(), "OtherCam");
    EXPECT_EQ(metadata->properties().get("Orientation").toInteger(), 6);
    EXPECT_EQ(metadata->userComment(), qv::buildPhotoCommentXml(title, "first line\r\nsecond line"));

    EXPECT_FALSE(qv::setPhotoComment(pf::Bytes{1, 2, 3}, "a", "b"));
}

// Damaged photos that the metadata writer takes without error but that do not hold the
// comment afterwards: no photo is answered, as for any other failed write.
TEST(PhotoComment, ADamagedPhotoThatDoesNotKeepTheCommentIsAFailure) {
    pf::Bytes scanFirst = qvtest::plainJpeg();
    // Bytes 0 and 1 are the start-of-image marker and byte 2 is the 0xFF that opens the next
    // marker, so byte 3 tells which segment follows.
    ASSERT_EQ(scanFirst[3], 0xE0) << "the fixture starts with its JFIF segment";
    scanFirst[3] = 0xDA;  // that segment's marker damaged into a start of scan

    pf::Bytes badCommentType = writtenByAnotherTool(
        [](Exiv2::ExifData& exif) { exif["Exif.Photo.UserComment"] = std::string("charset=Ascii older comment"); });
    const uint8_t commentEntry[] = {0x86, 0x92, 0x07, 0x00};  // tag 0x9286, type 7, little-endian
    auto entry = std::search(badCommentType.begin(), badCommentType.end(), std::begin(commentEntry), std::end(commentEntry));
    ASSERT_NE(entry, badCommentType.end());
    // The type is the entry's second 16-bit field, low byte first: 07 00 turns into 07 FF, which
    // reads as 0xFF07.
    entry[3] = 0xFF;  // the old comment's entry gets a type that does not exist

    pf::ImageMetadata::Changes changes;
    changes.userComment = qv::buildPhotoCommentXml("Title", "Comment");
    const std::pair<const char*, const pf::Bytes*> photos[] = {{"start of scan first", &scanFirst},
                                                               {"bad type of the old comment", &badCommentType}};
    for (const auto& [what, photo] : photos) {
        // The plain write has to succeed first; otherwise the refusal expected below could simply
        // come from a writer error.
        ASSERT_TRUE(pf::ImageMetadata::write(*photo, changes)) << what << ": the writer reports no error";
        EXPECT_FALSE(qv::setPhotoComment(*photo, "Title", "Comment")) << what;
    }
}

TEST(PhotoComment, ReadingPhotosWrittenByOtherTools) {
    const std::string xml = qv::buildPhotoCommentXml("Title", "Comment");
    std::string xpBytes;  // the XML as UTF-16 little-endian bytes, with a closing NUL
    // exiv2 takes the value as decimal byte numbers in text, so each character becomes its code
    // and a zero high byte: '<' gives "60 0 ". This holds because the XML is pure ASCII, with the
    // title and comment written as digits.
    for (char c : xml) xpBytes += std::to_string(static_cast<int>(c)) + " 0 ";
    xpBytes += "0 0";

    pf::Bytes viaXp = writtenByAnotherTool([&](Exiv2::ExifData& exif) { exif["Exif.Image.XPComment"] = xpBytes; });
    EXPECT_EQ(qv::readPhotoComment(viaXp), (PhotoCommentTexts{"Title", "Comment"}));

    // The charset prefix is exiv2's notation for the encoding of the comment and is not part of
    // its text.
    pf::Bytes viaUnicode = writtenByAnotherTool(
        [&](Exiv2::ExifData& exif) { exif["Exif.Photo.UserComment"] = "charset=Unicode " + xml; });
    EXPECT_EQ(qv::readPhotoComment(viaUnicode), (PhotoCommentTexts{"Title", "Comment"}));

    pf::Bytes notXml = writtenByAnotherTool(
        [](Exiv2::ExifData& exif) { exif["Exif.Photo.UserComment"] = std::string("charset=Ascii holiday"); });
    // A comment that is present but not XML reads as two empty texts, while a photo without one,
    // or bytes that are no photo, give no result.
    EXPECT_EQ(qv::readPhotoComment(notXml), (PhotoCommentTexts{"", ""}));

    EXPECT_FALSE(qv::readPhotoComment(qvtest::plainJpeg()));
    EXPECT_FALSE(qv::readPhotoComment(pf::Bytes{'x'}));
}

}  // namespace
