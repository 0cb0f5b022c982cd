/*
 * Runs three keyword searches through one shared path and differs only in what each does with the
 * answer. A table of roots turns the folder path into a search path, runSearch sends the command
 * and collects the raw records in a local list, and the public method filters them into the
 * caller's list. The caller's list is cleared only after the result is known to be a success.
 * Accepted records are modified in place (type, and for memos and chat posts the edit flag) before
 * they are handed on.
 */
#include "storage/files/StorageSearch.h"

#include "CloudServiceSDK/CloudService/CommandFactory.h"
#include "CloudServiceSDK/CloudService/Path.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "CloudServiceSDK/CloudService/fileInformation.h"
#include "platform/foundation/CharacterSet.h"
#include "storage/schedule/CalendarLogMemoInfo.h"
#include "storage/chat/ChatMessageRecord.h"
#include "storage/chat/ChatPostFormat.h"
#include "storage/facade/FacadeAlerts.h"
#include "storage/facade/StorageServiceLogic.h"

#include <array>
#include <optional>
#include <span>
#include <string_view>

namespace qv {

namespace {

// A folder's root word and the search path's root word that replaces it.
struct SearchRoot {
    std::string_view folderRoot;
    std::string_view searchRoot;
    // Sent as the "x-xqs-api-version" option when set; without a value the option is left off.
    std::optional<std::string_view> apiVersion;
};

constexpr std::array<SearchRoot, 2> kFolderRoots{{
    {"/FOLDER", "/SEARCH", std::nullopt},
    {"/SHAREFOLDER", "/SHARESEARCH", std::nullopt},
}};
// "/SHAREFOLDER" stands in all three tables but carries a version only here, so the tables cannot
// be merged into one.
constexpr std::array<SearchRoot, 2> kBinderRoots{{
    {"/MEMOCAT", "/MEMOSEARCH", "2.0"},
    {"/SHAREFOLDER", "/SHARESEARCH", "2.0"},
}};
constexpr std::array<SearchRoot, 2> kChatRoots{{
    {"/SHAREFOLDER", "/SHARESEARCH", std::nullopt},
    {"/CHATROOM", "/CHATSEARCH", "2.1"},
}};

constexpr std::string_view kMemoStore = ".MEMO.";
constexpr std::string_view kChatStore = ".CHAT.";
constexpr std::string_view kMemoPrefix = "mem";
constexpr std::string_view kChatPrefix = ChatPostFormat::kMarkerPrefix;

const pf::CharacterSet& unreservedCharacters() {
    static const pf::CharacterSet set = pf::CharacterSet::alphanumerics().adding("-._~");
    return set;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Only unreserved characters and "%HH" escapes: the text can stand as one query value.
bool isEscapedQueryValue(std::string_view text) {
    for (size_t at = 0; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (unreservedCharacters().contains(c)) continue;
        // An escape needs two more characters after the "%". For "%41" at 0, at + 2 is 2 and the
        // size 3, so the digits are read; for "%4" the size is 2 and the test stops before reading
        // past the end.
        if (c != '%' || at + 2 >= text.size() || !isHexDigit(text[at + 1]) || !isHexDigit(text[at + 2])) {
            return false;
        }
        // Skips the two digits; the loop's own step then passes the last of them.
        at += 2;
    }
    return true;
}

// The keyword as one query value: nothing in it can end the value, add a parameter or
// start a fragment.
std::string queryValue(std::string_view keyword) { return pf::percentEncode(keyword, unreservedCharacters()); }

// Swaps the root word and keeps the rest of the path: "/SHAREFOLDER/a/b" becomes
// "/SHARESEARCH/a/b". `apiVersion` is written only on a match. The order of a table does not
// matter, since none of its roots is a prefix of another.
std::optional<std::string> searchPathFor(const std::string& folderPath, std::span<const SearchRoot> roots,
                                         std::optional<std::string_view>& apiVersion) {
    for (const SearchRoot& root : roots) {
        if (!folderPath.starts_with(root.folderRoot)) continue;
        apiVersion = root.apiVersion;
        return std::string(root.searchRoot) + folderPath.substr(root.folderRoot.size());
    }
    return std::nullopt;
}

// Runs the search of `query` below the folder; on 1 `hits` takes the answer's records.
int64_t runSearch(const std::string& folderPath, std::span<const SearchRoot> roots, const std::string& query,
                  FileInfoList& hits) {
    std::optional<std::string_view> apiVersion;
    const auto path = searchPathFor(folderPath, roots, apiVersion);
    if (!path) return ResultCode::kFailed;
    // The query is appended as it comes, so callers must pass it already escaped, with its leading
    // "?".
    auto command = CommandFactory::makeSearchCommand(*path + query);
    if (apiVersion) command->setInputOptionValue(std::string(*apiVersion), "x-xqs-api-version");
    StorageServiceLogic::runCommand(command, StorageServiceLogic::kRunNow);
    const int64_t result = command->commandRes;
    if (result == ResultCode::kNoNetwork) (void)FacadeAlerts::show(result, {});
    // A success without an answer list leaves `hits` empty and still returns success, so the
    // callers then empty their lists.
    if (result == ResultCode::kSuccess && command->outputParameter && command->outputParameter->fileInfo) {
        hits = *command->outputParameter->fileInfo;
    }
    return result;
}

bool startsWith(const fileInformation::Text& text, std::string_view prefix) {
    return fileInformation::textOf(text).starts_with(prefix);
}

// The memo and chat stores, whatever lies in them, and what lies deep in a trash are not
// search hits; the items directly in a trash are.
bool isFolderSearchHit(const fileInformation& record) {
    const std::string& name = fileInformation::textOf(record.displayName);
    const std::string& fullPath = fileInformation::textOf(record.fullPath);
    if (!StorageServiceLogic::filterFile(record)) return false;
    // Only folders are dropped by name; a plain file that happens to bear a store's name passes
    // this test.
    if (record.isFolder() && (name == kMemoStore || name == kChatStore)) return false;
    // The memo store counts only at the start of the path, the chat store at any depth:
    // "/a/.CHAT./b" is dropped here, "/a/.MEMO./b" is not.
    if (fullPath.starts_with("/.MEMO./") || fullPath.find("/.CHAT./") != std::string::npos) return false;
    return !Path::isTrashFolder2(record) && !Path::isTrashFile2(record);
}

// Memo files and chat posts found by a search: typed and editable.
bool takeNamedHit(fileInformation& record, std::string_view namePrefix) {
    // The tests come before the changes, so a rejected record stays as the server's answer gave
    // it.
    if (!startsWith(record.displayName, namePrefix) || !StorageServiceLogic::filterFile(record)) return false;
    StorageServiceLogic::setFileType(record);
    record.canEdit = 1;
    return true;
}

}  // namespace

int64_t StorageSearch::searchFolder(const std::string& folderPath, const std::string& keyword, bool byFileName,
                                    FileInfoList& fileInfo) {
    // A keyword such as "a%20b" goes out unchanged, while "a b" becomes "a%20b" and "100%" becomes
    // "100%25". Plain text that happens to look like an escape, such as "%41", is therefore taken
    // as already escaped.
    const std::string value = isEscapedQueryValue(keyword) ? keyword : queryValue(keyword);
    FileInfoList hits;
    const int64_t result =
        runSearch(folderPath, kFolderRoots, (byFileName ? "?filename=" : "?authname=") + value, hits);
    if (result != ResultCode::kSuccess) return result;
    fileInfo.clear();
    for (const auto& record : hits) {
        if (!record || !isFolderSearchHit(*record)) continue;
        StorageServiceLogic::setFileType(*record);
        fileInfo.push_back(record);
    }
    // Sorting follows the filtering, so only the records that are kept take part in it.
    StorageServiceLogic::sortFolderList(fileInfo);
    return result;
}

int64_t StorageSearch::searchBinderFolder(const std::string& folderPath, const std::string& keyword,
                                          bool /*byFileName*/, FileInfoList& fileInfo) {
    FileInfoList hits;
    // The keyword is always escaped here, unlike in searchFolder, so callers pass plain text: an
    // already escaped "a%20b" would go out as "a%2520b".
    const int64_t result = runSearch(folderPath, kBinderRoots, "?filename=" + queryValue(keyword), hits);
    if (result != ResultCode::kSuccess) return result;
    fileInfo.clear();
    for (const auto& record : hits) {
        if (record && takeNamedHit(*record, kMemoPrefix)) fileInfo.push_back(record);
    }
    return result;
}

int64_t StorageSearch::searchChatFolder(const std::string& folderPath, const std::string& keyword,
                                        LogList& fileInfo) {
    FileInfoList hits;
    const int64_t result = runSearch(folderPath, kChatRoots, "?filename=" + queryValue(keyword), hits);
    if (result != ResultCode::kSuccess) return result;
    fileInfo.clear();
    for (const auto& record : hits) {
        // takeNamedHit runs first in the condition, so the record is typed and editable by the
        // time the log record is made from it.
        if (record && takeNamedHit(*record, kChatPrefix)) fileInfo.push_back(ChatMessageRecord::make(record));
    }
    return result;
}

}  // namespace qv
