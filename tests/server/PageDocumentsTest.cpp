/*
 * Creates page documents through a control request and reads them back as a signed-in user, by
 * page number and as a whole file. One test covers which pages exist and which descriptions are
 * refused. The other takes the timestamp from the creation answer and sends it back with reads, to
 * show when a version conflict arises.
 */
#include "support/EmulatorFixture.h"

#include <nlohmann/json.hpp>

namespace qvserver::testing {
namespace {

TEST_F(EmulatorTest, GeneratedPagesAnswerByNumberAndMissingOnesAre404) {
    const auto headers = signIn();
    // The control request carries no sign-in headers. Page 4 lies within the count of 10 but is
    // listed as missing, so it must answer 404 just like page 11, one past the end.
    const auto made = client().Put(
        "/__control/pages",
        R"({"path": "Docs/Ten pages.pdf", "count": 10, "width": 120, "height": 170, "format": "jpeg", "missing": [4]})",
        "application/json");
    ASSERT_EQ(made->status, 200) << made->body;
    const std::string pages = "/PDF/FILE/Docs/Ten%20pages.pdf?pageno=";
    const auto first = client().Get(pages + "1", headers);
    ASSERT_EQ(first->status, 200);
    EXPECT_EQ(first->get_header_value("x-xqs-pdf-page-count"), "10");
    EXPECT_EQ(first->body.substr(0, 3), "\xFF\xD8\xFF");  // JPEG
    // Pages differ in content, so a mixed-up page number would show.
    EXPECT_NE(client().Get(pages + "2", headers)->body, first->body);
    EXPECT_EQ(client().Get(pages + "4", headers)->status, 404);
    EXPECT_EQ(client().Get(pages + "11", headers)->status, 404);

    // Refused in turn: a count of zero, a path that climbs out of its folder, a format of gif
    // (with no count either), and a description without a path.
    for (const char* refused : {R"({"path": "a.pdf", "count": 0})", R"({"path": "../a.pdf", "count": 1})",
                                R"({"path": "a.pdf", "format": "gif"})", R"({"count": 2})"}) {
        EXPECT_EQ(client().Put("/__control/pages", refused, "application/json")->status, 400) << refused;
    }
}

TEST_F(EmulatorTest, AStaleVersionStampIsAConflictForPagesAndFiles) {
    const auto headers = signIn();
    const auto made = client().Put("/__control/pages", R"({"path": "Docs/a.pdf", "count": 2, "width": 40, "height": 60})",
                                   "application/json");
    ASSERT_EQ(made->status, 200);
    const std::string stamp = nlohmann::json::parse(made->body).at("timestamp").get<std::string>();
    // One stamp serves both the single page and the whole file.
    for (const char* path : {"/PDF/FILE/Docs/a.pdf?pageno=2", "/FILE/Docs/a.pdf"}) {
        EXPECT_EQ(client().Get(path, with(headers, {{"x-xqs-timestamp", stamp}}))->status, 200) << path;
        // Without the header no version is compared, so the read succeeds.
        EXPECT_EQ(client().Get(path, headers)->status, 200) << path;
        const auto stale = client().Get(path, with(headers, {{"x-xqs-timestamp", "12345"}}));
        EXPECT_EQ(stale->status, 409) << path;
        EXPECT_EQ(element(stale->body, "Code"), "VersionMismatch");
    }
}

}  // namespace
}  // namespace qvserver::testing
