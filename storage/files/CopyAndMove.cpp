/*
 * Runs a server copy or move at once and turns its result code into an alert, a refusal or the
 * overwrite question. Both entry points build a command, run it and read commandRes from it; a
 * result other than kConflict goes to the alert helpers and back to the caller. On kConflict they
 * look the name up in the destination, pack the finding and two alert callbacks into a TakenName,
 * and let answerTakenName pick the code to return. The command that already ran is the one handed
 * to the question. Nothing is kept here between calls.
 */
#include "storage/files/CopyAndMove.h"

#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/Rfc1123Date.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/AlertView.h"
#include "common/commonAppDelegate.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Localization.h"
#include "platform/time/Clock.h"
#include "storage/facade/FileOperationAlerts.h"
#include "storage/files/FileOperations.h"
#include "storage/files/FolderListing.h"
#include "storage/files/OverwriteQuestion.h"
#include "storage/facade/StorageServiceLogic.h"

#include <array>
#include <functional>

namespace qv {

namespace {

using CommandPtr = CommandFactory::CommandPtr;

// The caller's options that a copy passes on to the server command. Options that merely steer this
// code, such as "dialog409" or "isChatUploadPic", are left out, so a new server option has to be
// listed here to take effect.
constexpr std::array<std::string_view, 4> kCopiedCopyKeys{"x-xqs-userid", "x-xqs-username", "x-xqs-owner",
                                                          "x-xqs-ownername"};
// The same for a move. The steering options "isMoveToTrash", "isMoveForPaste" and
// "isGoRunUpdateNewMemo" are absent because moveFile reads them itself.
constexpr std::array<std::string_view, 8> kCopiedMoveKeys{"x-xqs-uptype",         "x-xqs-folder-rename-src",
                                                          "x-xqs-modifydate",     "x-xqs-author",
                                                          "x-xqs-authorname",     "x-xqs-editpermission",
                                                          "x-xqs-userid",         "x-xqs-username"};

struct Identity {
    std::string fullName;
    std::string userName;
};

// Without a configuration record both names are empty strings, and the commands are still built
// with them.
Identity signedInUser() {
    const auto record = commonAppDelegate::configDefine();
    return record ? Identity{record->fullName.get(), record->userName.get()} : Identity{};
}

bool isOn(const pf::StringMap& option, std::string_view key) { return pf::optionIsOn(&option, key); }

// Keys missing from `option` leave the command as it is. Note the argument order of
// setInputOptionValue: the value comes first, then the key.
void copyKeys(CloudServiceCommand& command, const pf::StringMap& option, const auto& keys) {
    for (const std::string_view key : keys) {
        const auto found = option.find(std::string(key));
        if (found != option.end()) command.setInputOptionValue(found->second, found->first);
    }
}

// Whether the user may overwrite the listed object: his own, or open to editing by others.
bool mayOverwrite(const fileInformation& existing) { return existing.canEdit == 1 || existing.editpermission == 1; }

// The destination's entry of the source's name; nothing when the listing fails or has none.
std::shared_ptr<fileInformation> existingEntry(const std::string& folder, const std::string& name) {
    // A failed listing and a listing without the name both end as null, so answerTakenName treats
    // them alike: the not-found alert and 9, unless "dialog409" is on.
    int64_t listed = 0;
    const FileInfoList entries = FolderListing::getFolderFileList(folder, &listed);
    if (listed != ResultCode::kSuccess) return nullptr;
    return FolderListing::fileWithName(name, entries);
}

// Appends the name to the end of the message, so the localized text needs no placeholder.
void alertWithName(const std::string& messageKey, const std::string& name) {
    AlertView::alertWithTitle(pf::localized("alert"), pf::localized(messageKey) + name);
}

// Here the localized text is itself the format, so its placeholder has to fit one string argument.
// Copies use alertWithName, moves use this one.
void alertFormatted(const std::string& messageKey, const std::string& name) {
    AlertView::alertWithTitle(pf::localized("alert"), pf::format(pf::localized(messageKey), name));
}

// Builds the copy without running it. Owner and author come from `duplicated` when it is given,
// otherwise from the signed-in user; the two sources are not mixed.
CommandPtr copyCommand(const fileInformation& source, const std::string& destinationFolder,
                       const fileInformation* duplicated, int64_t accessFlag, const pf::StringMap& option) {
    auto flags = std::make_shared<pf::Value::Dictionary>(pf::Value::Dictionary{{"accessFlag", pf::Value(accessFlag)}});
    CommandPtr copy = CommandFactory::makeCpCommand(fileInformation::textOf(source.uk), destinationFolder, flags);
    copy->applicationType = "file";
    if (duplicated) {
        // The list holds pointers into *duplicated, so no string is copied to build it. A field
        // without a value leaves its option unset instead of falling back to the signed-in user.
        for (const auto& [value, key] : {std::pair{&duplicated->ownername, "ownername"}, std::pair{&duplicated->owner, "owner"},
                                         std::pair{&duplicated->authorname, "authorname"}, std::pair{&duplicated->author, "author"}}) {
            if (*value) copy->setInputOptionValue(**value, key);
        }
    } else {
        const Identity user = signedInUser();
        copy->setInputOptionValue(user.fullName, "ownername");
        copy->setInputOptionValue(user.userName, "owner");
        copy->setInputOptionValue(user.fullName, "authorname");
        copy->setInputOptionValue(user.userName, "author");
    }
    // The creation date is the moment the command is built, not the date of the source.
    copy->setInputOptionValue(Rfc1123Date::rfc1123String(pf::Date(pf::Clock::currentTime())), "creationdate");
    copyKeys(*copy, option, kCopiedCopyKeys);
    // "x-xqs-uptype" is not among the copied keys, so a value the caller gives for it does not
    // reach a copy; this switch alone sets it, to "0".
    if (isOn(option, "isChatUploadPic")) copy->setInputOptionValue("0", "x-xqs-uptype");
    return copy;
}

// The parameters are destination first, source second, while makeMvCommand takes the source first.
// Both are strings, so swapping them would still compile.
CommandPtr moveCommand(const std::string& destination, const std::string& sourceFilePath, const pf::StringMap& option) {
    CommandPtr move = CommandFactory::makeMvCommand(sourceFilePath, destination);
    move->applicationType = "file";
    // A move names the user as author but sets no owner options, unlike a copy.
    const Identity user = signedInUser();
    move->setInputOptionValue(user.fullName, "authorname");
    move->setInputOptionValue(user.userName, "author");
    if (destination.starts_with("/MEMOFILE/.MEMO./")) move->setInputOptionValue("2.0", "x-xqs-api-version");
    copyKeys(*move, option, kCopiedMoveKeys);
    return move;
}

// The folder a move's name clash is looked up in.
std::string clashFolderOfMove(const std::string& destination) {
    // "/A/b.txt" gives "/A", "/b.txt" gives "/", and a path without a slash gives an empty folder.
    const size_t slash = destination.find_last_of('/');
    std::string folder;
    if (slash != std::string::npos) folder = slash == 0 ? std::string("/") : destination.substr(0, slash);
    constexpr std::string_view kShareFile = "/SHAREFILE/";
    // A shared file's parent is listed under the folder prefix: "/SHAREFILE/x/b.txt" is first cut
    // to "/SHAREFILE/x" and then becomes "/SHAREFOLDER/x". A file directly below gives
    // "/SHAREFILE", which lacks the closing slash of the prefix and stays unchanged.
    if (folder.starts_with(kShareFile)) folder = "/SHAREFOLDER/" + folder.substr(kShareFile.size());
    return folder;
}

// What the destination shows of a taken name, and the alerts of the two refusals.
struct TakenName {
    std::shared_ptr<fileInformation> existing;  // nothing when not listed
    bool askAlways = false;                     // "dialog409"
    // The callers' lambdas refer to their local variables, so both alerts may run only while
    // copyFile or moveFile is still active. Do not store a TakenName beyond that.
    std::function<void()> notFoundAlert;
    std::function<void()> notEditableAlert;
};

// 9 or 5 with their alert, or the overwrite question and 28.
int64_t answerTakenName(const TakenName& taken, const CommandPtr& command, const std::shared_ptr<fileInformation>& source,
                        bool isMove) {
    // askAlways switches off both refusals, so with it the question comes up even for a name that
    // was not found or may not be edited.
    if (!taken.existing && !taken.askAlways) {
        taken.notFoundAlert();
        return ResultCode::kNotFound;
    }
    if (taken.existing && !mayOverwrite(*taken.existing) && !taken.askAlways) {
        taken.notEditableAlert();
        return ResultCode::kConflict;
    }
    // kQuestionShown is not a final result: at this point nothing has been overwritten, and the
    // caller must not take 28 for success or failure.
    OverwriteQuestion::ask(command, source, isMove);
    return CopyAndMove::kQuestionShown;
}

}  // namespace

void CopyAndMove::copyOverDeal(int64_t result, const std::shared_ptr<fileInformation>& srcFileInfo) {
    FileOperationAlerts::copyOverDeal(result, srcFileInfo);
}

int64_t CopyAndMove::copyFile(const std::shared_ptr<fileInformation>& source, const std::string& destinationFolder,
                              const fileInformation* duplicatedFileInfo, int64_t accessFlag, const pf::StringMap& option) {
    if (!source) return ResultCode::kFailed;
    CommandPtr copy = copyCommand(*source, destinationFolder, duplicatedFileInfo, accessFlag, option);
    StorageServiceLogic::runCommand(copy, StorageServiceLogic::kRunNow);
    // The result can be read here because kRunNow finishes the command before runCommand returns.
    const int64_t result = copy->commandRes;
    if (result != ResultCode::kConflict) {
        FileOperationAlerts::copyOverDeal(result, source);
        return result;
    }
    // The clash is looked up by the source's display name, not by the last part of its path.
    const std::string name = fileInformation::textOf(source->displayName);
    const bool askAlways = isOn(option, kDialog409);
    const TakenName taken{existingEntry(destinationFolder, name), askAlways,
                          [&name] { alertWithName("message_copy_or_move_failed", name); },
                          [&name] { alertWithName("message_can_not_update_for_can_not_edit", name); }};
    return answerTakenName(taken, copy, source, false);
}

int64_t CopyAndMove::moveFile(const std::string& destination, const std::string& sourceFilePath,
                              const pf::StringMap& option, const std::shared_ptr<fileInformation>& srcFileInfo) {
    // The corrected path serves both the command and the clash lookup, so the folder listed is the
    // one the move was aimed at.
    const std::string corrected = FileOperations::correctPath(destination);
    CommandPtr move = moveCommand(corrected, sourceFilePath, option);
    StorageServiceLogic::runCommand(move, StorageServiceLogic::kRunNow);
    const int64_t result = move->commandRes;
    const bool toTrash = isOn(option, "isMoveToTrash");
    if (result == ResultCode::kNotFound) {
        // The item alert needs the record, so without one even a trash or paste move falls back to
        // the general "file_not_exist" text.
        if (srcFileInfo && (toTrash || isOn(option, "isMoveForPaste"))) {
            FileOperationAlerts::showItemNoLongerLocated(*srcFileInfo);
        } else {
            AlertView::alertWithTitle(pf::localized("alert"), pf::localized("file_not_exist"));
        }
        return result;
    }
    if (result != ResultCode::kConflict) {
        FileOperationAlerts::showMove(result, toTrash);
        return result;
    }
    const std::string name = srcFileInfo ? fileInformation::textOf(srcFileInfo->displayName) : std::string();
    const bool askAlways = isOn(option, kDialog409);
    const bool newMemo = isOn(option, "isGoRunUpdateNewMemo");
    // A new memo skips the listing, so `existing` is null. Without "dialog409" its conflict
    // therefore ends in the first alert, with an empty name, and the caller gets 9 although the
    // server answered 5.
    const TakenName taken{newMemo ? nullptr : existingEntry(clashFolderOfMove(corrected), name), askAlways,
                          [&] { alertFormatted("custom_copy_failed_may_be_rename", newMemo ? std::string() : name); },
                          [&name] { alertFormatted("custom_file_no_permission_can_not_update", name); }};
    return answerTakenName(taken, move, srcFileInfo, true);
}

}  // namespace qv
