/*
 * Serves one family of shared records, contacts or groups, depending on the Family given at
 * construction. handle() claims the path, finds key and book, and passes the request to read(),
 * write() or remove(). These decide who may see a record in functions that run under the shelf's
 * lock; write() also makes its edit there, so no other request comes between check and change. The
 * object with a contacts_ pointer serves the groups: it makes standard groups on reading and asks
 * the contacts before deleting.
 */
#include "server/PhoneBookRecords.h"

#include <array>
#include <charconv>
#include <string_view>

#include "server/ErrorAnswers.h"
#include "server/SharedRecords.h"
#include "server/WireText.h"
#include "server/XmlAnswers.h"

namespace qvserver {

namespace {

constexpr const char* kBookHeader = "x-xqs-pb-type";
constexpr const char* kPhoneBook = "phonebook";
// A contact or group is shared with the members of its first target only.
constexpr std::string_view kPhoneBookTargets[] = {"shareTarget1"};
// Wider than kPhoneBookTargets: targets two and three decide nothing about who sees a record here,
// yet only the owner may alter them.
constexpr std::string_view kOwnerTargets[] = {"shareTarget1", "shareTarget2", "shareTarget3"};

// Reduces a number to the form that is compared: "03-12 34" becomes "031234". Other signs, such as
// "+" or brackets, stay and must match.
std::string dialled(std::string_view number) {
    std::string digits;
    for (const char c : number) {
        if (c != '-' && c != ' ') digits += c;
    }
    return digits;
}

// Whole numbers are compared, so "1234" does not find "12345". Empty fields are skipped, or an
// empty search would match contacts with an unused number field.
bool holdsNumber(const RecordXml::Children& children, const std::string& number) {
    const std::string wanted = dialled(number);
    for (const char* field : {"phonenumber1", "phonenumber2", "phonenumber3"}) {
        for (const auto& child : children) {
            if (child.name == field && !child.text.empty() && dialled(child.text) == wanted) return true;
        }
    }
    return false;
}

void accessDenied(HttpResponse& response, const std::string& message) {
    ErrorAnswers::refuse(response, 403, "AccessDenied", message);
}

}  // namespace

bool PhoneBookRecords::handle(const HttpRequest& request, const std::string& path, const WirePaths& paths,
                              HttpResponse& response) {
    // The added slash keeps the families apart: "/PHONEBOOKGROUP/G000000001" starts with
    // "/PHONEBOOK" but not with "/PHONEBOOK/".
    if (path != family_.root && !wire::startsWith(path, family_.root + "/")) return false;
    const std::string key = path.size() > family_.root.size() ? path.substr(family_.root.size() + 1) : std::string();
    const std::string book = request.hasHeader(kBookHeader) ? request.header(kBookHeader) : kPhoneBook;
    if (book != kPhoneBook && book != "extension") {
        ErrorAnswers::badRequest(response, "Unknown phone book \"" + book + "\"");
    } else if (request.method == "GET") {
        read(request, book, key, paths, response);
    } else if (request.method == "POST" || request.method == "PUT") {
        write(request, book, key, paths, response);
    } else if (request.method == "DELETE") {
        remove(book, key, paths, response);
    } else {
        ErrorAnswers::notFound(response);
    }
    // True for a refused request too: the path was this family's and the response is filled, so no
    // other family may be tried.
    return true;
}

std::optional<std::string> PhoneBookRecords::seed(const std::string& companyId, const std::string& owner,
                                                  const std::string& body) {
    auto children = RecordXml::parse(body, family_.element);
    if (!children) return std::nullopt;
    return shelf_.addAs(companyId, owner, kPhoneBook, SharedRecords::withoutServerChildren(std::move(*children)));
}

// Called on the contacts object by the groups object. It covers both books and ignores sharing, so
// a contact hidden from the caller still keeps its group in use.
bool PhoneBookRecords::namesGroup(const WirePaths& paths, const std::string& groupKey) const {
    return !shelf_.select(paths, [&](const RecordShelf::Record& record) {
                      return RecordXml::textOf(record.children, "groupIndex") == groupKey;
                  }).empty();
}

std::string PhoneBookRecords::answerElement(const std::string& element, const RecordShelf::Record& record,
                                            const WirePaths& paths, const Departments& known) const {
    return RecordXml::element(element, record.children, record.key,
                              SharedRecords::serverChildren(context_, record, paths, known, kPhoneBookTargets));
}

void PhoneBookRecords::write(const HttpRequest& request, const std::string& book, const std::string& key,
                             const WirePaths& paths, HttpResponse& response) {
    const bool isNew = request.method == "POST";
    // POST must come without a key and PUT with one; the comparison refuses both mismatches.
    if (isNew != key.empty() || key.find('/') != std::string::npos) return ErrorAnswers::notFound(response);
    auto sent = RecordXml::fromRequest(request, family_.element, response);
    if (!sent) return;
    RecordXml::Children children = SharedRecords::withoutServerChildren(std::move(*sent));
    if (isNew) {
        if (!shelf_.addAnswering(paths, book, children, context_.config.xmlNamespace, response)) return;
        RecordShelf::note(context_.activity, paths, family_.logType, "add", children);
        return;
    }
    const Departments known = SharedRecords::departments(context_, paths);
    const std::string& caller = paths.caller().user.id;
    // The checks precede the assignments because change() keeps what the function did, whatever
    // status it returns. Key, place and owner stay as they were.
    const int status = shelf_.change(paths, key, [&](RecordShelf::Record& record) {
        // An unseen record, or one in the other book, answers just like a missing one.
        if (record.place != book || !SharedRecords::visible(record, paths, known, kPhoneBookTargets)) return 404;
        if (record.owner != caller) {
            if (SharedRecords::numberOf(record.children, "editpermission") != 1) return 403;
            // With "editpermission" 1 another user may correct a name, but a body that also
            // changes "shareTarget1" is refused whole.
            if (SharedRecords::changesOwnerFields(record.children, children, kOwnerTargets)) return 403;
        }
        record.children = children;
        record.author = caller;
        return 200;
    });
    if (status == 404) return ErrorAnswers::notFound(response);
    if (status == 403) return accessDenied(response, "Only the owner may change this record so");
    RecordShelf::note(context_.activity, paths, family_.logType, "mod", children);
}

void PhoneBookRecords::remove(const std::string& book, const std::string& key, const WirePaths& paths,
                              HttpResponse& response) {
    if (key.empty() || key.find('/') != std::string::npos) return ErrorAnswers::notFound(response);
    const Departments known = SharedRecords::departments(context_, paths);
    RecordXml::Children removed;
    // Nothing is altered here: the rights are checked under the lock and the children copied,
    // since the activity log needs them after the record is gone.
    const int status = shelf_.change(paths, key, [&](RecordShelf::Record& record) {
        if (record.place != book || !SharedRecords::visible(record, paths, known, kPhoneBookTargets)) return 404;
        if (record.owner != paths.caller().user.id) return 403;
        if (SharedRecords::numberOf(record.children, "noDelete") != 0) return 403;
        removed = record.children;
        return 200;
    });
    if (status == 404) return ErrorAnswers::notFound(response);
    if (status == 403) return accessDenied(response, "This record may not be deleted by this user");
    // Asked after the rights, so a caller who may not delete the group gets 403 or 404 rather than
    // 409.
    if (contacts_ != nullptr && contacts_->namesGroup(paths, key)) {
        return ErrorAnswers::refuse(response, 409, "GroupInUse", "A contact is still filed under this group");
    }
    // When two deletes of one key both pass the checks, the later one finds nothing, answers 404
    // and logs nothing.
    if (!shelf_.remove(paths, key)) return ErrorAnswers::notFound(response);
    RecordShelf::note(context_.activity, paths, family_.logType, "del", removed);
}

void PhoneBookRecords::seedStandardGroup(const std::string& book, const WirePaths& paths) {
    {
        // The insert is both test and mark, so of several parallel first reads just one makes the
        // group. The braces release this mutex before the shelf takes its own.
        std::lock_guard lock(seededMutex_);
        const std::string user = paths.caller().companyId + "/" + paths.caller().user.id + "/" + book;
        if (!seeded_.insert(user).second) return;
    }
    const std::string body = "<PhoneGroupItem><shareRange type=\"integer\">0</shareRange>"
                             "<editpermission type=\"integer\">0</editpermission>"
                             "<groupDetail type=\"string\"></groupDetail><groupName type=\"string\">" +
                             std::string(kStandardGroupName) +
                             "</groupName><keyid type=\"string\"></keyid><noDelete type=\"integer\">1</noDelete>"
                             "</PhoneGroupItem>";
    if (auto children = RecordXml::parse(body, family_.element)) {
        (void)shelf_.add(paths, book, SharedRecords::withoutServerChildren(std::move(*children)));
    }
}

void PhoneBookRecords::read(const HttpRequest& request, const std::string& book, const std::string& key,
                            const WirePaths& paths, HttpResponse& response) {
    // Done before the select, so that the first reading already lists the new group.
    if (contacts_ != nullptr) seedStandardGroup(book, paths);
    const bool byNumber = key.empty() && request.hasQueryValue("num");
    const std::string number = request.queryValue("num");
    const Departments known = SharedRecords::departments(context_, paths);
    const auto records = shelf_.select(paths, [&](const RecordShelf::Record& record) {
        if (record.place != book || !SharedRecords::visible(record, paths, known, kPhoneBookTargets)) return false;
        if (byNumber) return holdsNumber(record.children, number);
        return key.empty() || record.key == key;
    });
    // A book with nothing to show gives an empty listing, while a key or number that finds nothing
    // is 404.
    if (records.empty() && (byNumber || !key.empty())) return ErrorAnswers::notFound(response);
    const std::string element = byNumber ? "number" : family_.element;
    std::string body;
    for (const auto& record : records) body += "\n" + answerElement(element, record, paths, known);
    response.setBody(RecordXml::listing(context_.config.xmlNamespace, family_.root.substr(1), body),
                     XmlAnswers::kContentType);
}

}  // namespace qvserver
