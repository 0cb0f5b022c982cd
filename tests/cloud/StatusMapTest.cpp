/*
 * Pins how an HTTP status and error body become a result code, and how result codes are sorted for
 * the batch. The first test drives the general map and also watches its two side effects, the
 * posted notification and the detail error left on the adaptor. The next ones cover 409 answers,
 * whose meaning depends on the operation, and the usual ending that combines success, conflict and
 * failure. The cases are tables, so a new status or code is normally one more row.
 */
#include "CloudServiceSDK/CloudService/CloudServiceError.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/StatusMap.h"
#include "FakeAdaptor.h"
#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv {
namespace {

// The body holds a single error code between <Code> and </Code>. Joining two results gives a body
// with two codes, which the 403 case uses to check which of them wins.
std::string errorBody(const std::string& code) {
    return "<?xml version=\"1.0\"?><Error><Code>" + code + "</Code><Message>m</Message><RequestId>r</RequestId></Error>";
}

struct StatusCase {
    int64_t status;
    std::string body;
    int64_t result;
    std::string userDisabledKey;  // the key "NotificationUserDisabled" carries, "" when none is posted
};

// A 400, 401 or 403 with a code that is not known for that very status falls back to
// kRefusedWithoutCode. InvalidApplication under 401 is one such case.
TEST(StatusMapTest, EveryStatusOfTheMap) {
    const std::vector<StatusCase> cases = {
        {304, "", ResultCode::kNotModified, ""},
        {400, "", ResultCode::kRefusedWithoutCode, ""},
        {400, errorBody("InvalidArgument"), ResultCode::kInvalidArgument, ""},
        {400, errorBody("PE001"), ResultCode::kInvalidArgument, ""},
        {400, errorBody("Other"), ResultCode::kRefusedWithoutCode, ""},
        {401, "", ResultCode::kRefusedWithoutCode, ""},
        {401, errorBody("Device not authorized"), ResultCode::kUnauthorized, "KeyDeviceValidationFailed"},
        {401, errorBody("PE005"), ResultCode::kUnauthorized, ""},
        {401, errorBody("InvalidApplication"), ResultCode::kRefusedWithoutCode, ""},
        {403, "", ResultCode::kRefusedWithoutCode, ""},
        {403, errorBody("PE007"), ResultCode::kPasswordExpired, ""},
        {403, errorBody("PE008"), ResultCode::kPasswordReused, ""},
        {403, errorBody("SuspendAccount"), ResultCode::kForbidden, "KeyUserForbidden"},
        {403, errorBody("PE006"), ResultCode::kForbidden, ""},
        {403, errorBody("Nope"), ResultCode::kRefusedWithoutCode, ""},
        // The tests run in order: PE007 wins over a suspension named in the same body.
        {403, errorBody("PE007") + errorBody("SuspendAccount"), ResultCode::kPasswordExpired, ""},
        // Codes are compared with their case.
        {401, errorBody("device not authorized"), ResultCode::kRefusedWithoutCode, ""},
        {404, errorBody("NoSuchKey"), ResultCode::kNotFound, ""},
        {410, "", ResultCode::kGone, ""},
        {413, "", ResultCode::kTooLarge, ""},
        {500, "", ResultCode::kServerError, ""},
        {507, "", ResultCode::kStorageFull, ""},
    };
    // Statuses on which the map gives no verdict. Successes such as 200 and 204 are among them,
    // and so is 409, which has its own reading by operation.
    const std::vector<int64_t> noVerdict = {0, 100, 200, 204, 206, 302, 402, 405, 406, 407, 408, 409,
                                      411, 412, 414, 416, 499, 501, 503, 506, 508, 599};
    std::vector<StatusCase> all = cases;
    // The body carries PE001 on purpose: under 400 it means kInvalidArgument, so kNoVerdict here
    // shows that the code is not looked at for these statuses.
    for (const auto status : noVerdict) all.push_back({status, errorBody("PE001"), ResultCode::kNoVerdict, ""});

    for (const auto& c : all) {
        SCOPED_TRACE("status " + std::to_string(c.status) + " body " + c.body);
        std::vector<pf::Value> posted;
        const auto token = pf::NotificationCenter::defaultCenter().addObserver(
            std::string(StatusMap::kNotificationUserDisabled),
            [&](const pf::Notification& note) { posted.push_back(note.userInfo); });
        // A new adaptor for each case, so that the detail error of an earlier 404 cannot show up
        // in a later one.
        test::FakeAdaptor adaptor;
        EXPECT_EQ(StatusMap::checkResponseStatusCode(c.status, c.body, &adaptor), c.result);
        // The observer holds a reference to the local posted, so it is removed before the ASSERT
        // below, which can leave the test early.
        pf::NotificationCenter::defaultCenter().removeObserver(token);
        if (c.userDisabledKey.empty()) {
            EXPECT_TRUE(posted.empty());
        } else {
            ASSERT_EQ(posted.size(), 1u);
            EXPECT_EQ(posted[0], pf::Value::dictionary({{c.userDisabledKey, pf::Value("1")}}));
        }
        // Compares two booleans, so it checks both directions: 404 leaves the not-found error and
        // every other status in the table does not.
        EXPECT_EQ(CloudServiceError::is(adaptor.storageDetailErr(), CloudServiceError::kNotFound), c.status == 404);
    }
}

TEST(StatusMapTest, ConflictReadingsByOperation) {
    using R = StatusMap::ConflictReading;
    // One operation and body with the result expected for a 409. The same body can end
    // differently: ResourceChanged is kResourceChanged for an upload but kConflict for a delete.
    struct Case {
        R operation;
        std::string body;
        int64_t result;
    };
    const std::vector<Case> cases = {
        {R::upload, errorBody("ResourceChanged"), ResultCode::kResourceChanged},
        {R::upload, errorBody("FileStatusError_isCopySource"), ResultCode::kIsCopySource},
        {R::upload, errorBody("FileStatusError_isCopyDest"), ResultCode::kIsCopyDestination},
        {R::upload, errorBody("FileStatusError_locked"), ResultCode::kConflict},
        {R::renameCopyMove, errorBody("ResourceChanged"), ResultCode::kResourceChanged},
        {R::renameCopyMove, "", ResultCode::kConflict},
        // A refused delete or permission change is no success, whatever the code.
        {R::deleteOrChmod, errorBody("ResourceChanged"), ResultCode::kConflict},
        {R::deleteOrChmod, errorBody("Unknown"), ResultCode::kConflict},
        {R::deleteOrChmod, errorBody("FileStatusError_isCopyDest"), ResultCode::kIsCopyDestination},
        {R::dateOrToken, errorBody("FileStatusError_isCopySource"), ResultCode::kFailed},
        {R::downloadOrPrint, errorBody("FileStatusError_isCopySource"), ResultCode::kIsCopySource},
        {R::downloadOrPrint, errorBody("Other"), ResultCode::kRefused},
        // "<Code>" without "</Code>" names no code.
        {R::downloadOrPrint, "<Error><Code>FileStatusError_isCopySource", ResultCode::kRefused},
        {R::publishing, errorBody("Other"), ResultCode::kFailed},
        {R::publishing, errorBody("FileStatusError_isCopyDest"), ResultCode::kIsCopyDestination},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(StatusMap::readConflict(c.operation, c.body), c.result);
    }
    // The first code wins when there are several, whatever text stands before it.
    EXPECT_EQ(StatusMap::conflictCode("x<Code>A</Code><Code>B</Code>"), "A");
    // A closing tag ahead of the opening one does not complete a code, so the search for it has to
    // begin after "<Code>".
    EXPECT_EQ(StatusMap::conflictCode("</Code><Code>A"), std::nullopt);
}

TEST(StatusMapTest, OnlyTwoHundredsEndUsually) {
    using R = StatusMap::ConflictReading;
    EXPECT_EQ(StatusMap::usualEnding(200, false, R::renameCopyMove, ""), ResultCode::kSuccess);
    EXPECT_EQ(StatusMap::usualEnding(204, false, R::renameCopyMove, ""), ResultCode::kSuccess);
    // The second argument being true turns even a 200 into kFailed.
    EXPECT_EQ(StatusMap::usualEnding(200, true, R::renameCopyMove, ""), ResultCode::kFailed);
    for (const int64_t status : {0, 100, 302, 402, 406, 416, 501, 503}) {
        EXPECT_EQ(StatusMap::usualEnding(status, false, R::renameCopyMove, ""), ResultCode::kFailed) << status;
    }
    // A 409 is passed on to the conflict reading of the given operation, so its body decides the
    // result.
    EXPECT_EQ(StatusMap::usualEnding(409, false, R::renameCopyMove, errorBody("ResourceChanged")),
              ResultCode::kResourceChanged);
}

TEST(StatusMapTest, ClassifierFollowsTheBatchRules) {
    using C = ResultCode::Class;
    EXPECT_EQ(ResultCode::classify(ResultCode::kSuccess), C::success);
    // Plain numbers instead of names, so renumbering a result code breaks this test.
    for (const int64_t giveUp : {8, 11, 16, 19, 29}) EXPECT_EQ(ResultCode::classify(giveUp), C::giveUp) << giveUp;
    for (const int64_t retry : {0, 2, 3, 4, 5, 9, 14, 21, 22, 27, 30}) {
        EXPECT_EQ(ResultCode::classify(retry), C::retry) << retry;
    }
}

}  // namespace
}  // namespace qv
