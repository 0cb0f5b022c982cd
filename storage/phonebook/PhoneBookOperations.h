#pragma once
// The phone-book, group and call operations of the storage facade: contacts, groups and
// calls written as XML records, the books, groups and call history read back, and a phone
// number looked up in the books. Synchronous on the caller's thread, no alert, no lock; the
// facade offers them as its own.
//
//   record          new (POST)           changed (PUT)          read (GET)          app type
//   contact         /PHONEBOOK/          /PHONEBOOK/<key>       /PHONEBOOK<suffix>  phonebook
//   group           /PHONEBOOKGROUP/     /PHONEBOOKGROUP/<key>  /PHONEBOOKGROUP<s>  phonebookgroup
//   outgoing call   /CALLOUT             /CALLOUT/<key>         /LOG/CALL<suffix>   callout (reads: call)
//   incoming call   /CALLIN              -                      -                   callout
//
// A changed record without a usable key gives 2 and sends nothing. The readers append to the
// caller's list and never empty it; the list reads ask for one answer ("DownLoadOnce").
// A contact's kana index is set by the Japanese rows when the first preferred language is
// Japanese, else by the Latin letters.
//
// The number look-up asks the books in the search type's order (1: the extension book, then
// the phone book; 2: the phone book alone; other: the phone book, then the extension book),
// sending the number as one query value. A request that ends in 2, 3 or 20 is tried again,
// kLookUpTries times at most, kLookUpPause apart on pf::Clock (the caller is blocked
// meanwhile); past that the look-up answers absent. A cancel (4) ends it at once. The look-up
// owns these tries: each asks the transport for a single attempt, so a failing server sees
// kLookUpTries requests a book. A failed read's result is passed on as the transport gave it
// (RecordTransfer).

#include "platform/foundation/Types.h"
#include "storage/phonebook/PhoneBookItem.h"
#include "storage/phonebook/PhoneGroupItem.h"
#include "storage/phonebook/PhoneOutItem.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class PhoneBookOperations {
public:
    PhoneBookOperations() = delete;

    using PhoneBookList = std::vector<std::shared_ptr<PhoneBookItem>>;
    using PhoneGroupList = std::vector<std::shared_ptr<PhoneGroupItem>>;
    using PhoneOutList = std::vector<std::shared_ptr<PhoneOutItem>>;

    static constexpr std::string_view kBookTypeOption = "x-xqs-pb-type";
    static constexpr std::string_view kApiVersionOption = "x-xqs-api-version";
    static constexpr int kLookUpTries = 3;
    static constexpr std::chrono::seconds kLookUpPause{1};

    [[nodiscard]] static int64_t uploadPhoneBook(const PhoneBookItem& item, bool newFlag);
    // isQVPhoneBook: the extension-number book. The option's "x-xqs-pb-type" and
    // "x-xqs-api-version" are sent as given (the option's book type wins over the flag).
    [[nodiscard]] static int64_t getPhoneBookInfo(const std::string& suffix, PhoneBookList& phoneBookList,
                                                  bool isQVPhoneBook, const pf::StringMap* option);
    [[nodiscard]] static int64_t uploadPhoneBookGroup(const PhoneGroupItem& item, bool newFlag);
    [[nodiscard]] static int64_t getPhoneBookGroupInfo(const std::string& suffix, PhoneGroupList& phoneBookGroupList);
    [[nodiscard]] static int64_t uploadCallOut(const PhoneOutItem& item, bool newFlag);
    [[nodiscard]] static int64_t uploadCallIn(const PhoneOutItem& item);
    // Entries of type "callin" become incoming calls (log type 19), all others outgoing (20).
    [[nodiscard]] static int64_t getCallOutInfo(const std::string& suffix, PhoneOutList& callOutList);
    // The contacts holding the number (an empty list on a refusal or a cancel); absent when
    // none does (9) or the look-up gave up. `result`, when given, receives the last request's
    // result, so that a caller tells "none found" (9) from a refusal.
    static std::optional<PhoneBookList> getPhoneNameFromPhoneNumber(const std::string& number, int64_t searchType,
                                                                    int64_t* result = nullptr);

    // The readers of the answers (fuzzed apart): 2 when the query fails, else 1.
    [[nodiscard]] static int64_t readPhoneBook(const XmlDocument& answer, const std::string& namespaceUri,
                                               bool japaneseKana, PhoneBookList& phoneBookList);
    [[nodiscard]] static int64_t readPhoneGroups(const XmlDocument& answer, const std::string& namespaceUri,
                                                 PhoneGroupList& phoneBookGroupList);
    [[nodiscard]] static int64_t readCallHistory(const XmlDocument& answer, const std::string& namespaceUri,
                                                 PhoneOutList& callOutList);
};

}  // namespace qv
