/*
 * Puts a yes/no alert in front of repeating a copy or move that met an existing object. ask()
 * itself runs nothing; the work waits in two closures, which share ownership of what they need.
 * Either closure calls copyOverDeal first and posts the notification last, so observers hear of a
 * result that has already been dealt with.
 */
#include "storage/files/OverwriteQuestion.h"

#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"
#include "storage/facade/FileOperationAlerts.h"
#include "storage/facade/StorageServiceLogic.h"

#include <utility>

namespace qv {

namespace {

void postCompleted(int64_t result) {
    pf::NotificationCenter::defaultCenter().post(
        std::string(OverwriteQuestion::kCopyOverCompleted), nullptr,
        pf::Value::dictionary({{std::string(OverwriteQuestion::kResultKey), pf::Value(result)}}));
}

int64_t rerunOverwriting(CloudServiceCommand& command, bool isMove, const std::shared_ptr<CloudServiceCommand>& held) {
    command.setInputOptionValue("YES", "overwrite");
    if (isMove) command.setInputOptionValue("0", "x-xqs-uptype");
    // The same command object runs a second time, so the error of its first run must not pass for
    // one of this run.
    command.commandErr.reset();
    StorageServiceLogic::runCommand(held, StorageServiceLogic::kRunNow);
    // A conflict that remains despite the overwrite option is reported as a cancel, so it does not
    // lead to another question.
    return command.commandRes == ResultCode::kConflict ? ResultCode::kCancelled : command.commandRes;
}

}  // namespace

void OverwriteQuestion::ask(const std::shared_ptr<CloudServiceCommand>& command,
                            const std::shared_ptr<fileInformation>& source, bool isMove) {
    // The two answers share one mark, so only the first of them does anything.
    auto answered = std::make_shared<bool>(false);
    auto yes = [command, source, isMove, answered] {
        // exchange returns the old mark and sets it in one step: the first answer reads false and
        // goes on, a later one reads true and leaves.
        if (std::exchange(*answered, true)) return;
        const int64_t result = rerunOverwriting(*command, isMove, command);
        FileOperationAlerts::copyOverDeal(result, source);
        postCompleted(result);
    };
    auto no = [source, answered] {
        if (std::exchange(*answered, true)) return;
        FileOperationAlerts::copyOverDeal(ResultCode::kCancelled, source);
        postCompleted(ResultCode::kCancelled);
    };
    AlertView::alertWithTitle(pf::localized("message_question_file_exist_update"), "", pf::localized("alert_yes"), yes,
                              pf::localized("alert_no"), no);
}

}  // namespace qv
