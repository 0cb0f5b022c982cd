#pragma once
// The phone-book families: contacts ("/PHONEBOOK", records "PhoneBookItem") and groups
// ("/PHONEBOOKGROUP", records "PhoneGroupItem"), each in two books of the user's chosen by
// the header "x-xqs-pb-type": "phonebook" (also when absent) or "extension"; any other
// value is 400 InvalidArgument.
//   POST <root>/               a new record under a new key
//   PUT  <root>/<key>          replaces it (404 unknown key)
//   GET  <root>                the book: one record element each, stored children then "keyid"
//   GET  <root>/<key>          that record (404 unknown key)
//   GET  <root>?num=<number>   the records holding a "phonenumber1"…"phonenumber3" equal to
//                              the number, as "number" elements (404 for none)
// A body that is not XML or has another root is 400 InvalidArgument. Writes are noted in the
// activity log under the family's type, act "add" or "mod". Thread-safe.

#include <string>

#include "server/HttpRequest.h"
#include "server/HttpResponse.h"
#include "server/RecordShelf.h"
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

    PhoneBookRecords(ServiceContext& context, Family family)
        : context_(context), family_(std::move(family)), shelf_(family_.keyPrefix) {}

    // False when the path is not of this family.
    bool handle(const HttpRequest& request, const std::string& path, const WirePaths& paths, HttpResponse& response);

private:
    void write(const HttpRequest& request, const std::string& book, const std::string& key, const WirePaths& paths,
               HttpResponse& response);
    void read(const HttpRequest& request, const std::string& book, const std::string& key, const WirePaths& paths,
              HttpResponse& response);

    ServiceContext& context_;
    const Family family_;
    RecordShelf shelf_;
};

}  // namespace qvserver
