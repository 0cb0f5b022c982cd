/*
 * Finds the real object behind a storage key, on the server or among commands kept for offline
 * use, and works out related names and paths. The server lookups share one routine that rewrites
 * the key into an object path and takes the first record that may be shown. The offline lookups
 * share a rule that cuts a file key to a fixed prefix, counted in UTF-16 units.
 */
#include "storage/files/ObjectLookup.h"

#include "CloudServiceSDK/CloudService/CloudService.h"
#include "CloudServiceSDK/CloudService/CloudServiceCommand.h"
#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ProtocolText.h"
#include "CloudServiceSDK/CloudService/QuorvaneCloudService.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "common/commonAppDelegate.h"
#include "config/ConfigInfo.h"
#include "platform/foundation/FileUtil.h"
#include "platform/foundation/TextUtil.h"
#include "storage/facade/FileKindIcons.h"
#include "storage/files/FolderListRules.h"
#include "storage/files/FvrtFileInfo.h"
#include "storage/facade/StorageServiceLogic.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

namespace qv {

namespace {

constexpr std::string_view kFileRoot = "/FILE/";
constexpr std::string_view kShareFileRoot = "/SHAREFILE/";
constexpr size_t kMemoNameMarkerLength = 35;

// One kind of lookup: the two path parts to be replaced by the object roots, and the request type
// that tells the server whether a file or a folder is meant.
struct LookupWords {
    std::string_view first;
    std::string_view second;
    std::string_view requestType;
};
constexpr LookupWords kFileLookup{kFileRoot, kShareFileRoot, "resource"};
constexpr LookupWords kFolderLookup{"/FOLDER/", "/SHAREFOLDER/", "path"};
constexpr std::string_view kObjectRoot = "/OBJECT/";
constexpr std::string_view kShareObjectRoot = "/SHAREOBJECT/";

int64_t lookUp(const std::string& uk, const LookupWords& words, std::shared_ptr<fileInformation>& infoResult) {
    // "/FILE/ab" becomes "/OBJECT/ab". "/SHAREFILE/ab" passes the first replacement unchanged,
    // since no slash stands before its "FILE/", and the second turns it into "/SHAREOBJECT/ab".
    const std::string path = pf::replaceAll(pf::replaceAll(uk, words.first, kObjectRoot), words.second, kShareObjectRoot);
    auto command = CommandFactory::makeLsCommand(path);
    command->setInputOptionValue(std::string(words.requestType), "x-xqs-request-type");
    StorageServiceLogic::runCommand(command, StorageServiceLogic::kRunNow);
    const auto& records = command->outputParameter ? command->outputParameter->fileInfo : nullptr;
    if (records) {
        const auto shown = std::find_if(records->begin(), records->end(), [](const auto& record) {
            return record && FolderListRules::filterFile(*record);
        });
        // infoResult is left as it was when no record qualifies, yet the command's code is
        // returned all the same. Callers therefore have to check the record as well as the code.
        if (shown != records->end()) {
            FileKindIcons::setFileType(**shown);
            infoResult = *shown;
        }
    }
    return command->commandRes;
}

// The UTF-16 length of the key's prefix that finds or names its stored file; 0 when the key
// is too short or not a file key.
size_t keyPrefixLength(std::string_view uk, size_t fileLength, size_t shareFileLength) {
    // The lengths are in UTF-16 units, not bytes, so they must not be used directly as offsets
    // into the key. A key exactly as long as the limit qualifies.
    const size_t length = pf::utf16Length(uk);
    if (uk.starts_with(kFileRoot) && length >= fileLength) return fileLength;
    if (uk.starts_with(kShareFileRoot) && length >= shareFileLength) return shareFileLength;
    return 0;
}

}  // namespace

int64_t ObjectLookup::getObjectRealFile(const std::string& uk, std::shared_ptr<fileInformation>& infoResult) {
    return lookUp(uk, kFileLookup, infoResult);
}

int64_t ObjectLookup::getObjectRealFolder(const std::string& uk, std::shared_ptr<fileInformation>& infoResult) {
    return lookUp(uk, kFolderLookup, infoResult);
}

std::shared_ptr<CloudServiceCommand> ObjectLookup::getObjectForKeyOffline(const FileMap& fileMap,
                                                                         const std::optional<std::string>& uk) {
    if (!uk) return nullptr;
    // An exact match must be tried first, as the prefix search could otherwise return a neighbour
    // that shares the prefix.
    if (const auto exact = fileMap.find(*uk); exact != fileMap.end()) return exact->second;
    const size_t length = keyPrefixLength(*uk, kFileMapPrefixLength, kShareFileMapPrefixLength);
    if (length == 0) return nullptr;
    const std::string prefix = pf::utf16Prefix(*uk, length);
    // The map is sorted: the first key not below the prefix is the smallest that may begin with it.
    const auto candidate = fileMap.lower_bound(prefix);
    // With the prefix "/FILE/aa" and the stored keys "/FILE/aa1" and "/FILE/aa2", the candidate is
    // "/FILE/aa1". If only "/FILE/b" is stored, lower_bound still yields it, and the prefix test
    // rejects it.
    if (candidate == fileMap.end() || !candidate->first.starts_with(prefix)) return nullptr;
    return candidate->second;
}

std::string ObjectLookup::offlineGetObject(const std::string& uk) { return std::string(objectKeyOf(uk)); }

// The result is a view into the caller's key and lives no longer than that key; offlineGetObject
// makes a string of its own from it. A key that is too short or of another kind comes back whole.
std::string_view ObjectLookup::objectKeyOf(std::string_view uk) {
    const size_t length = keyPrefixLength(uk, kObjectKeyLength, kShareObjectKeyLength);
    return length == 0 ? uk : uk.substr(0, pf::utf16PrefixBytes(uk, length));
}

std::optional<std::string> ObjectLookup::getDocumentNameForOffLine(const std::string& serverPath) {
    const auto local = Path::getOffLineLocalPath(serverPath);
    if (!local) return std::nullopt;
    const std::string folder = local->substr(0, local->rfind('/'));
    // The parent folder is created on demand, so asking for a name can change the disk. For
    // "/a/b/c.txt" that folder is "/a/b"; if it cannot be made, no name is returned.
    if (!pf::FileUtil::exists(folder) && !pf::FileUtil::createDirectories(folder)) return std::nullopt;
    return local;
}

// Only the path and the key are carried over; the shortcut's link type and owner do not reach the
// record.
std::shared_ptr<fileInformation> ObjectLookup::createOffLineFileInfoFromFvrtInfo(const FvrtFileInfo* shortcut) {
    if (shortcut == nullptr) return nullptr;
    auto record = std::make_shared<fileInformation>();
    record->fullPath = shortcut->linkFullPath;
    record->uk = shortcut->uk;
    return record;
}

// jumppath is written only when the answer is true. The folders come from the signed-in user's
// configuration record, not from Settings as in FolderListing::uploadFolderOfKey, and the
// favourites key is not among them.
bool ObjectLookup::isJumpToShareFolder(const fileInformation& record, std::string& jumppath) {
    const auto user = commonAppDelegate::configDefine();
    if (!user) return false;
    const std::pair<std::string_view, AtomicField<std::string> ConfigInfo::*> chosen[] = {
        {"UK_TODAYALBUM", &ConfigInfo::uploadFolderOfAlbum},
        {"UK_TODAYMEMO", &ConfigInfo::uploadFolderOfMemo},
        {"UK_TODAYRECORDER", &ConfigInfo::uploadFolderOfRecorder},
    };
    const std::string& uk = fileInformation::textOf(record.uk);
    for (const auto& [key, field] : chosen) {
        if (uk != key) continue;
        std::string folder = ((*user).*field).get();
        if (folder.empty()) return false;
        jumppath = std::move(folder);
        return true;
    }
    return false;
}

std::string ObjectLookup::createNewPathUKValue() {
    std::vector<std::string> taken;
    if (const auto service = commonAppDelegate::cloudSrv()) {
        for (auto& [key, value] : service->dicLocalFileUK1()) taken.push_back(std::move(value));
    }
    for (;;) {
        std::string name = Path::randomName();
        // The name may not occur anywhere inside a stored value, so a value "/x/abc" rules out
        // "abc". Comparing whole values would miss names embedded in paths.
        const bool used = std::any_of(taken.begin(), taken.end(),
                                      [&name](const std::string& value) { return value.find(name) != std::string::npos; });
        // An empty name is found in every string, so without the second test the loop would never
        // end once a value is stored. The caller can thus receive an empty name.
        if (!used || name.empty()) return name;
    }
}

std::string ObjectLookup::getCustomDisplayName(const std::string& name) {
    // A name of 40 units shows its last 5, and one of exactly 35 shows nothing. Shorter names are
    // returned whole and are not decoded.
    if (pf::utf16Length(name) < kMemoNameMarkerLength) return name;
    const std::string shown = pf::utf16Substring(name, kMemoNameMarkerLength, pf::utf16Length(name) - kMemoNameMarkerLength);
    // A remainder "a%20b" is shown as "a b"; one that cannot be decoded is shown as it stands.
    return ProtocolText::urlDecoded(shown).value_or(shown);
}

}  // namespace qv
