/*
 * Checks how a search keyword is escaped for the query string and what a search gives back. The
 * escaping is tested alone on a table of strings, then end to end against the emulator, where the
 * recorded request shows the escaped form and the hit shows that the keyword was understood as
 * typed. Refused searches must return their own code, raise an alert and leave the caller's list
 * as it was.
 */
#include "BrowserEmulatorTest.h"

#include "browser/FolderSearchRequest.h"

namespace qv::test {
namespace {

TEST(FolderSearchKeyword, IsEscapedAsOneQueryValue) {
    // The percent sign is escaped too, so a typed "%20" is sent as "%2520" and does not become a
    // space. Characters outside ASCII go byte by byte in UTF-8.
    const struct {
        const char* typed;
        const char* sent;
    } cases[] = {
        {"report", "report"},
        {"a b&c", "a%20b%26c"},
        {"a%20b", "a%2520b"},
        {"x=1&filename=y#z", "x%3D1%26filename%3Dy%23z"},
        {"A-z_0.9~", "A-z_0.9~"},
        {"+/?", "%2B%2F%3F"},
        {"写真", "%E5%86%99%E7%9C%9F"},
    };
    for (const auto& c : cases) EXPECT_EQ(FolderSearchRequest::escapedKeyword(c.typed), c.sent) << c.typed;
}

class FolderSearchRequestTest : public BrowserEmulatorTest {};

TEST_F(FolderSearchRequestTest, TheKeywordArrivesAsTypedAndRefusalsShowTheirAlerts) {
    const auto docs = folder("", "Docs");
    file(docs.id, "a b&c.txt");
    file(docs.id, "other.txt");
    FileInfoList hits;
    ASSERT_EQ(FolderSearchRequest::search("/FOLDER/Docs", "a b&c", true, hits), 1);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(fileInformation::textOf(hits.front()->displayName), "a b&c.txt");
    EXPECT_EQ(targets().back(), "GET /SEARCH/Docs?filename=a%20b%26c");

    const struct {
        int status;
        const char* body;
        int64_t result;
        const char* alert;
    } refusals[] = {
        {400, "<Error><Code>InvalidArgument</Code></Error>", 26, "message_error_bad_requst_400 / "},
        {400, "<Error><Code>Other</Code></Error>", 27, "message_network_error_ex_css / "},
    };
    for (const auto& refusal : refusals) {
        answerWith("GET", "/SEARCH*", refusal.status, refusal.body, 1);
        // Starts with one hit, so a refusal that cleared or filled the list would show.
        FileInfoList kept{hits.front()};
        EXPECT_EQ(FolderSearchRequest::search("/FOLDER/Docs", "a%20b", true, kept), refusal.result);
        EXPECT_EQ(alertText(), refusal.alert);
        EXPECT_EQ(kept.size(), 1u) << "a refusal leaves the list";
        EXPECT_EQ(targets().back(), "GET /SEARCH/Docs?filename=a%2520b");
    }
}

}  // namespace
}  // namespace qv::test
