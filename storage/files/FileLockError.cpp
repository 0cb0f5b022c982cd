/*
 * Turns the XML body of a refused lock into a FileLockError in one pass over the root's direct
 * children, so elements nested deeper are not matched by name.
 */
#include "storage/files/FileLockError.h"

#include "storage/facade/XmlAnswerReader.h"

#include <libxml/tree.h>

namespace qv {

namespace {

// libxml2 hands out an allocated copy, which must be released with xmlFree; null content gives an
// empty text.
std::string textOf(const xmlNode& element) {
    xmlChar* content = xmlNodeGetContent(&element);
    std::string text = content ? reinterpret_cast<const char*>(content) : "";
    xmlFree(content);
    return text;
}

int64_t typeOfCode(const std::string& code) {
    if (code == "FileStatusError_locked") return FileLockError::kLockedByOther;
    if (code == "FileStatusError_updating") return FileLockError::kUpdating;
    return FileLockError::kUnknown;
}

}  // namespace

std::optional<FileLockError> FileLockError::fromConflictAnswer(std::string_view body) {
    const auto document = XmlAnswerReader::parse(body);
    if (!document) return std::nullopt;
    std::optional<FileLockError> latest;
    for (const xmlNode* child = document->rootElement()->children; child != nullptr; child = child->next) {
        // Skips the text nodes that line breaks between the elements produce.
        if (child->type != XML_ELEMENT_NODE) continue;
        const std::string_view name = reinterpret_cast<const char*>(child->name);
        if (name == "Code") {
            // Starting afresh drops the names gathered under an earlier "Code".
            latest = FileLockError{};
            latest->type = typeOfCode(textOf(*child));
        } else if (latest && name == "UserName") {
            latest->lockingUserName = textOf(*child);
        } else if (latest && name == "UserId") {
            latest->lockingUserID = textOf(*child);
        }
    }
    return latest;
}

}  // namespace qv
