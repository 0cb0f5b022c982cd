/*
 * Checks the static helpers of QVCommon against fixed results: thread hops, typed XML elements,
 * text escaping, the cipher and image handling. The XML tests go through a whole cycle, writing
 * children, serializing, parsing and reading back, and also feed in hand-written documents. The
 * thread tests need the main run loop to be turned by hand, because queued blocks do not run
 * otherwise. The dark image tests change the process-wide bundle path and system version, so their
 * fixture puts both back.
 */
#include "common/QVCommon.h"
#include "common/XmlDocument.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Sandbox.h"
#include "platform/time/RunLoop.h"
#include "platform/ui/Device.h"
#include "support/TestBytes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>

namespace {

using qv::QVCommon;
using qv::XmlDocument;

// An upper limit for waiting on the run loop, which stops earlier once its condition holds.
constexpr double kTimeoutSeconds = 10;

using qvtest::bytesOf;

// Reads two digits per byte, so "00ab" gives the bytes 0x00 and 0xAB. The loop needs a full pair,
// so a single digit left at the end is dropped, and an empty text gives no bytes. A pair that does
// not start with a hex digit makes std::stoi throw.
pf::Bytes fromHex(std::string_view hex) {
    pf::Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

// ---- thread hops

TEST(QVCommonThreads, RunInMainThreadNeverRunsInline) {
    bool ran = false;
    QVCommon::runInMainThread([&ran] { ran = true; });
    // Still false although the caller is on the main thread: the block is queued and waits for the
    // loop to turn.
    EXPECT_FALSE(ran);
    EXPECT_TRUE(pf::RunLoop::main()->runUntil([&ran] { return ran; }, kTimeoutSeconds));
}

TEST(QVCommonThreads, RunConfirmInMainThreadRunsInlineOnMain) {
    bool ran = false;
    QVCommon::runConfirmInMainThread([&ran] { ran = true; });
    // No loop is turned here, so the block must have run before the call returned.
    EXPECT_TRUE(ran);
}

TEST(QVCommonThreads, BackgroundBlockHopsBackToMain) {
    // Atomic because the worker thread writes what the main thread reads. Both flags are captured
    // by reference, so the test waits for the last block before it leaves this scope.
    std::atomic<bool> ranInBackground{false};
    std::atomic<bool> ranOnMain{false};
    QVCommon::runInBackground([&] {
        ranInBackground = !pf::RunLoop::isMainThread();
        QVCommon::runConfirmInMainThread([&] { ranOnMain = pf::RunLoop::isMainThread(); });
    });
    // The outer block sets ranInBackground before it hops, so once ranOnMain is seen the other
    // flag is settled too.
    EXPECT_TRUE(pf::RunLoop::main()->runUntil([&] { return ranOnMain.load(); }, kTimeoutSeconds));
    EXPECT_TRUE(ranInBackground);
}

// ---- typed XML child elements

TEST(QVCommonXml, ChildElementsRoundTrip) {
    XmlDocument written("Entity");
    // Holds markup characters, quotes and multi-byte text, so both the escaping and the encoding
    // have to survive the round trip.
    QVCommon::addChildElementString(written.rootElement(), "name", "a<b&c \"日本\"");
    QVCommon::addChildElementInteger(written.rootElement(), "count", -5);
    QVCommon::addChildElementInteger(written.rootElement(), "big", INT64_MAX);
    // A missing value still writes an element, just an empty one. That is why reading it back
    // below gives an empty string and not the default.
    QVCommon::addChildElementString(written.rootElement(), "none", std::nullopt);
    const std::string text = written.serialized();
    EXPECT_NE(text.find("<count type=\"integer\">-5</count>"), std::string::npos) << text;
    EXPECT_NE(text.find("<none type=\"string\"/>"), std::string::npos) << text;
    EXPECT_NE(text.find("a&lt;b&amp;c"), std::string::npos) << text;

    const auto read = XmlDocument::parse(text);
    ASSERT_NE(read, nullptr);
    const qv::XmlElement* root = read->rootElement();
    EXPECT_EQ(QVCommon::parserElementString(root, "name"), "a<b&c \"日本\"");
    EXPECT_EQ(QVCommon::parserElementInteger(root, "count", 0), -5);
    EXPECT_EQ(QVCommon::parserElementInteger(root, "big", 0), INT64_MAX);
    EXPECT_EQ(QVCommon::parserElementString(root, "none", "default"), "");
}

TEST(QVCommonXml, ReadersTakeFirstDirectChildAndIgnoreType) {
    const auto doc = XmlDocument::parse(
        "<r><n type=\"integer\">12abc</n><n>99</n><t>abc</t><s type=\"integer\">text</s>"
        "<mixed>x<b>y</b><![CDATA[<z>]]></mixed><blank>  -7 </blank><huge>99999999999999999999</huge>"
        "<outer><deep>1</deep></outer></r>");
    ASSERT_NE(doc, nullptr);
    const qv::XmlElement* root = doc->rootElement();
    // The first "n" wins over the later 99, and reading stops at the first non-digit, so "12abc"
    // gives 12.
    EXPECT_EQ(QVCommon::parserElementInteger(root, "n", 5), 12);
    // An element without leading digits reads as 0. The default of 5 is for an element that does
    // not exist.
    EXPECT_EQ(QVCommon::parserElementInteger(root, "t", 5), 0);
    EXPECT_EQ(QVCommon::parserElementInteger(root, "missing", 5), 5);
    EXPECT_EQ(QVCommon::parserElementInteger(root, "blank", 5), -7);
    // Twenty nines do not fit into 64 bits, and the reader stops at the largest value instead of
    // wrapping round.
    EXPECT_EQ(QVCommon::parserElementInteger(root, "huge", 5), INT64_MAX);
    EXPECT_EQ(QVCommon::parserElementString(root, "s"), "text");
    // The text is gathered in document order through nested elements and CDATA: "x", then "y" from
    // inside b, then the literal "<z>".
    EXPECT_EQ(QVCommon::parserElementString(root, "mixed"), "xy<z>");
    EXPECT_EQ(QVCommon::parserElementString(root, "missing"), "");
    EXPECT_EQ(QVCommon::parserElementString(root, "missing", "fallback"), "fallback");
    // "deep" exists, but as a grandchild of the root, so the lookup falls back to the default.
    EXPECT_EQ(QVCommon::parserElementString(root, "deep", "only direct"), "only direct");
    EXPECT_EQ(QVCommon::parserElementString(nullptr, "n", "d"), "d");
    // Passes if it returns at all: a null parent makes the call do nothing.
    QVCommon::addChildElementString(nullptr, "n", "ignored");
}

TEST(QVCommonXml, HostileDocumentsAreNotExpanded) {
    pf::TemporarySandbox sandbox;
    const std::filesystem::path secret = std::filesystem::path(sandbox.path()) / "secret.txt";
    // The file must really exist. Otherwise an empty result could simply mean that there was
    // nothing to load.
    std::ofstream(secret) << "SECRET-CONTENT";
    const std::string external = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY xxe SYSTEM \"file://" +
                                 secret.string() + "\">]><r><name>&xxe;</name></r>";
    const auto doc = XmlDocument::parse(external);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(QVCommon::parserElementString(doc->rootElement(), "name"), "");
    // Looks at the whole serialized document, in case the file's text had landed somewhere other
    // than in "name".
    EXPECT_EQ(doc->serialized().find("SECRET"), std::string::npos);

    // Internal entities stay references too: their text is not read as the element's.
    const auto internal = XmlDocument::parse("<!DOCTYPE r [<!ENTITY e \"inner\">]><r><name>a&e;b</name></r>");
    ASSERT_NE(internal, nullptr);
    // The reference itself adds nothing, so the text on both sides of it joins up to "ab".
    EXPECT_EQ(QVCommon::parserElementString(internal->rootElement(), "name"), "ab");

    // Builds nested entities in which each level names the previous one ten times. Expanded fully,
    // l9 would be 10^9 copies of "lol", about three billion characters.
    std::string laughs = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY l0 \"lol\">";
    for (int i = 1; i < 10; ++i) {
        const std::string previous = "&l" + std::to_string(i - 1) + ";";
        std::string value;
        for (int j = 0; j < 10; ++j) {
            value += previous;
        }
        laughs += "<!ENTITY l" + std::to_string(i) + " \"" + value + "\">";
    }
    laughs += "]><r><name>&l9;</name></r>";
    const auto bomb = XmlDocument::parse(laughs);
    // Both outcomes are accepted: the parser may refuse the document, or return it with the text
    // left short.
    if (bomb != nullptr) {
        EXPECT_LT(QVCommon::parserElementString(bomb->rootElement(), "name").size(), 1000u);
    }

    // Malformed and empty input give a null document, so callers have to check before asking for
    // the root.
    EXPECT_EQ(XmlDocument::parse("<r><unclosed></r>"), nullptr);
    EXPECT_EQ(XmlDocument::parse(""), nullptr);
}

// ---- text and data

TEST(QVCommonText, HexadecimalString) {
    EXPECT_EQ(QVCommon::hexadecimalStringFromData(pf::Bytes{0x00, 0xAB}), "00ab");
    // Empty data has no hex text at all, which is different from an empty string.
    EXPECT_EQ(QVCommon::hexadecimalStringFromData(pf::Bytes{}), std::nullopt);
}

TEST(QVCommonText, PercentEscaping) {
    struct Case {
        std::string text;
        std::optional<std::string> characters;
        std::string expected;
    };
    // With a character list, just the listed characters are escaped, so "a/b c" with "/" keeps its
    // space. An empty list therefore escapes nothing, while no list at all selects the default URL
    // rule, which escapes spaces, non-ASCII text, "%" and "#". A listed multi-byte character is
    // matched as a whole and written byte by byte: "日" becomes %E6%97%A5.
    const Case cases[] = {
        {"a/b c", "/", "a%2Fb c"},
        {"日本/x", "日", "%E6%97%A5本/x"},
        {"a+b&c", "&+", "a%2Bb%26c"},
        {"plain", "", "plain"},
        // A broken sequence is cut at its first bad byte: the letter after it is its own character.
        {"\xE6\x97" "a", "a", "\xE6\x97%61"},
        {"a b/?&=日%#", std::nullopt, "a%20b/?&=%E6%97%A5%25%23"},
        {"", std::nullopt, ""},
        {"Az09!$&'()*+,-./:;=?@_~", std::nullopt, "Az09!$&'()*+,-./:;=?@_~"},
        {"[]{}\"<>^`|\\", std::nullopt, "%5B%5D%7B%7D%22%3C%3E%5E%60%7C%5C"},
    };
    for (const Case& c : cases) {
        // Keeps "no list" apart from "empty list". The view points into the case's own string,
        // which outlives the call.
        std::optional<std::string_view> characters;
        if (c.characters) {
            characters = *c.characters;
        }
        EXPECT_EQ(QVCommon::stringEncoded(c.text, characters), c.expected) << c.text;
    }
}

TEST(QVCommonText, WhitespaceAndNewlines) {
    // Covers the empty text, ASCII blanks, and the Unicode ideographic space, no-break space, line
    // separator and next-line character.
    for (const char* blank : {"", " \t\r\n\v\f", "\u3000", "\u00A0\u2028", "\u0085"}) {
        EXPECT_TRUE(QVCommon::isWhitespaceAndNewlines(blank)) << blank;
    }
    // A zero width space does not count as whitespace, and a blank around a letter does not make
    // the text blank. The last entry is a single four-byte character.
    for (const char* text : {" a ", "\u200B", "日", "\xF0\x9F\x98\x80"}) {
        EXPECT_FALSE(QVCommon::isWhitespaceAndNewlines(text)) << text;
    }
}

// ---- cipher

TEST(QVCommonCrypto, EncryptsKnownVectorsAndRoundTrips) {
    // First block of the CBC-AES128 example of NIST SP 800-38A; PKCS#7 adds a second block.
    const std::string nistKey(reinterpret_cast<const char*>(fromHex("2b7e151628aed2a6abf7158809cf4f3c").data()), 16);
    // The length is given explicitly because the bytes are binary: this vector starts with 0x00,
    // where a C string would already end. The temporary from fromHex lives until the string has
    // copied it.
    const std::string nistIv(reinterpret_cast<const char*>(fromHex("000102030405060708090a0b0c0d0e0f").data()), 16);
    const auto block = QVCommon::crypto(fromHex("6bc1bee22e409f96e93d7e117393172a"), QVCommon::kEncrypt, nistKey, nistIv);
    ASSERT_TRUE(block.has_value());
    // The input fills one 16-byte block exactly, so the padding needs a whole block of its own: 16
    // + 16 = 32.
    ASSERT_EQ(block->size(), 32u);
    EXPECT_EQ(pf::Bytes(block->begin(), block->begin() + 16), fromHex("7649abac8119b246cee98e9b12e9197d"));

    // A short key text is filled up with zero bytes to 16.
    const auto password = QVCommon::crypto(bytesOf("password"), QVCommon::kEncrypt, "abcdef", "1234567890123456");
    EXPECT_EQ(password, fromHex("2d6db5ff51141c6d0e26cf5a9419bb99"));
    // The same short key text must be filled up in the same way for decryption, and the padding
    // must be gone, leaving the eight bytes of "password".
    EXPECT_EQ(QVCommon::crypto(*password, QVCommon::kDecrypt, "abcdef", "1234567890123456"), bytesOf("password"));
}

TEST(QVCommonCrypto, LengthsAndFailures) {
    struct Case {
        size_t plain, encrypted;
    };
    // The encrypted size is (plain / 16 + 1) * 16 in whole numbers: 15 gives 16, while 16 gives
    // 32. Even empty input yields one block of padding.
    for (const Case c : {Case{0, 16}, Case{15, 16}, Case{16, 32}, Case{17, 32}}) {
        const auto out = QVCommon::crypto(pf::Bytes(c.plain, 0x41), QVCommon::kEncrypt, "k", "iv");
        ASSERT_TRUE(out.has_value()) << c.plain;
        EXPECT_EQ(out->size(), c.encrypted) << c.plain;
    }
    // Encrypted data comes in whole blocks of at least one, so 15 bytes and no bytes are both
    // refused with nullopt.
    EXPECT_EQ(QVCommon::crypto(pf::Bytes(15, 0), QVCommon::kDecrypt, "k", "iv"), std::nullopt);
    EXPECT_EQ(QVCommon::crypto(pf::Bytes{}, QVCommon::kDecrypt, "k", "iv"), std::nullopt);
    EXPECT_EQ(QVCommon::crypto(pf::Bytes(16, 0), 2, "k", "iv"), std::nullopt);
}

}  // namespace

namespace images {

using qv::QVCommon;

TEST(QVCommonImages, RescaleKeepsSmallImagesAndShrinksTheLongerSide) {
    EXPECT_TRUE(QVCommon::rescaleImage(pf::Image(), 100).isNull());
    const pf::Image small = pf::Image::blank(100, 50);
    // Sharing the bitmap proves that nothing was redrawn. The limit applies to the longer side,
    // and a side equal to the limit still counts as small.
    EXPECT_TRUE(QVCommon::rescaleImage(small, 200).sharesBitmapWith(small));
    EXPECT_TRUE(QVCommon::rescaleImage(small, 100).sharesBitmapWith(small));

    struct Case {
        int width, height;
        double expectedWidth, expectedHeight;
    };
    // The factor is the limit divided by the longer side: for 400 x 200 it is 100 / 400, giving
    // 100 x 50. Turning the image on its side swaps the result, and a square shrinks on both
    // sides.
    for (const Case c : {Case{400, 200, 100, 50}, Case{200, 400, 50, 100}, Case{400, 400, 100, 100}}) {
        const pf::Image out = QVCommon::rescaleImage(pf::Image::blank(c.width, c.height), 100);
        EXPECT_EQ(out.size().width, c.expectedWidth) << c.width << "x" << c.height;
        EXPECT_EQ(out.size().height, c.expectedHeight) << c.width << "x" << c.height;
        EXPECT_EQ(out.scale(), 1);
    }
    // Points count, and the result has one pixel per point.
    const pf::Image retina = QVCommon::rescaleImage(pf::Image::blank(800, 400, 2), 100);
    EXPECT_EQ(retina.pixelWidth(), 100);
    EXPECT_EQ(retina.pixelHeight(), 50);
}

// Provides a resource folder with one image that has a "_dark" partner and one that has none. The
// bundle and the device are shared by the whole process, so TearDown has to undo what the tests
// set there.
class QVCommonDarkImages : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved before anything is changed, so that TearDown can restore it.
        previousResources_ = pf::Bundle::main().resourcesPath();
        const std::filesystem::path images = std::filesystem::path(sandbox_.path()) / "resources" / "images";
        // Must come before the writes, because an output stream does not create missing folders.
        std::filesystem::create_directories(images);
        writePng(images / "plain.png", 255);
        writePng(images / "pair.png", 255);
        writePng(images / "pair_dark.png", 0);
        pf::Bundle::main().setResourcesPath((std::filesystem::path(sandbox_.path()) / "resources").string());
    }
    void TearDown() override {
        pf::Bundle::main().setResourcesPath(previousResources_);
        pf::Device::current().reset();
    }

    static void writePng(const std::filesystem::path& path, uint8_t grey) {
        // Four bytes for each of 4 x 4 pixels, with rows of 16 bytes. One value fills every byte,
        // so red reads the same whatever the channel order is.
        std::vector<uint8_t> pixels(4 * 4 * 4, grey);
        const pf::Bytes png = pf::Image::fromARGB32(4, 4, 16, pixels.data()).pngData();
        // Binary mode keeps line-end bytes in the PNG from being translated. The stream is a
        // temporary, so the file is closed at the end of the statement and can be read straight
        // away.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                    static_cast<std::streamsize>(png.size()));
    }
    static uint8_t redOf(const pf::Image& image) { return image.pixelAt(0, 0).r; }

    pf::TemporarySandbox sandbox_;
    std::string previousResources_;
};

TEST_F(QVCommonDarkImages, DarkVariantOrTheImageItself) {
    pf::Device::current().setSystemVersion("16.0");
    // An empty name and an unknown name both give a null image, not an error.
    EXPECT_TRUE(QVCommon::createDarkModeImage("").isNull());
    EXPECT_TRUE(QVCommon::createDarkModeImage("missing").isNull());

    const pf::Image pair = QVCommon::createDarkModeImage("pair");
    EXPECT_EQ(redOf(pair.resolved(pf::Appearance::Light)), 255);
    EXPECT_EQ(redOf(pair.resolved(pf::Appearance::Dark)), 0);

    const pf::Image plain = QVCommon::createDarkModeImage("plain");
    EXPECT_EQ(redOf(plain.resolved(pf::Appearance::Light)), 255);
    // Without a partner file the light image also serves in dark mode.
    EXPECT_EQ(redOf(plain.resolved(pf::Appearance::Dark)), 255);

    // On this system version the dark partner is left out, although its file is there: dark
    // resolves to 255, the light image.
    pf::Device::current().setSystemVersion("12.0");
    EXPECT_EQ(redOf(QVCommon::createDarkModeImage("pair").resolved(pf::Appearance::Dark)), 255);
}

}  // namespace images
