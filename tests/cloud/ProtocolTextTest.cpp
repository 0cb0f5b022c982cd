/*
 * Checks the text formats exchanged with the server in both directions: percent-escaped values,
 * XML error bodies, page addresses, HTTP dates and the sign-in answer. It also follows the
 * arithmetic that turns transfer counts and length headers into progress fractions. Each test
 * feeds literals to the code and compares the exact result. Some of them reuse one object through
 * several calls, so there the order of the lines matters.
 */
#include "CloudServiceSDK/CloudService/AccountInformation.h"
#include "CloudServiceSDK/CloudService/ProtocolText.h"
#include "CloudServiceSDK/CloudService/Rfc1123Date.h"
#include "CloudServiceSDK/CloudService/AuthenticationServer.h"
#include "CloudServiceSDK/CloudService/TransferProgress.h"
#include "common/XmlDocument.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

TEST(ProtocolTextTest, ValueEscapingBothWays) {
    struct Case {
        std::string plain;
        std::string escaped;
    };
    // The second row lists characters that must be escaped, the third those that stay, line feed
    // included. Because "%" is itself escaped, decoding gives back the plain text in each row.
    const std::vector<Case> cases = {
        {"a b/c", "a%20b%2Fc"},
        {"!#$%&'()*+,/:;=?@[] ", "%21%23%24%25%26%27%28%29%2A%2B%2C%2F%3A%3B%3D%3F%40%5B%5D%20"},
        {"-._~\n\"<>\\^`{|}", "-._~\n\"<>\\^`{|}"},
        {"会議メモ", "%E4%BC%9A%E8%AD%B0%E3%83%A1%E3%83%A2"},
        {"Ünïcode 😀", "%C3%9Cn%C3%AFcode%20%F0%9F%98%80"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ProtocolText::urlEncoded(c.plain), c.escaped) << c.plain;
        EXPECT_EQ(ProtocolText::urlDecoded(c.escaped), c.plain) << c.escaped;
    }
    EXPECT_EQ(ProtocolText::urlDecoded("%e4%bc%9a"), "会");  // lower-case digits read too
    // One bad sequence refuses the whole value: bytes that are not complete UTF-8 (%FF, %C3), a
    // sequence cut short (%4, a final %) or digits that are not hexadecimal (%zz).
    for (const char* broken : {"%FF", "%C3", "%4", "%zz", "abc%"}) {
        EXPECT_EQ(ProtocolText::urlDecoded(broken), std::nullopt) << broken;
    }
}

TEST(ProtocolTextTest, ErrorBodiesAndPagePaths) {
    EXPECT_EQ(ProtocolText::parseErrorBody(""), std::nullopt);
    // An unreadable body gives an empty map and an empty body gives nullopt, so callers can tell
    // the two apart.
    EXPECT_TRUE(ProtocolText::parseErrorBody("not xml")->empty());
    const auto fields =
        ProtocolText::parseErrorBody("<Error><Code>A</Code><Other>x</Other><Code>B</Code><RequestId>r</RequestId></Error>");
    // Other is not among the fields collected, and the later Code replaces the earlier one.
    EXPECT_EQ(*fields, (std::map<std::string, std::string>{{"Code", "B"}, {"RequestId", "r"}}));
    // Entities are never expanded.
    const auto entity = ProtocolText::parseErrorBody(
        "<!DOCTYPE e [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><Error><Code>&x;</Code></Error>");
    ASSERT_TRUE(entity);
    // Code may be absent or present without the file's content; both pass, as an absent one counts
    // as not found.
    EXPECT_EQ(entity->count("Code") ? entity->at("Code").find("root:") : std::string::npos, std::string::npos);

    EXPECT_TRUE(ProtocolText::isFirstPdfPageURL("/PDF/FILE/a.pdf?pageno=1"));
    // pageno=11 begins with pageno=1, so the number has to be compared whole.
    EXPECT_FALSE(ProtocolText::isFirstPdfPageURL("/PDF/FILE/a.pdf?pageno=11"));
    EXPECT_FALSE(ProtocolText::isFirstPdfPageURL("/FILE/a.pdf?pageno=1"));
    EXPECT_TRUE(ProtocolText::isPdfPageURL("/SHAREPDF/SHAREFILE/a.pdf?pageno=3"));
    EXPECT_FALSE(ProtocolText::isPdfPageURL("/SHAREPDF/SHAREFILE/a.pdf"));
}

TEST(ProtocolTextTest, HttpDates) {
    const pf::Date date(784111777);  // 1994-11-06 08:49:37 GMT
    // HTTP knows these three date forms; the two-digit year 94 must be read as 1994.
    for (const char* text : {"Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT", "Sun Nov  6 08:49:37 1994"}) {
        EXPECT_EQ(Rfc1123Date::dateFromRFC1123(text), date) << text;
    }
    EXPECT_EQ(Rfc1123Date::dateFromRFC1123(""), std::nullopt);
    EXPECT_EQ(Rfc1123Date::dateFromRFC1123("yesterday"), std::nullopt);
    EXPECT_EQ(Rfc1123Date::rfc1123String(date), "Sun, 06 Nov 1994 08:49:37 GMT");
    // The same moment on a clock nine hours ahead: 08:49:37 becomes 17:49:37.
    EXPECT_EQ(Rfc1123Date::rfc1123StringJST(date), "Sun, 06 Nov 1994 17:49:37 +0900");
}

TEST(TransferProgressTest, FractionsCoverTheWholeFile) {
    constexpr int64_t MiB = 1024 * 1024;
    TransferProgress upload(3 * MiB, 10 * MiB);
    EXPECT_DOUBLE_EQ(upload.uploadStarted(), 0.3);
    // The first partial count is the stream's buffer; the piece then ends at its share.
    const double afterBuffer = upload.uploadSent(64 * 1024, MiB);
    // The first count, 64 KiB, is taken off the total and adds no progress, leaving 3 MiB of 10
    // MiB less 64 KiB. At the end of the piece the same amount is taken off both sides, so the
    // last piece reaches exactly 1.
    EXPECT_DOUBLE_EQ(afterBuffer, (3.0 * MiB) / (10.0 * MiB - 64 * 1024));
    EXPECT_DOUBLE_EQ(upload.uploadSent(MiB, MiB), (4.0 * MiB - 64 * 1024) / (10.0 * MiB - 64 * 1024));
    TransferProgress last(9 * MiB, 10 * MiB);
    (void)last.uploadSent(1000, MiB);
    EXPECT_DOUBLE_EQ(last.uploadSent(MiB, MiB), 1.0);
    // An empty file never gives an undefined number.
    TransferProgress empty(0, 0);
    EXPECT_EQ(empty.uploadStarted(), 0.0);
    EXPECT_EQ(empty.uploadSent(0, 0), 0.0);

    TransferProgress download(0, 0);
    EXPECT_EQ(download.downloadHeadersArrived(0), 0.0);
    // The total given at construction is 0, so the length passed with the read serves instead: 512
    // / 2048 = 0.25.
    EXPECT_DOUBLE_EQ(download.downloadRead(0, 512, 2048), 0.25);
    TransferProgress unknown(0, 0);
    EXPECT_EQ(unknown.downloadRead(0, 512, 0), 0.0);
    TransferProgress resumed(1024, 4096);
    EXPECT_DOUBLE_EQ(resumed.downloadHeadersArrived(1024), 0.5);

    pf::HttpHeaders headers;
    EXPECT_EQ(TransferProgress::contentLength(headers), 0);
    headers.add("X-Xqs-Thumbnail-Length", "5120");
    // The thumbnail header counts while there is no Content-Length; once that is added, in any
    // letter case, it wins.
    EXPECT_EQ(TransferProgress::contentLength(headers), 5120);
    headers.add("content-length", "2048");
    EXPECT_EQ(TransferProgress::contentLength(headers), 2048);
    // A negative length names nothing, whichever header gives it.
    for (const char* name : {"Content-Length", "X-Xqs-Thumbnail-Length"}) {
        pf::HttpHeaders negative;
        negative.add(name, "-5");
        EXPECT_EQ(TransferProgress::contentLength(negative), 0) << name;
    }
}

TEST(AccountInformationTest, ReadsTheSignInAnswer) {
    auto without = XmlDocument::parse(
        "<Any><TevID>T</TevID><VarID>V</VarID><KigyoID>K</KigyoID><UserKey>U</UserKey><UserName>Ann</UserName></Any>");
    AccountInformation account;
    // Set beforehand to prove that an answer without IpPbxInfo clears old values.
    account.ipPbx[0] = "stale";
    account.xmlElement2Entity(without->rootElement());
    EXPECT_TRUE(account.validateCheck());
    EXPECT_EQ(account.authorization(), "T:V:K:U");
    for (const auto& value : account.ipPbx) EXPECT_EQ(value, "");
    EXPECT_EQ(account.SpaceSize, "");
    EXPECT_EQ(account.description().find(":U"), std::string::npos);
    EXPECT_EQ(account.description().find("=U,"), std::string::npos);  // the UserKey is masked

    auto with = XmlDocument::parse(
        "<R><TevID>T</TevID><VarID></VarID><IpPbxInfo><IpPbxNumber>200</IpPbxNumber><IpPbxPassword>p</IpPbxPassword>"
        "</IpPbxInfo></R>");
    // Read into the same object, so nothing of the first answer may make this incomplete one pass
    // the check.
    account.xmlElement2Entity(with->rootElement());
    EXPECT_FALSE(account.validateCheck());
    EXPECT_EQ(account.ipPbx[11], "200");
    EXPECT_EQ(account.description().find("IpPbxPassword=p"), std::string::npos);
}

TEST(AccountInformationTest, OnlyPartsWithoutLineEndsOrNulCanBeSent) {
    // The parser turns these references into real line ends, so the check has to look at the
    // parsed values; reading the answer still succeeds.
    for (const std::string part : {"T&#13;", "T&#10;X-Injected: 1", "&#13;&#10;"}) {
        const auto account = AuthenticationServer::readAccountAnswer(
            "<R><TevID>" + part + "</TevID><VarID>V</VarID><KigyoID>K</KigyoID><UserKey>U</UserKey></R>");
        ASSERT_TRUE(account.has_value()) << part;
        EXPECT_FALSE(account->canBeSent()) << part;
    }
    AccountInformation account;
    account.TevID = "T";
    account.VarID = "V";
    // The explicit length keeps the NUL, where a plain literal would end before it.
    account.KigyoID = std::string("K\0", 2);
    account.UserKey = "U";
    EXPECT_FALSE(account.canBeSent());
    account.KigyoID = "K \t";
    EXPECT_TRUE(account.canBeSent());
    account.Information = "line one\nline two";  // only the four parts reach a header
    EXPECT_TRUE(account.canBeSent());
}

}  // namespace
}  // namespace qv
