/*
 * Judges an HTTP answer in two steps. The status map gives a verdict for the statuses it knows,
 * searching the body for error codes where a refusal can have several causes. When it has no
 * verdict, the usual ending decides, passing a 409 on to the conflict reading. No state is kept
 * here, but some verdicts also post a notification or leave a detail error in the adaptor.
 */
#include "CloudServiceSDK/CloudService/StatusMap.h"

#include "CloudServiceSDK/CloudService/CloudServiceError.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/StorageServiceAdaptor.h"
#include "platform/foundation/NotificationCenter.h"

namespace qv {

namespace {

bool contains(std::string_view body, std::string_view marker) { return body.find(marker) != std::string_view::npos; }

int64_t badRequest(std::string_view body) {
    if (body.empty()) return ResultCode::kRefusedWithoutCode;
    // The second marker has no closing tag, so it matches every code that begins with PE, such as
    // "<Code>PE012</Code>".
    if (contains(body, "<Code>InvalidArgument</Code>") || contains(body, "<Code>PE")) {
        return ResultCode::kInvalidArgument;
    }
    return ResultCode::kRefusedWithoutCode;
}

int64_t unauthorized(std::string_view body) {
    if (body.empty()) return ResultCode::kRefusedWithoutCode;
    if (contains(body, "<Code>Device not authorized</Code>")) {
        // Posted before the return, so observers have already run when the caller gets the code.
        StatusMap::postUserDisabled(StatusMap::kKeyDeviceValidationFailed);
        return ResultCode::kUnauthorized;
    }
    return contains(body, "<Code>PE") ? ResultCode::kUnauthorized : ResultCode::kRefusedWithoutCode;
}

int64_t forbidden(std::string_view body) {
    if (body.empty()) return ResultCode::kRefusedWithoutCode;
    // PE007 and PE008 must be tested before the general "<Code>PE" at the end, which matches them
    // too and would turn both into kForbidden.
    if (contains(body, "<Code>PE007")) return ResultCode::kPasswordExpired;
    if (contains(body, "<Code>PE008")) return ResultCode::kPasswordReused;
    if (contains(body, "<Code>SuspendAccount</Code>")) {
        StatusMap::postUserDisabled(StatusMap::kKeyUserForbidden);
        return ResultCode::kForbidden;
    }
    return contains(body, "<Code>PE") ? ResultCode::kForbidden : ResultCode::kRefusedWithoutCode;
}

}  // namespace

int64_t StatusMap::checkResponseStatusCode(int64_t status, std::string_view body, StorageServiceAdaptor* adaptor) {
    switch (status) {
        case 304:
            return ResultCode::kNotModified;
        case 400:
            return badRequest(body);
        case 401:
            return unauthorized(body);
        case 403:
            return forbidden(body);
        case 404:
            if (adaptor) adaptor->setStorageDetailErr(CloudServiceError::make(CloudServiceError::kNotFound));
            return ResultCode::kNotFound;
        case 410:
            return ResultCode::kGone;
        case 413:
            return ResultCode::kTooLarge;
        case 500:
            return ResultCode::kServerError;
        case 507:
            return ResultCode::kStorageFull;
        default:
            // Both 200 and 409 end here, so this value does not mean success; usualEnding has to
            // settle them.
            return ResultCode::kNoVerdict;
    }
}

void StatusMap::postUserDisabled(std::string_view key) {
    pf::NotificationCenter::defaultCenter().post(std::string(kNotificationUserDisabled), nullptr,
                                                 pf::Value::dictionary({{std::string(key), pf::Value("1")}}));
}

std::optional<std::string> StatusMap::conflictCode(std::string_view body) {
    constexpr std::string_view kOpen = "<Code>";
    constexpr std::string_view kClose = "</Code>";
    const size_t open = body.find(kOpen);
    if (open == std::string_view::npos) return std::nullopt;
    const size_t start = open + kOpen.size();
    // The search starts behind the opening marker, so an earlier closing one is ignored. In
    // "<Code>A</Code>" start is 6 and close is 7, giving "A"; "<Code></Code>" gives an empty
    // string, not nullopt.
    const size_t close = body.find(kClose, start);
    if (close == std::string_view::npos) return std::nullopt;
    return std::string(body.substr(start, close - start));
}

int64_t StatusMap::readConflict(ConflictReading operation, std::string_view body) {
    if (operation == ConflictReading::dateOrToken) return ResultCode::kFailed;
    // A missing code becomes an empty string, which equals none of the names below and so leads to
    // the operation's own default.
    const std::string code = conflictCode(body).value_or("");
    // For the other operations ResourceChanged is no special case: a delete answered with it ends
    // as kConflict.
    const bool knowsChanges = operation == ConflictReading::upload || operation == ConflictReading::renameCopyMove;
    if (knowsChanges && code == "ResourceChanged") return ResultCode::kResourceChanged;
    if (code == "FileStatusError_isCopySource") return ResultCode::kIsCopySource;
    if (code == "FileStatusError_isCopyDest") return ResultCode::kIsCopyDestination;
    switch (operation) {
        case ConflictReading::downloadOrPrint:
            return ResultCode::kRefused;
        case ConflictReading::publishing:
        case ConflictReading::dateOrToken:
            return ResultCode::kFailed;
        case ConflictReading::upload:
        case ConflictReading::renameCopyMove:
        case ConflictReading::deleteOrChmod:
            return ResultCode::kConflict;
    }
    // Reached only by a value outside the enumerators, since the switch returns for each of them.
    return ResultCode::kFailed;
}

int64_t StatusMap::usualEnding(int64_t status, bool clientError, ConflictReading operation, std::string_view body) {
    // A client error outweighs the status: even with 200 the result is kFailed. A 304 would also
    // fail below, which is why the status map has to be asked first.
    if (clientError) return ResultCode::kFailed;
    if (status == 409) return readConflict(operation, body);
    return isSuccessStatus(status) ? ResultCode::kSuccess : ResultCode::kFailed;
}

}  // namespace qv
