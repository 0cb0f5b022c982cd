#pragma once
// The phone-book families: contacts ("/PHONEBOOK", records "PhoneBookItem") and groups
// ("/PHONEBOOKGROUP", records "PhoneGroupItem"), kept per company and shared by range, each
// in two books chosen by the header "x-xqs-pb-type": "phonebook" (also when absent) or
// "extension"; any other value is 400 InvalidArgument.
//   POST   <root>/               a new record under a new key, owned by the caller
//   PUT    <root>/<key>          replaces it (404 unknown or unseen key; 403 below)
//   DELETE <root>/<key>          removes it (404 unknown or unseen key; 403, 409 below)
//   GET    <root>                the records the caller sees: one element each
//   GET    <root>/<key>          that record (404 unknown or unseen key)
//   GET    <root>?num=<number>   the records holding a "phonenumber1"…"phonenumber3" equal to
//                                the number, "-" and blanks left out on both sides, as "number"
//                                elements (404 for none)
//
// Who sees a record, by its "shareRange": 0 its owner only; 1 the members of the share folder
// whose id is "shareTarget1"; 2 everyone in the company. Every answer element begins with the
// server's "isowner" (1 for the caller's own records), "owner", "ownername", "author",
// "authorname" and, for range 1, "sharerangedetail" (the share folder's name), then the stored
// children as sent (these names and "keyid" left out), then "keyid".
//
// Only the owner changes a record: a PUT by another user is 403 AccessDenied unless the
// record's "editpermission" is 1, and even then when it changes "shareRange", a target or
// "editpermission". A DELETE by another user is 403 AccessDenied; a standard group
// ("noDelete" 1) is 403 AccessDenied; a group that a stored contact names in "groupIndex" is
// 409 GroupInUse. Each user gets a standard group (range 0, "noDelete" 1) in a book the first
// time the groups of that book are read.
//
// A body that is not XML or has another root is 400 InvalidArgument. Writes are noted in the
// activity log under the family's type, act "add", "mod" or "del". Thread-safe.

#include <map>
#include <mutex>
#include <set>
#include <string>

#include "server/HttpRequest.h"
#include "server/HttpResponse.h"
#include "server/RecordShelf.h"
#include "server/SharedRecords.h"
#include "server/ServiceContext.h"
#include "server/WirePaths.h"

namespace qvserver {

class PhoneBookRecords {
public:
    struct Family {
        std::string root;        // "/PHONEBOOK"
        std::string element;     // "PhoneBookItem"
        std::string logType;     // "phonebook"
        std::string keyPrefix;   // "P"
    };
    static Family contacts() { return {"/PHONEBOOK", "PhoneBookItem", "phonebook", "P"}; }
    static Family groups() { return {"/PHONEBOOKGROUP", "PhoneGroupItem", "phonebookgroup", "G"}; }
    static constexpr const char* kStandardGroupName = "Standard";

    // `contacts`: for the groups, the contacts whose "groupIndex" keeps a group in use.
    PhoneBookRecords(ServiceContext& context, Family family, const PhoneBookRecords* contacts = nullptr)
        : context_(context), family_(std::move(family)), contacts_(contacts),
          shelf_(family_.keyPrefix, RecordShelf::Scope::company) {}

    // False when the path is not of this family.
    bool handle(const HttpRequest& request, const std::string& path, const WirePaths& paths, HttpResponse& response);
    // Demo data: a record of the owner in the "phonebook" book; its key, or nothing when the
    // body is not a record of the family.
    std::optional<std::string> seed(const std::string& companyId, const std::string& owner, const std::string& body);
    // Whether a stored contact of the caller's company names the group in "groupIndex".
    [[nodiscard]] bool namesGroup(const WirePaths& paths, const std::string& groupKey) const;

private:
    using Departments = SharedRecords::Departments;
    [[nodiscard]] std::string answerElement(const std::string& element, const RecordShelf::Record& record,
                                            const WirePaths& paths, const Departments& known) const;
    void write(const HttpRequest& request, const std::string& book, const std::string& key, const WirePaths& paths,
               HttpResponse& response);
    void read(const HttpRequest& request, const std::string& book, const std::string& key, const WirePaths& paths,
              HttpResponse& response);
    void remove(const std::string& book, const std::string& key, const WirePaths& paths, HttpResponse& response);
    void seedStandardGroup(const std::string& book, const WirePaths& paths);

    ServiceContext& context_;
    const Family family_;
    const PhoneBookRecords* contacts_;
    RecordShelf shelf_;
    std::mutex seededMutex_;  // guards seeded_
    std::set<std::string> seeded_;  // "company/user/book" of the standard groups made
};

}  // namespace qvserver
