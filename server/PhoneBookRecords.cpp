#include "server/PhoneBookRecords.h"

#include "server/ErrorAnswers.h"
#include "server/WireText.h"
#include "server/XmlAnswers.h"

namespace qvserver {

namespace {

constexpr const char* kBookHeader = "x-xqs-pb-type";

bool holdsNumber(const RecordXml::Children& children, const std::string& number) {
    for (const char* field : {"phonenumber1", "phonenumber2", "phonenumber3"}) {
        for (const auto& child : children) {
            if (child.name == field && child.text == number) return true;
        }
    }
    return false;
}

}  // namespace

bool PhoneBookRecords::handle(const HttpRequest& request, const std::string& path, const WirePaths& paths,
                              HttpResponse& response) {
    if (path != family_.root && !wire::startsWith(path, family_.root + "/")) return false;
    const std::string key = path.size() > family_.root.size() ? path.substr(family_.root.size() + 1) : std::string();
    const std::string book = request.hasHeader(kBookHeader) ? request.header(kBookHeader) : "phonebook";
    if (book != "phonebook" && book != "extension") {
        ErrorAnswers::badRequest(response, "Unknown phone book \"" + book + "\"");
    } else if (request.method == "GET") {
        read(request, book, key, paths, response);
    } else if (request.method == "POST" || request.method == "PUT") {
        write(request, book, key, paths, response);
    } else {
        ErrorAnswers::notFound(response);
    }
    return true;
}

void PhoneBookRecords::write(const HttpRequest& request, const std::string& book, const std::string& key,
                             const WirePaths& paths, HttpResponse& response) {
    const bool isNew = request.method == "POST";
    if (isNew != key.empty() || key.find('/') != std::string::npos) return ErrorAnswers::notFound(response);
    auto children = RecordXml::fromRequest(request, family_.element, response);
    if (!children) return;
    if (isNew) {
        if (!shelf_.addAnswering(paths, book, *children, context_.config.xmlNamespace, response)) return;
    } else if (!shelf_.replace(paths, key, book, *children, book)) {
        return ErrorAnswers::notFound(response);
    }
    RecordShelf::note(context_.activity, paths, family_.logType, isNew ? "add" : "mod", *children);
}

void PhoneBookRecords::read(const HttpRequest& request, const std::string& book, const std::string& key,
                            const WirePaths& paths, HttpResponse& response) {
    const bool byNumber = key.empty() && request.hasQueryValue("num");
    const std::string number = request.queryValue("num");
    const auto records = shelf_.select(paths, [&](const RecordShelf::Record& record) {
        if (record.place != book) return false;
        if (byNumber) return holdsNumber(record.children, number);
        return key.empty() || record.key == key;
    });
    if (records.empty() && (byNumber || !key.empty())) return ErrorAnswers::notFound(response);
    const std::string element = byNumber ? "number" : family_.element;
    std::string body;
    for (const auto& record : records) body += "\n" + RecordXml::element(element, record.children, record.key);
    response.setBody(RecordXml::listing(context_.config.xmlNamespace, family_.root.substr(1), body),
                     XmlAnswers::kContentType);
}

}  // namespace qvserver
