/*
 * Writes contacts, groups and calls to the server as XML records and reads books, groups and call
 * history back into the caller's lists. An upload picks its path from the new flag or the record's
 * key and hands the XML to RecordTransfer. A read fetches an answer and, if it yields a document,
 * passes that to a reader that appends one record per element. The number look-up repeats the
 * contact read over one or two books. No state is kept between calls.
 */
#include "storage/phonebook/PhoneBookOperations.h"

#include "CloudServiceSDK/CloudService/DownloadOperation.h"
#include "CloudServiceSDK/CloudService/ProtocolText.h"
#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "common/LanguageHelpers.h"
#include "common/RecordPool.h"
#include "config/KanaIndex.h"
#include "platform/time/Clock.h"
#include "storage/schedule/RecordTransfer.h"
#include "storage/facade/StorageServiceLogic.h"
#include "storage/facade/XmlAnswerReader.h"

#include <algorithm>

namespace qv {

namespace {

// No trailing slash: a read appends its suffix directly, as in "/PHONEBOOK" followed by "?num=",
// and the uploads of new contacts and groups add the slash themselves.
constexpr std::string_view kContactRoot = "/PHONEBOOK";
constexpr std::string_view kGroupRoot = "/PHONEBOOKGROUP";
constexpr std::string_view kCallOutRoot = "/CALLOUT";
constexpr std::string_view kCallInPath = "/CALLIN";
constexpr std::string_view kCallHistoryRoot = "/LOG/CALL";
constexpr std::string_view kContactAppType = "phonebook";
constexpr std::string_view kGroupAppType = "phonebookgroup";
constexpr std::string_view kCallAppType = "callout";
constexpr std::string_view kHistoryAppType = "call";
constexpr const char* kExtensionBook = "extension";
constexpr const char* kPhoneBook = "phonebook";
constexpr const char* kLookUpApiVersion = "2.3";

// Search types of the number look-up.
constexpr int64_t kExtensionFirst = 1;
constexpr int64_t kPhoneBookOnly = 2;

// A new record goes to newPath and its keyid is not looked at; a changed one needs a path built
// from root and keyid. Without such a path the result is kFailed before any XML is made.
template <class Record>
int64_t sendRecord(const Record& item, bool newFlag, std::string_view root, std::string_view newPath,
                   std::string_view appType) {
    const auto path = newFlag ? std::optional<std::string>(newPath) : RecordTransfer::keyedPath(root, item.keyid);
    if (!path) return ResultCode::kFailed;
    return RecordTransfer::send(*item.entity2XmlElement(), *path, appType, newFlag);
}

pf::StringMap listOptions() { return {{"DownLoadOnce", "1"}}; }

bool isOneOf(int64_t result, std::initializer_list<int64_t> results) {
    return std::find(results.begin(), results.end(), result) != results.end();
}

// The contacts of one answer appended to the list.
int64_t readContacts(const std::string& path, const pf::StringMap& options, PhoneBookOperations::PhoneBookList& list) {
    const auto reading = RecordTransfer::look(RecordTransfer::fetch(path, kContactAppType, options));
    if (!reading.document) return reading.result;
    return PhoneBookOperations::readPhoneBook(*reading.document, StorageServiceLogic::serverNamespace(),
                                              !isNonJapaneseLanguage(), list);
}

// The results another try may change: a failure, no network, a timeout. A cancel (the
// overlay's close button) ends the look-up at once.
bool isRepeatable(int64_t result) {
    return isOneOf(result, {ResultCode::kFailed, ResultCode::kNoNetwork, ResultCode::kTimedOut});
}

// One book of the look-up, tried until it gives a result that is not repeatable; nothing
// when every try gave a repeatable one (`last` holds the last result either way). The look-up
// owns the tries: each asks the transport for one attempt.
std::optional<int64_t> lookUpInBook(const std::string& number, bool extension, PhoneBookOperations::PhoneBookList& found,
                                    int64_t& last) {
    // Encoded, so that an & in the number cannot start another query parameter.
    const std::string suffix = "?num=" + ProtocolText::urlEncoded(number);
    pf::StringMap options = listOptions();
    options[std::string(PhoneBookOperations::kApiVersionOption)] = kLookUpApiVersion;
    options[std::string(PhoneBookOperations::kBookTypeOption)] = extension ? kExtensionBook : kPhoneBook;
    // Keeps a failing server at three requests a book; tries made by the transport would multiply
    // with those of the loop.
    options[std::string(DownloadOperation::kSingleAttemptKey)] = "1";
    for (int attempt = 0; attempt < PhoneBookOperations::kLookUpTries; ++attempt) {
        // The pause comes before a repeat, not after a failure, so three failing tries cost two
        // pauses of one second and the last failure returns at once.
        if (attempt > 0) (void)pf::Clock::sleepFor(static_cast<double>(PhoneBookOperations::kLookUpPause.count()));
        const int64_t result = readContacts(std::string(kContactRoot) + suffix, options, found);
        last = result;
        if (!isRepeatable(result)) return result;
    }
    return std::nullopt;
}

// A list read of one answer: a failure is returned as it is, an answer that cannot be read is 2.
template <class Reader>
int64_t readList(const std::string& path, std::string_view appType, const Reader& read) {
    const auto reading = RecordTransfer::look(RecordTransfer::fetch(path, appType, listOptions()));
    if (!reading.document) return reading.result;
    return read(*reading.document, StorageServiceLogic::serverNamespace());
}

}  // namespace

int64_t PhoneBookOperations::uploadPhoneBook(const PhoneBookItem& item, bool newFlag) {
    return sendRecord(item, newFlag, kContactRoot, std::string(kContactRoot) + "/", kContactAppType);
}

int64_t PhoneBookOperations::uploadPhoneBookGroup(const PhoneGroupItem& item, bool newFlag) {
    return sendRecord(item, newFlag, kGroupRoot, std::string(kGroupRoot) + "/", kGroupAppType);
}

int64_t PhoneBookOperations::uploadCallOut(const PhoneOutItem& item, bool newFlag) {
    return sendRecord(item, newFlag, kCallOutRoot, kCallOutRoot, kCallAppType);
}

// Passing true makes sendRecord take newPath and ignore the root; an incoming call has no keyed
// path.
int64_t PhoneBookOperations::uploadCallIn(const PhoneOutItem& item) {
    return sendRecord(item, true, kCallInPath, kCallInPath, kCallAppType);
}

// The flag's book type is set first and the caller's option copied over it, so a true flag with an
// option of "phonebook" asks for "phonebook". Other keys in the option are not passed on, and a
// null option is allowed.
int64_t PhoneBookOperations::getPhoneBookInfo(const std::string& suffix, PhoneBookList& phoneBookList,
                                              bool isQVPhoneBook, const pf::StringMap* option) {
    pf::StringMap options = listOptions();
    if (isQVPhoneBook) options[std::string(kBookTypeOption)] = kExtensionBook;
    for (const auto key : {kApiVersionOption, kBookTypeOption}) {
        if (option != nullptr && option->contains(std::string(key))) options[std::string(key)] = option->at(std::string(key));
    }
    return readContacts(std::string(kContactRoot) + suffix, options, phoneBookList);
}

int64_t PhoneBookOperations::readPhoneBook(const XmlDocument& answer, const std::string& namespaceUri,
                                           bool japaneseKana, PhoneBookList& phoneBookList) {
    // The book's contacts share blocks of the heap (a book holds thousands).
    RecordPool<PhoneBookItem> pool;
    const auto read = [&](XmlElement& node) {
        auto item = pool.make();
        item->xmlElement2Entity(&node);
        // An absent name_kana is read as an empty string. The conditional yields a temporary,
        // which the const reference keeps alive to the end of the lambda.
        const std::string& reading = item->name_kana ? *item->name_kana : std::string();
        // Set after xmlElement2Entity, since kanaIndex is itself a child of the record and a value
        // in the answer could otherwise replace the computed one.
        item->setKanaIndex(japaneseKana ? KanaIndex::ofKana(reading) : KanaIndex::ofLatin(reading));
        phoneBookList.push_back(std::move(item));
    };
    bool any = false;
    const int64_t result = XmlAnswerReader::readNodes(answer, "PhoneBookItem", namespaceUri, [&](XmlElement& node) {
        any = true;
        read(node);
    });
    if (result != ResultCode::kSuccess || any) return result;
    // Reached only when the query worked but met no PhoneBookItem element; the contacts are then
    // sought under the name "number" and filled by the same lambda. An answer with both kinds
    // gives only the PhoneBookItem ones.
    return XmlAnswerReader::readNodes(answer, "number", namespaceUri, read);
}

int64_t PhoneBookOperations::getPhoneBookGroupInfo(const std::string& suffix, PhoneGroupList& phoneBookGroupList) {
    return readList(std::string(kGroupRoot) + suffix, kGroupAppType, [&](const XmlDocument& answer, const std::string& ns) {
        return readPhoneGroups(answer, ns, phoneBookGroupList);
    });
}

int64_t PhoneBookOperations::readPhoneGroups(const XmlDocument& answer, const std::string& namespaceUri,
                                             PhoneGroupList& phoneBookGroupList) {
    return XmlAnswerReader::readNodes(answer, "PhoneGroupItem", namespaceUri, [&](XmlElement& node) {
        auto group = std::make_shared<PhoneGroupItem>();
        group->xmlElement2Entity(&node);
        phoneBookGroupList.push_back(std::move(group));
    });
}

int64_t PhoneBookOperations::getCallOutInfo(const std::string& suffix, PhoneOutList& callOutList) {
    return readList(std::string(kCallHistoryRoot) + suffix, kHistoryAppType,
                    [&](const XmlDocument& answer, const std::string& ns) { return readCallHistory(answer, ns, callOutList); });
}

int64_t PhoneBookOperations::readCallHistory(const XmlDocument& answer, const std::string& namespaceUri,
                                             PhoneOutList& callOutList) {
    return XmlAnswerReader::readNodes(answer, "Log", namespaceUri, [&](XmlElement& node) {
        auto call = std::make_shared<PhoneOutItem>();
        // An entry without a Type, or with any other text in it, counts as outgoing.
        const bool incoming = XmlAnswerReader::firstChildText(node, "Type") == std::optional<std::string>("callin");
        call->logType = incoming ? CalendarLogInfo::kLogTypeIncomingCall : CalendarLogInfo::kLogTypeOutgoingCall;
        call->xmlElement2Entity(&node);
        callOutList.push_back(std::move(call));
    });
}

// With type 1, a 9 or a refusal from the extension book leads on to the phone book, whose result
// then decides. A first book that gave up ends the look-up without asking the second. The longest
// run is six requests and four pauses: two failures and a 9 in the first book, then three failures
// in the second.
std::optional<PhoneBookOperations::PhoneBookList> PhoneBookOperations::getPhoneNameFromPhoneNumber(
    const std::string& number, int64_t searchType, int64_t* result) {
    int64_t last = ResultCode::kFailed;
    PhoneBookList found;
    // Each return passes through here, so a caller's result receives the code of the last request.
    const auto answer = [&](std::optional<PhoneBookList> list) {
        if (result != nullptr) *result = last;
        return list;
    };
    const bool extensionFirst = searchType == kExtensionFirst;
    const auto first = lookUpInBook(number, extensionFirst, found, last);
    if (!first) return answer(std::nullopt);
    if (*first == ResultCode::kSuccess) return answer(std::move(found));
    // A cancel stops here for each search type, so the second book is not asked after one. A 9
    // gets here only with type 2, and becomes an absent list instead of an empty one.
    if (searchType == kPhoneBookOnly || *first == ResultCode::kCancelled) {
        if (*first == ResultCode::kNotFound) return answer(std::nullopt);
        return answer(std::move(found));
    }
    const auto second = lookUpInBook(number, !extensionFirst, found, last);
    if (!second || *second == ResultCode::kNotFound) return answer(std::nullopt);
    return answer(std::move(found));
}

}  // namespace qv
