// Contacts, groups and calls written to quorvane-server in process and read back through the
// facade: paths, methods and application types of every writer, the books, the call history's
// directions, and the number look-up with its search types, its bound and its query value.
#include "storage/phonebook/PhoneBookOperations.h"
#include "storage/facade/StorageServiceLogic.h"
#include "support/FacadeEmulatorTest.h"

#include "CloudServiceSDK/CloudService/ResultCode.h"
#include "platform/time/VirtualClock.h"
#include "server/FaultInjector.h"

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace qv {
namespace {

// Fills in only the three given texts and leaves keyid unset, so the result suits the creating
// form of uploadPhoneBook (second argument true). The changing form needs a key, which these tests
// get by reading the stored record back.
std::shared_ptr<PhoneBookItem> contact(const std::string& family, const std::string& reading, const std::string& number) {
    auto item = std::make_shared<PhoneBookItem>();
    item->name_sei = family;
    item->name_kana = reading;
    item->phonenumber1 = number;
    return item;
}

class PhoneBookOperationsTest : public test::FacadeEmulatorTest {
protected:
    void SetUp() override {
        FacadeEmulatorTest::SetUp();
        // Pins the preferred language before each test, so that no result can depend on the
        // language of the machine that runs them.
        pf::UserDefaults::standard().setObject(pf::Value(pf::Value::Array{pf::Value("ja-JP")}), "AppleLanguages");
    }
    // "METHOD target app-type pb-type" of each request.
    std::vector<std::string> sent() const {
        std::vector<std::string> lines;
        for (const auto& request : server->recorder().requests()) {
            // A dash marks a header that was not sent, which keeps it distinct from one sent with
            // an empty value.
            std::string appType = "-", book = "-";
            for (const auto& [name, value] : request.headers) {
                // HTTP header names are case-insensitive, so the spelling chosen by the transport
                // must not decide whether the header is found.
                if (pf::compareCaseInsensitive(name, "x-xqs-app-type") == 0) appType = value;
                if (pf::compareCaseInsensitive(name, "x-xqs-pb-type") == 0) book = value;
            }
            lines.push_back(request.method + " " + request.target + " " + appType + " " + book);
        }
        return lines;
    }
};

// The order of the steps matters. A record is created, read back for the key it was stored under,
// and only then changed, since the PUT path is built from that key. The closing comparison covers
// the whole run, so an additional request anywhere, such as a retry, would fail it.
TEST_F(PhoneBookOperationsTest, EveryWriterUsesItsPathMethodAndApplicationType) {
    ASSERT_EQ(StorageServiceLogic::uploadPhoneBook(*contact("Ball", "ボール", "0311"), true), 1);
    PhoneBookOperations::PhoneBookList book;
    ASSERT_EQ(StorageServiceLogic::getPhoneBookInfo("", book, false, nullptr), 1);
    ASSERT_EQ(book.size(), 1u);
    // The contact went up with the default index, so 605 shows that the reader works the index out
    // from name_kana and does not keep the default.
    EXPECT_EQ(book[0]->kanaIndex, 605);
    book[0]->memo = "changed";
    ASSERT_EQ(StorageServiceLogic::uploadPhoneBook(*book[0], false), 1);

    PhoneGroupItem group;
    group.groupName = "Sales";
    ASSERT_EQ(StorageServiceLogic::uploadPhoneBookGroup(group, true), 1);
    PhoneBookOperations::PhoneGroupList groups;
    ASSERT_EQ(StorageServiceLogic::getPhoneBookGroupInfo("", groups), 1);
    // Has to stop the test on failure, because both entries are accessed by position below. The
    // uploaded group comes first and the standard one second.
    ASSERT_EQ(groups.size(), 2u) << "and the standard group the server makes at the first read";
    EXPECT_EQ(groups[0]->groupName, "Sales");
    EXPECT_TRUE(groups[1]->noDelete);
    EXPECT_EQ(groups[0]->canedit, 1) << "isowner";
    ASSERT_EQ(StorageServiceLogic::uploadPhoneBookGroup(*groups[0], false), 1);

    PhoneOutItem call;
    call.phoneNumber = "0311";
    ASSERT_EQ(StorageServiceLogic::uploadCallOut(call, true), 1);
    // The same object goes to both writers, with no direction set in it. The path alone decides
    // whether it comes back as an outgoing or an incoming call.
    ASSERT_EQ(StorageServiceLogic::uploadCallIn(call), 1);
    PhoneBookOperations::PhoneOutList calls;
    ASSERT_EQ(StorageServiceLogic::getCallOutInfo("", calls), 1);
    ASSERT_EQ(calls.size(), 2u);
    ASSERT_EQ(StorageServiceLogic::uploadCallOut(*calls[0], false), 1);

    // Creating posts to the collection with a trailing slash, reading leaves the slash out, and
    // changing appends the key. Calls break the pattern twice: an incoming call is posted to
    // /CALLIN but still carries the application type callout, and both directions are read from
    // the one history at /LOG/CALL.
    const std::vector<std::string> expected{
        "POST /PHONEBOOK/ phonebook -",
        "GET /PHONEBOOK phonebook -",
        "PUT /PHONEBOOK/" + *book[0]->keyid + " phonebook -",
        "POST /PHONEBOOKGROUP/ phonebookgroup -",
        "GET /PHONEBOOKGROUP phonebookgroup -",
        "PUT /PHONEBOOKGROUP/" + *groups[0]->keyid + " phonebookgroup -",
        "POST /CALLOUT callout -",
        "POST /CALLIN callout -",
        "GET /LOG/CALL call -",
        "PUT /CALLOUT/" + *calls[0]->keyid + " callout -"};
    EXPECT_EQ(sent(), expected);
    EXPECT_EQ(calls[0]->logType, CalendarLogInfo::kLogTypeOutgoingCall);
    EXPECT_EQ(calls[1]->logType, CalendarLogInfo::kLogTypeIncomingCall);

    PhoneBookOperations::PhoneBookList reread;
    // The first argument is a path suffix that brings its own slash. With a key it selects one
    // record, while the empty text used above reads the whole book. This read comes after the
    // check of sent(), so it is not part of the expected list.
    ASSERT_EQ(StorageServiceLogic::getPhoneBookInfo("/" + *book[0]->keyid, reread, false, nullptr), 1);
    ASSERT_EQ(reread.size(), 1u);
    EXPECT_EQ(reread[0]->memo, "changed");
}

TEST_F(PhoneBookOperationsTest, AChangedRecordWithoutAUsableKeySendsNothing) {
    auto made = contact("A", "a", "1");
    PhoneBookItem& item = *made;
    // As the last path segment, an empty key would name the collection itself, and the dot
    // segments would resolve to the collection or its parent. The upload therefore gives 2 before
    // anything is sent.
    for (const char* key : {"", ".", ".."}) {
        item.keyid = key;
        EXPECT_EQ(StorageServiceLogic::uploadPhoneBook(item, false), 2) << key;
    }
    item.keyid.reset();
    EXPECT_EQ(StorageServiceLogic::uploadPhoneBook(item, false), 2);
    // This key holds dots but is not a bare dot segment. Its slash is encoded, so it stays one
    // segment, travels to the server, and fails there only because no such record exists.
    item.keyid = "../x";
    EXPECT_EQ(StorageServiceLogic::uploadPhoneBook(item, false), ResultCode::kNotFound);
    // The single entry also proves that the four calls before it, three with unusable keys and one
    // with none, sent nothing.
    EXPECT_EQ(targets(), std::vector<std::string>{"PUT /PHONEBOOK/..%2Fx"});
}

TEST_F(PhoneBookOperationsTest, TheExtensionBookIsApartAndTheCallerOptionsWin) {
    ASSERT_EQ(StorageServiceLogic::uploadPhoneBook(*contact("Inside", "い", "100"), true), 1);
    PhoneBookOperations::PhoneBookList extension;
    // The flag set to true asks for the extension book. The contact was uploaded to the ordinary
    // one, so the read succeeds with an empty list and is not an error.
    ASSERT_EQ(StorageServiceLogic::getPhoneBookInfo("", extension, true, nullptr), 1);
    EXPECT_TRUE(extension.empty());
    // The flag stays true in the next call, yet the contact is found. The caller's book header
    // must therefore replace the one the flag would set.
    const pf::StringMap option{{"x-xqs-pb-type", "phonebook"}, {"x-xqs-api-version", "2.3"}};
    ASSERT_EQ(StorageServiceLogic::getPhoneBookInfo("", extension, true, &option), 1);
    EXPECT_EQ(extension.size(), 1u);
    EXPECT_EQ(header("/PHONEBOOK", "x-xqs-api-version"), "2.3");
}

TEST_F(PhoneBookOperationsTest, ReadersPassListedResultsOnAndGiveTwoForBodiesThatAreNotXml) {
    struct Case {
        int status;
        std::string body;
        int64_t contacts;
        int64_t groups;
    };
    // An error status keeps the code of its own error, 9 or 19. A 200 whose body cannot be parsed
    // has no such code and ends as 2, and an empty body counts as unparsable too.
    const std::vector<Case> cases{{404, "<Error><Code>NoSuchKey</Code></Error>", 9, 9},
                                  {200, "not xml", 2, 2},
                                  {200, "", 2, 2},
                                  {500, "<Error><Code>InternalError</Code></Error>", 19, 19}};
    for (const Case& c : cases) {
        // The wildcard also matches /PHONEBOOKGROUP, so the two prepared answers serve one request
        // from each reader.
        answerWith("GET", "/PHONEBOOK*", c.status, c.body, 2);
        PhoneBookOperations::PhoneBookList book{std::make_shared<PhoneBookItem>()};
        EXPECT_EQ(StorageServiceLogic::getPhoneBookInfo("", book, false, nullptr), c.contacts) << c.body;
        EXPECT_EQ(book.size(), 1u);  // never emptied, nothing added
        PhoneBookOperations::PhoneGroupList groups;
        EXPECT_EQ(StorageServiceLogic::getPhoneBookGroupInfo("", groups), c.groups) << c.body;
        EXPECT_TRUE(groups.empty());
    }
}

TEST_F(PhoneBookOperationsTest, NumberElementsAndTheCallTypeRule) {
    // The readers look elements up in the server's namespace, so a document written by hand has to
    // declare it.
    const std::string ns = StorageServiceLogic::serverNamespace();
    auto numbers = XmlDocument::parse("<r xmlns=\"" + ns + "\"><number><name_kana>Bob</name_kana></number>"
                                      "<number><name_kana>7</name_kana></number></r>");
    PhoneBookOperations::PhoneBookList book;
    ASSERT_EQ(PhoneBookOperations::readPhoneBook(*numbers, ns, false, book), 1);
    ASSERT_EQ(book.size(), 2u);
    EXPECT_EQ(book[0]->kanaIndex, 201);  // Latin: B
    // A reading that begins with a digit gets 2700.
    EXPECT_EQ(book[1]->kanaIndex, 2700);

    auto history = XmlDocument::parse("<r xmlns=\"" + ns + "\"><Log><Type>callin</Type></Log><Log><Type>callout</Type></Log>"
                                      "<Log><Type>CALLIN</Type></Log><Log/></r>");
    PhoneBookOperations::PhoneOutList calls;
    ASSERT_EQ(PhoneBookOperations::readCallHistory(*history, ns, calls), 1);
    std::vector<int64_t> types;
    for (const auto& call : calls) types.push_back(call->logType);
    // Only the exact lower-case callin gives 19. CALLIN in capitals and a Log without any Type
    // both count as outgoing, 20.
    EXPECT_EQ(types, (std::vector<int64_t>{19, 20, 20, 20}));
}

TEST_F(PhoneBookOperationsTest, TheNumberLookUpFollowsItsSearchType) {
    // Both contacts share one number and both land in the ordinary book, despite their names. A
    // match there gives two entries, and the extension book stays empty.
    ASSERT_EQ(StorageServiceLogic::uploadPhoneBook(*contact("Outside", "そと", "0311"), true), 1);
    ASSERT_EQ(StorageServiceLogic::uploadPhoneBook(*contact("Inside", "うち", "0311"), true), 1);
    server->recorder().clear();

    struct Case {
        int64_t searchType;
        std::string number;
        std::optional<size_t> found;
        std::vector<std::string> books;
    };
    // Type 2 asks the phone book alone. Type 1 starts with the extension book, finds nothing for
    // 0311 and goes on to the phone book. Type 0 asks in the opposite order, and 999 is in neither
    // book, so both are tried and no value comes back.
    const std::vector<Case> cases{
        {2, "0311", 2, {"phonebook"}},
        {2, "999", std::nullopt, {"phonebook"}},
        {1, "0311", 2, {"extension", "phonebook"}},
        {0, "999", std::nullopt, {"phonebook", "extension"}},
    };
    for (const Case& c : cases) {
        server->recorder().clear();
        const auto found = StorageServiceLogic::getPhoneNameFromPhoneNumber(c.number, c.searchType);
        ASSERT_EQ(found.has_value(), c.found.has_value()) << c.searchType << " " << c.number;
        if (found) { EXPECT_EQ(found->size(), *c.found); }
        std::vector<std::string> books;
        for (const auto& request : server->recorder().requests()) {
            for (const auto& [name, value] : request.headers) {
                if (pf::compareCaseInsensitive(name, "x-xqs-pb-type") == 0) books.push_back(value);
            }
            EXPECT_EQ(request.target, "/PHONEBOOK?num=" + c.number);
        }
        EXPECT_EQ(books, c.books) << c.searchType;
    }

    // Refused for the device: an empty list for the phone book alone.
    answerWith("GET", "/PHONEBOOK", 401, "<Error><Code>PE005</Code></Error>", 1);
    const auto refused = StorageServiceLogic::getPhoneNameFromPhoneNumber("0311", 2);
    // A list that is present but empty differs from no value at all, which is what a number
    // without a match gave above. Callers have to tell the two apart.
    ASSERT_TRUE(refused);
    EXPECT_TRUE(refused->empty());
}

TEST_F(PhoneBookOperationsTest, ANumberWithQueryCharactersTravelsAsOneValue) {
    ASSERT_EQ(StorageServiceLogic::uploadPhoneBook(*contact("Odd", "o", "12&num=3#4"), true), 1);
    server->recorder().clear();
    const auto found = StorageServiceLogic::getPhoneNameFromPhoneNumber("12&num=3#4", 2);
    ASSERT_TRUE(found);
    ASSERT_EQ(found->size(), 1u);
    EXPECT_EQ((*found)[0]->name_sei, "Odd");
    // Left as they are, the ampersand would start a second num parameter and the hash would cut
    // the query off as a fragment. They travel as %26 and %23, and the equals sign as %3D, so %234
    // is an encoded hash followed by the digit 4.
    EXPECT_EQ(targets(), std::vector<std::string>{"GET /PHONEBOOK?num=12%26num%3D3%234"});
}

// The look-up owns its tries: a failing server sees one request a try, however the failure is
// classed, and no retries of the transport within them.
TEST_F(PhoneBookOperationsTest, EachTryOfTheLookUpIsOneRequest) {
    auto clock = std::make_shared<pf::VirtualClock>(1'780'000'000.0);
    pf::ScopedClockOverride virtualTime(clock);
    struct Case {
        int status;
        size_t requests;
        // Tells whether a list came back at all, even an empty one, not whether a contact matched.
        bool found;
    };
    // 503 fails repeatably (2): three tries; 500 is the server's verdict (19): one.
    for (const Case& c : {Case{503, PhoneBookOperations::kLookUpTries, false}, Case{500, 1, true}}) {
        // Removes the standing answer of the previous case, which would otherwise still be in
        // force for this one.
        server->faults().clear();
        answerWith("GET", "/PHONEBOOK*", c.status, "<Error><Code>InternalError</Code></Error>", -1);
        server->recorder().clear();
        // The look-up blocks while it pauses between tries, and those pauses end only when the
        // virtual clock moves. It therefore runs on a second thread while this one keeps advancing
        // the clock.
        auto lookUp = std::async(std::launch::async, [] { return StorageServiceLogic::getPhoneNameFromPhoneNumber("1", 2); });
        while (lookUp.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) clock->advance(1.0);
        const auto found = lookUp.get();
        EXPECT_EQ(found.has_value(), c.found) << c.status;
        // The 500 ends the look-up with an empty list, whereas running out of tries on 503 ends it
        // with no value.
        if (found) { EXPECT_TRUE(found->empty()); }
        EXPECT_EQ(server->recorder().requests().size(), c.requests) << c.status;
    }
}

TEST_F(PhoneBookOperationsTest, WithTheNetworkDownTheLookUpGivesUpAfterItsTries) {
    auto clock = std::make_shared<pf::VirtualClock>(1'780'000'000.0);
    pf::ScopedClockOverride virtualTime(clock);
    pf::Reachability::forceStatus(pf::Reachability::Status::notReachable);
    auto lookUp = std::async(std::launch::async, [] { return StorageServiceLogic::getPhoneNameFromPhoneNumber("1", 0); });
    // Its pauses pass on the virtual clock.
    while (lookUp.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) clock->advance(0.25);
    // No value, as after the exhausted tries on 503, and not the empty list that stands for a
    // refusal.
    EXPECT_FALSE(lookUp.get());
    // While the network is reported as unreachable, a try ends before any request goes out.
    EXPECT_TRUE(server->recorder().requests().empty());
}

}  // namespace
}  // namespace qv
